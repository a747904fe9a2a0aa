/*
 * Stores texture pixels in memory as a8r8g8b8 words, whatever format they arrive in, and offers
 * them to pixman. Uploads go through convertToARGB into _pixels, then pixelsChanged drops what was
 * derived from the old pixels and raises the version. The premultiplied copy and the pixman images
 * are made on first request and kept until the next change. Those images point into the pixel
 * vectors without owning them, so they must be dropped before a vector is freed or resized. A
 * table guarded by a mutex maps numeric names to live textures.
 */
#include "draw/Texture2D.h"

#include <pixman.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "base/Log.h"
#include "draw/Image.h"

namespace plat {

namespace {

// Never destroyed: textures held by other singletons die after static
// destruction has begun and still unregister their names.
std::mutex& namesMutex() {
    static auto* m = new std::mutex();
    return *m;
}
std::unordered_map<unsigned int, Texture2D*>& names() {
    static auto* m = new std::unordered_map<unsigned int, Texture2D*>();
    return *m;
}
// Read and raised under namesMutex. Counting starts at 1, so 0 is no texture's name unless the
// counter wraps.
unsigned int g_nextName = 1;

inline uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// Repeats the top bits in the low ones so the full range is reached: 31 gives 248 | 7 = 255, where
// a plain shift would stop at 248.
inline unsigned expand5(unsigned v) { return (v << 3) | (v >> 2); }
inline unsigned expand6(unsigned v) { return (v << 2) | (v >> 4); }
inline uint16_t read16(const unsigned char* p) {
    // Copying the bytes avoids an unaligned read; the value is taken in the machine's byte order.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

// Zero marks a format that can't be converted, and the upload functions use it as their test for
// that.
size_t bytesPerPixel(Texture2D::PixelFormat f) {
    using F = Texture2D::PixelFormat;
    switch (f) {
        case F::RGBA8888:
        case F::BGRA8888:
        case F::AUTO:
            return 4;
        case F::RGB888:
            return 3;
        case F::RGB565:
        case F::RGBA4444:
        case F::RGB5A1:
        case F::AI88:
            return 2;
        case F::A8:
        case F::I8:
            return 1;
        default:
            return 0;
    }
}

// Writes count words to out, which must have room for them. Null data gives transparent black,
// which is how an empty texture is made. The source is read as tightly packed texels.
bool convertToARGB(const void* data, Texture2D::PixelFormat format, size_t count, uint32_t* out) {
    using F = Texture2D::PixelFormat;
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p) {
        std::memset(out, 0, count * 4);
        return bytesPerPixel(format) != 0;
    }
    switch (format) {
        case F::AUTO:
        case F::RGBA8888:
            for (size_t i = 0; i < count; ++i, p += 4) out[i] = argb(p[3], p[0], p[1], p[2]);
            return true;
        case F::BGRA8888:
            for (size_t i = 0; i < count; ++i, p += 4) out[i] = argb(p[3], p[2], p[1], p[0]);
            return true;
        case F::RGB888:
            for (size_t i = 0; i < count; ++i, p += 3) out[i] = argb(255, p[0], p[1], p[2]);
            return true;
        case F::RGB565:
            for (size_t i = 0; i < count; ++i, p += 2) {
                unsigned v = read16(p);
                out[i] = argb(255, expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31));
            }
            return true;
        case F::RGBA4444:
            for (size_t i = 0; i < count; ++i, p += 2) {
                unsigned v = read16(p);
                // Times 17 spreads 0..15 over 0..255. The value 0xF00F has red 15 and alpha 15, so
                // it becomes opaque red, 0xFFFF0000.
                out[i] = argb((v & 15) * 17, (v >> 12) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17);
            }
            return true;
        case F::RGB5A1:
            for (size_t i = 0; i < count; ++i, p += 2) {
                unsigned v = read16(p);
                // Red sits in the top five bits and the single alpha bit is the lowest, so alpha
                // is either 0 or 255.
                out[i] = argb((v & 1) ? 255 : 0, expand5(v >> 11), expand5((v >> 6) & 31), expand5((v >> 1) & 31));
            }
            return true;
        case F::A8:
            for (size_t i = 0; i < count; ++i) out[i] = argb(p[i], 0, 0, 0);
            return true;
        case F::I8:
            for (size_t i = 0; i < count; ++i) out[i] = argb(255, p[i], p[i], p[i]);
            return true;
        case F::AI88:
            for (size_t i = 0; i < count; ++i, p += 2) out[i] = argb(p[1], p[0], p[0], p[0]);
            return true;
        default:
            return false;
    }
}

Texture2D::Texture2D() {
    std::lock_guard<std::mutex> lock(namesMutex());
    _name = g_nextName++;
    names()[_name] = this;
}

Texture2D::~Texture2D() {
    // The images refer to the pixel vectors, which are destroyed after this body, so they go
    // first.
    dropImages();
    std::lock_guard<std::mutex> lock(namesMutex());
    names().erase(_name);
}

// The lock covers the lookup only, and the returned pointer carries no reference.
Texture2D* Texture2D::forName(unsigned int name) {
    std::lock_guard<std::mutex> lock(namesMutex());
    auto it = names().find(name);
    return it == names().end() ? nullptr : it->second;
}

unsigned Texture2D::getBitsPerPixelForFormat(PixelFormat format) {
    if (format == PixelFormat::RGB888) return 24;
    return static_cast<unsigned>(bytesPerPixel(format) * 8);
}

// Marks the premultiplied copy stale as well, so the next request rebuilds it from _pixels.
void Texture2D::dropImages() {
    if (_rawImage) pixman_image_unref(_rawImage);
    if (_premulImage) pixman_image_unref(_premulImage);
    _rawImage = _premulImage = nullptr;
    _premulValid = false;
}

void Texture2D::pixelsChanged() {
    dropImages();
    ++_version;
    // One texel with alpha below 255 is enough to clear the flag. An opaque texture needs no
    // premultiplied copy, since multiplying by 255 / 255 changes nothing. An empty one doesn't
    // count as opaque.
    _opaque = !_pixels.empty();
    for (uint32_t v : _pixels)
        if ((v >> 24) != 255) {
            _opaque = false;
            break;
        }
}

bool Texture2D::upload(const void* data, PixelFormat format, int w, int h) {
    if (w < 0 || h < 0 || bytesPerPixel(format) == 0) return false;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    if (!convertToARGB(data, format, px.size(), px.data())) return false;
    // The new pixels are complete before the swap, so a failed conversion leaves the texture as it
    // was. The old buffer lives on in px until return, after pixelsChanged has dropped the images
    // that point at it.
    _pixels.swap(px);
    _pixelsWide = w;
    _pixelsHigh = h;
    _format = format == PixelFormat::AUTO ? PixelFormat::RGBA8888 : format;
    pixelsChanged();
    return true;
}

bool Texture2D::uploadSub(const void* data, PixelFormat format, int x, int y, int w, int h) {
    // The rectangle must lie wholly inside the texture; nothing is clipped.
    if (w < 0 || h < 0 || x < 0 || y < 0 || x + w > _pixelsWide || y + h > _pixelsHigh) return false;
    size_t bpp = bytesPerPixel(format);
    if (bpp == 0) return false;
    const auto* src = static_cast<const unsigned char*>(data);
    for (int row = 0; row < h; ++row) {
        uint32_t* dst = _pixels.data() + static_cast<size_t>(y + row) * _pixelsWide + x;
        // Source rows are w texels long without padding, while destination rows are _pixelsWide
        // apart. For 10 RGB565 texels per row, row 2 is read from byte 2 * 10 * 2 = 40. Null data
        // clears the rectangle.
        if (!convertToARGB(src ? src + static_cast<size_t>(row) * w * bpp : nullptr, format, w, dst)) return false;
    }
    pixelsChanged();
    return true;
}

bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
    size_t bpp = bytesPerPixel(format);
    if (bpp == 0 || pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D: unsupported format or size %dx%d", pixelsWide, pixelsHigh);
        return false;
    }
    // A length of 0 means it isn't known and skips this check; the overload below relies on that.
    if (data && dataLen && dataLen < bpp * pixelsWide * pixelsHigh) {
        log("Texture2D: %zu bytes given for %dx%d texels", dataLen, pixelsWide, pixelsHigh);
        return false;
    }
    if (!upload(data, format, pixelsWide, pixelsHigh)) return false;
    _contentSize = contentSize;
    _premultiplied = false;
    return true;
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSize) {
    return initWithData(data, 0, format, pixelsWide, pixelsHigh, contentSize);
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, PixelFormat::RGBA8888); }

// The requested format is ignored: the image's data is read as four bytes per pixel in RGBA order.
// Whether it is premultiplied comes from the image, whereas initWithData assumes it isn't.
bool Texture2D::initWithImage(Image* image, PixelFormat) {
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    if (!upload(image->getData(), PixelFormat::RGBA8888, image->getWidth(), image->getHeight())) return false;
    _contentSize = Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    _premultiplied = image->hasPremultipliedAlpha();
    _path = image->getFilePath();
    return true;
}

void Texture2D::setPremultipliedAlpha(bool on) {
    if (_premultiplied == on) return;
    _premultiplied = on;
    // The pixels stay as they are, but the flag decides whether they are used directly or through
    // a multiplied copy, so cached images no longer fit.
    dropImages();
    ++_version;
}

uint32_t Texture2D::texelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _pixelsWide || y >= _pixelsHigh) return 0;
    return _pixels[static_cast<size_t>(y) * _pixelsWide + x];
}

const uint32_t* Texture2D::premultipliedPixels() {
    if (_premultiplied || _opaque) return pixels();
    if (!_premulValid) {
        _premul.resize(_pixels.size());
        for (size_t i = 0; i < _pixels.size(); ++i) {
            uint32_t v = _pixels[i];
            unsigned a = v >> 24;
            if (a == 255) {
                _premul[i] = v;
                continue;
            }
            // Adding 127 rounds to the nearest value: a channel of 201 at alpha 128 gives (25728 +
            // 127) / 255 = 101, where plain division would give 100.
            auto m = [a](unsigned c) { return (c * a + 127) / 255; };
            _premul[i] = argb(a, m((v >> 16) & 255), m((v >> 8) & 255), m(v & 255));
        }
        _premulValid = true;
    }
    return _premul.empty() ? nullptr : _premul.data();
}

// Wraps _pixels without copying, with a row stride of four bytes per texel. The texture keeps the
// reference, so a caller that needs the image beyond the next pixel change must not rely on this
// pointer.
pixman_image_t* Texture2D::rawImage() {
    if (_pixels.empty()) return nullptr;
    if (!_rawImage)
        _rawImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, _pixelsWide, _pixelsHigh, _pixels.data(),
                                             _pixelsWide * 4);
    return _rawImage;
}

pixman_image_t* Texture2D::premultipliedImage() {
    if (_premultiplied || _opaque) return rawImage();
    if (_pixels.empty()) return nullptr;
    // The image is also remade when the copy is stale, because filling _premul again may move its
    // memory.
    if (!_premulImage || !_premulValid) {
        const uint32_t* p = premultipliedPixels();
        if (_premulImage) pixman_image_unref(_premulImage);
        _premulImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, _pixelsWide, _pixelsHigh,
                                                const_cast<uint32_t*>(p), _pixelsWide * 4);
    }
    return _premulImage;
}

std::string Texture2D::getDescription() const {
    return format("<Texture2D | Name = %u | Dimensions = %d x %d>", _name, _pixelsWide, _pixelsHigh);
}

}  // namespace plat
