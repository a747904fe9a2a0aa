// The renderer: the CPU compositor that draws a node tree into the frame or
// into a render texture. The director uses only the frame calls below; the
// drawing classes hand it quads (textured or solid) while the tree is visited.
//
// Every target is a premultiplied a8r8g8b8 buffer, row 0 at the top. Quads are
// queued per target and drawn in arrival order when the target is rendered;
// quads with a non-zero global z are drawn after (positive) or before
// (negative) the rest, in ascending global z, ties in arrival order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Types.h"

namespace plat {

class Node;
class Texture2D;
class GLProgramState;

// One textured quad. `transform` maps the quad's local rectangle (0,0)-(w,h),
// y up, to target pixels (row 0 at the top). `texRect` is in texture pixels
// with its origin at the top-left of the picture; with `rotated` the region is
// stored turned 90 degrees clockwise in the texture (then it covers
// texRect.size.height x texRect.size.width texture pixels). `color` is the
// tint and opacity, not premultiplied. A null texture draws a solid quad of
// `color`.
struct QuadCommand {
    Texture2D* texture = nullptr;
    Rect texRect;
    bool rotated = false;
    AffineTransform transform;
    Size size;
    Color4B color{255, 255, 255, 255};
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    GLProgramState* program = nullptr;
    bool flipX = false, flipY = false;
    float globalZ = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer render textures and other immediate drawing use when no
    // renderer is given: the first one made (the director's), or one made on
    // demand.
    static Renderer* getActive();
    static void setActive(Renderer* r);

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

    // ---- drawing primitives ----------------------------------------------
    void drawQuad(const QuadCommand& cmd);
    void drawSolidRect(const AffineTransform& transform, const Size& size, Color4B color,
                       BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED, float globalZ = 0);

    // ---- render targets --------------------------------------------------
    // Draws into `texture` (an RGBA8888 texture whose pixels the renderer
    // writes) until the matching popTarget, which renders what was queued.
    void pushTarget(Texture2D* texture);
    void popTarget();
    // Fills the current target with a colour, stored as given (like a GL clear).
    void clearTarget(const Color4F& color);
    // Size in pixels of the current target (the frame when none is pushed).
    int targetWidth() const;
    int targetHeight() const;
    // Design (y up) to current target pixels (row 0 at the top).
    AffineTransform targetTransform() const;

    // Number of quads drawn since the frame began (statistics, tests).
    unsigned drawnQuads() const;

    struct Impl;
    Impl* impl() const { return _impl.get(); }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
