/*
 * Two presets fill a BurstDef where they differ from its defaults, and KitBurst turns such a
 * definition into a sound and a particle node under the given parent.
 */
#include "Burst.h"

#include "KitHelpers.h"
#include "SceneKit.h"

using namespace plat;

BurstDef KitToolBurst(const Vec2& at) {
    BurstDef d;
    d.position = at;
    d.scaleToWindow = true;
    return d;
}

BurstDef KitPhaseBurst(const Vec2& at) {
    BurstDef d;
    d.particles = "PhaseCompleteParticle.plist";
    d.sound = "PARTICLE.mp3";
    d.position = at;
    // Just below the default 10000, so under one parent a tool burst draws over this one.
    d.z = 9990;
    d.scaleToWindow = true;
    return d;
}

ParticleSystemQuad* KitBurst(Node* parent, const BurstDef& def) {
    if (!def.sound.empty()) KitPlayOnce(def.sound);
    ParticleSystemQuad* ps = ParticleSystemQuad::create(def.particles);
    if (!ps || !parent) return nullptr;
    if (def.scaleToWindow) {
        ps->setScaleX(POSX);
        ps->setScaleY(POSY);
    }
    ps->setPosition(def.position);
    parent->addChild(ps, def.z);
    if (def.restart) ps->resetSystem();
    return ps;
}
