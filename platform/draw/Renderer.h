// The renderer: the CPU compositor that draws a node tree into the frame or
// into a render texture. The director uses only the frame calls below; the
// drawing classes add their own commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Types.h"

namespace plat {

class Node;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame of w x h pixels, cleared to opaque black.
    void beginFrame(int width, int height);
    // Draws whatever is queued (global-z nodes included) into the frame.
    void endFrame();
    // Draws every command queued so far into the current target.
    void render();
    // Maps design coordinates (origin lower-left, y up) to the frame's pixels
    // (row 0 at the top). The director visits the running scene with it.
    AffineTransform rootTransform() const;

    // The last finished frame: premultiplied a8r8g8b8, `width * height` pixels,
    // row 0 at the top.
    const uint32_t* framePixels() const;
    int frameWidth() const;
    int frameHeight() const;
    // Saves the last frame as PNG (no alpha) at an absolute path.
    bool saveFrame(const std::string& path) const;

    struct Impl;
    Impl* impl() const { return _impl.get(); }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
