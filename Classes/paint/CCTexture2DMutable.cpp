/*
 * Edits texels in a CPU buffer and sends them to GL later, in one upload. initWithData passes the
 * pixels to the base texture and then adopts the buffer; pixelAt and setPixelAt unpack and pack
 * single texels in it with the same bounds and bit layouts. Writes gather in one range of changed
 * rows, from which apply chooses a partial or a whole upload before emptying it.
 */
#include "CCTexture2DMutable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plat.h"

using plat::Color4B;

namespace {

// 0 stands for a format that can't be edited here, which makes initWithData refuse the data.
int bytesFor(plat::Texture2D::PixelFormat f) {
    using PF = plat::Texture2D::PixelFormat;
    switch (f) {
        case PF::RGBA8888: return 4;
        case PF::RGB565:
        case PF::RGBA4444:
        case PF::RGB5A1: return 2;
        case PF::A8: return 1;
        default: return 0;
    }
}

}  // namespace

CCTexture2DMutable::CCTexture2DMutable() = default;

CCTexture2DMutable::~CCTexture2DMutable() {
    std::free(pixelData);
    pixelData = nullptr;
}

bool CCTexture2DMutable::initWithData(void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                                      const plat::Size& contentSize) {
    int bpp = bytesFor(format);
    if (!data || bpp == 0 || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    size_t len = static_cast<size_t>(pixelsWide) * pixelsHigh * bpp;
    // Adopting waits until the base has accepted the data: on a refusal this class's own fields
    // still describe the earlier buffer, and the new one isn't freed here.
    if (!Texture2D::initWithData(data, len, format, pixelsWide, pixelsHigh, contentSize)) return false;
    ++uploads;
    // A texture made again frees the buffer it held before.
    if (pixelData && pixelData != data) std::free(pixelData);
    bytesPerPixel = bpp;
    pixelData = static_cast<uint8_t*>(data);
    givenSize = contentSize;
    pixelFormat = format;
    dirty = false;
    allChanged = false;
    changedFirst = 0;
    changedLast = -1;
    return true;
}

Color4B CCTexture2DMutable::pixelAt(const plat::Vec2& point) const {
    if (!pixelData) return Color4B(0, 0, 0, 0);
    int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    // Content may be smaller than the texture, so both limits count: the first hides the padding,
    // the second keeps the index inside the buffer. The sign is tested on the float because -0.5
    // truncates to 0 and would pass as column 0.
    if (!(point.x >= 0) || !(point.y >= 0) || x >= static_cast<int>(givenSize.width) || y >= static_cast<int>(givenSize.height) ||
        x >= getPixelsWide() || y >= getPixelsHigh())
        return Color4B(0, 0, 0, 0);
    // The stride is the texture's width, not the content's: with 512 texels a row, point (3, 2) is
    // texel 2 * 512 + 3 = 1027.
    size_t i = static_cast<size_t>(y) * getPixelsWide() + x;
    switch (pixelFormat) {
        case PixelFormat::RGBA8888: {
            const uint8_t* p = pixelData + i * 4;
            return Color4B(p[0], p[1], p[2], p[3]);
        }
        case PixelFormat::RGBA4444: {
            uint16_t v;
            std::memcpy(&v, pixelData + i * 2, 2);
            // Times 17 repeats the four bits, so 15 becomes 255 and 8 becomes 136.
            return Color4B(((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
        }
        case PixelFormat::RGB5A1: {
            uint16_t v;
            std::memcpy(&v, pixelData + i * 2, 2);
            // Shifting leaves the low bits 0: a channel written as 255 is kept as 31 and reads
            // back as 248, which matters when comparing colours.
            return Color4B(((v >> 11) & 31) << 3, ((v >> 6) & 31) << 3, ((v >> 1) & 31) << 3, (v & 1) ? 255 : 0);
        }
        case PixelFormat::RGB565: {
            uint16_t v;
            std::memcpy(&v, pixelData + i * 2, 2);
            return Color4B(((v >> 11) & 31) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3, 255);
        }
        case PixelFormat::A8: return Color4B(255, 255, 255, pixelData[i]);
        default: return Color4B(0, 0, 0, 0);
    }
}

bool CCTexture2DMutable::setPixelAt(const plat::Vec2& point, const Color4B& c) {
    if (!pixelData) return false;
    // Written as a negation so that NaN is turned down too, before the conversion to int.
    if (!(point.x >= 0) || !(point.y >= 0)) return false;
    int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    if (x >= static_cast<int>(givenSize.width) || y >= static_cast<int>(givenSize.height) || x >= getPixelsWide() ||
        y >= getPixelsHigh())
        return false;
    size_t i = static_cast<size_t>(y) * getPixelsWide() + x;
    dirty = true;
    uint16_t v = 0;
    switch (pixelFormat) {
        case PixelFormat::RGBA8888: {
            uint8_t* p = pixelData + i * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
            break;
        }
        case PixelFormat::RGBA4444:
            // (255, 128, 0, 255) becomes the nibbles 15, 8, 0, 15, that is 0xF80F.
            v = static_cast<uint16_t>((c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
            std::memcpy(pixelData + i * 2, &v, 2);
            break;
        case PixelFormat::RGB5A1:
            v = static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | (c.a != 0 ? 1 : 0));
            std::memcpy(pixelData + i * 2, &v, 2);
            break;
        case PixelFormat::RGB565:
            v = static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            std::memcpy(pixelData + i * 2, &v, 2);
            break;
        case PixelFormat::A8: pixelData[i] = c.a; break;
        default: dirty = false; return false;
    }
    markRowsChanged(y, y);
    return true;
}

// Keeps a single range that spans the marks: rows 10 to 12 and then 40 to 41 give 10 to 41. The
// rows between are sent again unchanged, which alters nothing on the texture.
void CCTexture2DMutable::markRowsChanged(int firstRow, int lastRow) {
    dirty = true;
    if (allChanged) return;
    if (changedLast < changedFirst) {
        changedFirst = firstRow;
        changedLast = lastRow;
    } else {
        changedFirst = std::min(changedFirst, firstRow);
        changedLast = std::max(changedLast, lastRow);
    }
}

void CCTexture2DMutable::markAllChanged() {
    dirty = true;
    allChanged = true;
}

void CCTexture2DMutable::apply() {
    if (!pixelData) return;
    GLenum fmt = 0, type = 0;
    switch (getPixelFormat()) {
        case PixelFormat::RGBA8888: fmt = GL_RGBA; type = GL_UNSIGNED_BYTE; break;
        case PixelFormat::RGB565: fmt = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
        case PixelFormat::A8: fmt = GL_ALPHA; type = GL_UNSIGNED_BYTE; break;
        case PixelFormat::RGBA4444: fmt = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; break;
        case PixelFormat::RGB5A1: fmt = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; break;
        default: plat::logAssert("NSInternalInconsistencyException"); return;
    }
    int w = getPixelsWide(), h = getPixelsHigh();
    glBindTexture(GL_TEXTURE_2D, getName());
    // Rows are packed without padding, whereas GL's default of 4 expects each to start on a
    // four-byte boundary; an A8 row of 5 texels takes just 5 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // What is sent is the whole picture unless only some rows are known to
    // have changed; the shown texels are the same either way.
    if (!allChanged && changedLast >= changedFirst && (changedFirst > 0 || changedLast < h - 1)) {
        int first = std::max(changedFirst, 0), last = std::min(changedLast, h - 1);
        // Rows 10 to 12 of a 512-wide RGBA8888 texture start at byte 10 * 512 * 4 = 20480 and make
        // a height of 3.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, w, last - first + 1, fmt, type,
                        pixelData + static_cast<size_t>(first) * w * bytesPerPixel);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), w, h, 0, fmt, type, pixelData);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    ++uploads;
    dirty = false;
    allChanged = false;
    changedFirst = 0;
    changedLast = -1;
}
