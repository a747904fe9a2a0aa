/*
 * Converts touch points to node space, and moves a captured image's pixel buffer into a writable
 * texture without copying it.
 */
#include "PaintCapture.h"

#include <cstdlib>

using namespace plat;

Vec2 paintPointInNode(Node* node, const Vec2& viewPoint) {
    return node->convertToNodeSpace(Director::getInstance()->convertToGL(viewPoint));
}

CCTexture2DMutable* captureToTexture(RenderTexture* target, int w, int h) {
    Image* image = target->newImage(false);
    if (!image) return nullptr;
    CCTexture2DMutable* tex = nullptr;
    // The size is checked before the buffer is taken, so on a mismatch the image keeps it and is
    // released below.
    if (image->getWidth() == w && image->getHeight() == h && image->getData()) {
        void* data = image->takeData();
        tex = new CCTexture2DMutable();
        if (!tex->initWithData(data, Texture2D::PixelFormat::RGBA8888, w, h, Size(w, h))) {
            std::free(data);  // refused: the buffer is still ours
            tex->release();
            tex = nullptr;
        }
    }
    image->release();
    return tex;
}
