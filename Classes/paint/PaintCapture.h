// Helpers shared by the paint-fill and reveal sprites: touch points in a
// layer's space, and reading an off-screen capture back into a writable
// texture whose texel (x, y) is the colour at layer point (x, y).
#pragma once

#include "CCTexture2DMutable.h"
#include "plat.h"

// A view location (origin top-left) converted to GL coordinates, then into
// `node`'s space. The current and the previous point of a touch both go
// through here, so a stroke's two ends are in the same space.
plat::Vec2 paintPointInNode(plat::Node* node, const plat::Vec2& viewPoint);

// Reads `target` back with row 0 at the bottom and hands the buffer to a new
// writable texture (RGBA 8-8-8-8, w x h), which the caller releases. Null when
// the read-back fails or has another size.
CCTexture2DMutable* captureToTexture(plat::RenderTexture* target, int w, int h);
