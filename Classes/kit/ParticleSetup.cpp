#include "ParticleSetup.h"

#include <new>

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
    auto* audio = SimpleAudioEngine::getInstance();
    if (!isPhaseComplete) {
        audio->playEffect("PARTICLE 1.mp3", false, 1.0f, 0.0f, 1.0f);
        ParticleSystemQuad* ps = ParticleSystemQuad::create("ToolCompleteParticle.plist");
        if (!ps) return;
        ps->setScaleX(POSX);
        ps->setScaleY(POSY);
        ps->setPosition(particlePoint);
        addChild(ps, 10000);
        ps->resetSystem();
    } else {
        audio->playEffect("PARTICLE.mp3", false, 1.0f, 0.0f, 1.0f);
        ParticleSystemQuad* ps = ParticleSystemQuad::create("PhaseCompleteParticle.plist");
        if (!ps) return;
        ps->setScaleX(POSX);
        ps->setScaleY(POSY);
        const Size win = Director::getInstance()->getWinSize();
        ps->setPosition(Vec2(win.height / 2, win.height - I5_Height));
        addChild(ps, 9990);
        ps->resetSystem();
    }
}
