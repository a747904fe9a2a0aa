/*
 * Plays a tool or phase burst after a delay: ResetParticle stores the kind and point in fields and
 * schedules ResetTimer, which reads them only when it fires.
 */
#include "ParticleSetup.h"

#include <new>

#include "Burst.h"
#include "GameState.h"
#include "SceneKit.h"

using namespace plat;

ParticleSetup* ParticleSetup::create() { return KitCreateLayer(new (std::nothrow) ParticleSetup()); }

ParticleSetup::~ParticleSetup() = default;

bool ParticleSetup::init() { return Layer::init(); }

void ParticleSetup::ResetParticle(bool phase, const Vec2& point, float delay) {
    isPhaseComplete = phase;
    particlePoint = point;
    scheduleOnce(schedule_selector(ParticleSetup::ResetTimer), delay);
}

void ParticleSetup::ResetTimer(float) {
    if (!isPhaseComplete) {
        KitBurst(this, KitToolBurst(particlePoint));
    } else {
        // Half the window height across, on the top edge: where the phase
        // burst has always started.
        const Size win = Director::getInstance()->getWinSize();
        // In a window 1024 wide and 768 high, x is 384, left of the middle.
        KitBurst(this, KitPhaseBurst(Vec2(win.height / 2, win.height - I5_Height)));
    }
}
