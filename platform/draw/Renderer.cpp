#include "Renderer.h"

#include <vector>

namespace plat {

// Placeholder frame store until the compositor lands: keeps a cleared frame.
struct Renderer::Impl {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::beginFrame(int width, int height) {
    _impl->width = width;
    _impl->height = height;
    _impl->pixels.assign(static_cast<size_t>(width) * height, 0xff000000u);
}
void Renderer::endFrame() {}
void Renderer::render() {}
AffineTransform Renderer::rootTransform() const {
    return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(_impl->height)};
}
const uint32_t* Renderer::framePixels() const { return _impl->pixels.data(); }
int Renderer::frameWidth() const { return _impl->width; }
int Renderer::frameHeight() const { return _impl->height; }
bool Renderer::saveFrame(const std::string&) const { return false; }

}  // namespace plat
