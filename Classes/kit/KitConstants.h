// The values the scenes write into the node tree to mark where a sprite is
// or what state it shows. The kit names and owns them: a scene writes these,
// and keeps its own state in named enums (opacities here are written from
// that state, never read back as state).
#pragma once

#include <cstdint>

#include "plat.h"

namespace kit {

// Where a sprite that is not in play waits, far off-screen (raw units).
inline const plat::Vec2 kParked(100000, 100000);
// Where the hint layer parks its arrow and tap hands, and where it parks the
// sliding hand and the ring (raw units).
inline const plat::Vec2 kHintParked(10000, 10000);
inline const plat::Vec2 kHintParkedLow(10000, 100000);
// Where the hint layer's hand and ring wait before their first use.
inline const plat::Vec2 kHintUnused(1000000, 1000000);

// Opacities a tray icon or tool sprite shows.
constexpr uint8_t kOpacityReady = 255;   // the tool that may be picked
constexpr uint8_t kOpacityLocked = 150;  // a tool that is not ready yet, or used
constexpr uint8_t kOpacityInUse = 254;   // a tool whose step is under way
constexpr uint8_t kOpacityDone = 253;    // a tool whose step is done where it stands
constexpr uint8_t kOpacityCounted = 252; // the third mark down from 255 (a count of three)
constexpr uint8_t kOpacityTapped = 250;  // the navigation bar's Level button once tapped

// Repeat counts that never run out in play: the finite repeat that can
// follow a delay inside one sequence (pulses), and the arrow hand's.
constexpr unsigned kForever = 4294967295u;
constexpr unsigned kHintForever = 4294967294u;

// Tags and z-orders shared by the screens.
constexpr int kNavigationBarTag = 6666;
constexpr int kNavigationBarZ = 100000;
constexpr int kPopupZ = 500000;       // the well-done popup in most scenes
constexpr int kPopupZLow = 50000;     // the well-done popup of the health checkup
constexpr int kOverlayLayerZ = 100;   // hint and particle layers
// Tool tags of the delivery scenes: a tool that may be picked (either
// spelling), one used or started, a finished race.
constexpr int kTagPickable = 768;
constexpr int kTagPickableAlt = 786;
constexpr int kTagUsed = 500;
constexpr int kTagRaceOver = 700;

}  // namespace kit
