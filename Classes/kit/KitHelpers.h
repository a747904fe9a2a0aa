// Sprite, sound and effect helpers every screen uses: sprites placed on a
// parent, the common button sounds, the tap bounce and the pulses, particle
// bursts, the touch-point correction and the baby-shower hint hand helpers.
// Positions are window units (callers multiply design points by POSX, POSY).
#pragma once

#include <string>

#include "SceneKit.h"
#include "plat.h"

// Action tag of a running pulse.
constexpr int kPulseTag = 5556;

// Sprite from a file at `position`, scaled (POSX, POSY) when the parent is a
// layer, added to the parent (z 0 for the first form). Never null: a missing
// picture gives an empty sprite.
plat::Sprite* createSprite(plat::Node* parent, const std::string& file, const plat::Vec2& position);
plat::Sprite* createSprite(plat::Node* parent, const std::string& file, const plat::Vec2& position, int z);
plat::Sprite* createSprite(plat::Node* parent, const std::string& file, float x, float y, int z);

// An effect played once at pitch 1, pan 0, gain 1; its sound id (never 0).
unsigned KitPlayOnce(const std::string& file);
// The same, looping until stopped by its id.
unsigned KitPlayLoop(const std::string& file);

void TapSound();        // "Other button.mp3"
void TapButtonSound();  // "tap button.mp3"
void PutSound();        // "common put.mp3"

// Back-out bounce to 1.1 x ScreenScaleAverage and back (0.2 s each way).
void TapEffect(plat::Node* node);
// Endless pulse to 1.1 x ScreenScaleAverage and back, tagged kPulseTag, unguarded.
void ScaleInOutEffect(plat::Node* node);
// After `delay`, endless pulse between the node's present scale + 0.1 and that
// scale; nothing when the node already runs an action tagged kPulseTag.
void ScaleInOutEffect(plat::Node* node, float delay);
// One pulse, tagged kPulseTag.
void ScaleInOutEffectOnce(plat::Node* node);

plat::ParticleSystemQuad* AddParticle(plat::Node* parent, const std::string& file, const plat::Vec2& position,
                                      bool stopAtOnce, bool removeWhenFinished, int z);

// The point lowered by 40 (y >= 384) or 60 while the running scene's vertical
// scale is not 1; unchanged otherwise.
plat::Vec2 touch_issu(const plat::Vec2& point);

// printf-style format with one integer conversion.
std::string getFormatedString(const std::string& format, int value);

// The tool burst ("PARTICLE 1.mp3") at a point and the phase burst
// ("PARTICLE.mp3") at (512, 384), unscaled, z 10000 (see Burst.h).
void addToolParticle(plat::Node* parent, const plat::Vec2& position);
void addPhaseCompletedParticle(plat::Node* parent);

// A hint hand the caller owns: slide from `from` to `to` at 100 units/s,
// forever; park it; press it at a point.
void showHint(plat::Node* sprite, const plat::Vec2& from, const plat::Vec2& to);
void HideHint(plat::Node* sprite);
void ShowTappedHint(plat::Node* sprite, const plat::Vec2& point);
