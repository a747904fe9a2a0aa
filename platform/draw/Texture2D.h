// A texture: a picture the compositor samples. Whatever its pixel format, the
// texture keeps its texels as a8r8g8b8 words (channel values as uploaded; they
// are premultiplied when `hasPremultipliedAlpha`), row 0 at the top of the
// picture. Every texture has an integer name for the GL ES subset in GLES.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

typedef union pixman_image pixman_image_t;

namespace plat {

class Image;

class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        NONE,
        DEFAULT = AUTO,
    };

    Texture2D();
    ~Texture2D() override;

    // `data` holds pixelsWide x pixelsHigh texels of `format`, rows tightly
    // packed, row 0 at the top. Raw data is not premultiplied.
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);

    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const { return _contentSize; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    PixelFormat getPixelFormat() const { return _format; }
    unsigned int getName() const { return _name; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool on);
    float getMaxS() const { return 1; }
    float getMaxT() const { return 1; }
    static unsigned getBitsPerPixelForFormat(PixelFormat format);
    // Nearest-texel sampling when aliased; bilinear otherwise (the default).
    void setAliasTexParameters() { _aliased = true; }
    void setAntiAliasTexParameters() { _aliased = false; }
    bool isAliased() const { return _aliased; }
    std::string getDescription() const;
    // File the texture was loaded from ("" for data).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }

    // Replaces the texels (the GL ES upload path). Returns false for a format
    // it cannot read; the texture then keeps its old texels.
    bool upload(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh);
    // Replaces a sub-rectangle of the texels (same format rules).
    bool uploadSub(const void* data, PixelFormat format, int x, int y, int w, int h);

    // ---- pixel access for the compositor ---------------------------------
    const uint32_t* pixels() const { return _pixels.empty() ? nullptr : _pixels.data(); }
    // Writable texels; call pixelsChanged() after writing.
    uint32_t* mutablePixels() { return _pixels.empty() ? nullptr : _pixels.data(); }
    void pixelsChanged();
    // Texel (x, y) as stored (a8r8g8b8); 0 outside.
    uint32_t texelAt(int x, int y) const;
    // Every texel has alpha 255.
    bool isOpaque() const { return _opaque; }
    // The texels premultiplied (for straight-alpha textures a cached converted
    // copy), wrapped for pixman. Valid until the texels change.
    pixman_image_t* premultipliedImage();
    // The texels as stored, wrapped for pixman.
    pixman_image_t* rawImage();
    const uint32_t* premultipliedPixels();
    uint64_t version() const { return _version; }

    // The texture with a given name, or null.
    static Texture2D* forName(unsigned int name);

private:
    void dropImages();
    std::vector<uint32_t> _pixels;
    std::vector<uint32_t> _premul;
    pixman_image_t* _rawImage = nullptr;
    pixman_image_t* _premulImage = nullptr;
    bool _premulValid = false;
    int _pixelsWide = 0, _pixelsHigh = 0;
    Size _contentSize;
    PixelFormat _format = PixelFormat::NONE;
    unsigned int _name = 0;
    bool _premultiplied = false;
    bool _aliased = false;
    bool _opaque = false;
    uint64_t _version = 0;
    std::string _path;
};

// Converts `count` texels of `format` (tightly packed) to a8r8g8b8 words the
// way GL ES reads them: RGB formats get alpha 255, A8 reads as (0, 0, 0, a).
// False for a format it cannot read.
bool convertToARGB(const void* data, Texture2D::PixelFormat format, size_t count, uint32_t* out);
size_t bytesPerPixel(Texture2D::PixelFormat format);

}  // namespace plat
