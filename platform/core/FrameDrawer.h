// What the director needs of the drawing module: the renderer it hands the
// nodes, and a frame drawn with it. The drawing module installs its factory
// when it is linked in; without one the director draws nothing and has no
// renderer.
#pragma once

namespace plat {

class Node;
class Renderer;

class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual Renderer* renderer() = 0;
    // A fresh width x height frame with `scene` (may be null) drawn into it.
    virtual void drawFrame(Node* scene, int width, int height) = 0;

    using Factory = FrameDrawer* (*)();
    // The director asks for its drawer once, when it is made.
    static void setFactory(Factory factory);
    static Factory factory();
};

}  // namespace plat
