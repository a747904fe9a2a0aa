// The one particle burst builder behind the particle layer, the level
// screen's button burst and the baby-shower helpers: a sound, a particle
// system from a definition file at a point, added to a parent.
#pragma once

#include <string>

#include "plat.h"

struct BurstDef {
    // Particle definition file.
    std::string particles = "ToolCompleteParticle.plist";
    // Played once before the burst is added; empty: silent.
    std::string sound = "PARTICLE 1.mp3";
    // Position in the parent's space, window units (never scaled).
    plat::Vec2 position;
    // z-order in the parent.
    int z = 10000;
    // The system scaled (POSX, POSY), as the particle layer does.
    bool scaleToWindow = false;
    // Emission restarted once added (the emitter starts on its own otherwise).
    bool restart = true;
};

// The small burst of a finished step and the large one of a finished
// activity, as the particle layer shows them (sound, file, scale, z).
BurstDef KitToolBurst(const plat::Vec2& at);
BurstDef KitPhaseBurst(const plat::Vec2& at);

// Plays the sound, then adds the burst. A definition the engine cannot load
// adds nothing (the sound still plays) and gives null.
plat::ParticleSystemQuad* KitBurst(plat::Node* parent, const BurstDef& def);
