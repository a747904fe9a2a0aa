/*
 * Turns PNG bytes into one malloc'ed block of RGBA pixels and back, using libpng. Loading runs
 * from a file or a caller's bytes through decode() to decodePng(), then premultiplies the colours;
 * saveToFile() undoes that where needed, encodes to memory and writes the result. libpng reports
 * errors by a long jump: errorCallback() records the message in ReadState when there is one, then
 * jumps to the setjmp in the decoding or encoding function, which frees what it holds and returns
 * failure. A failed load leaves the image's earlier pixels in place.
 */
#include "draw/Image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


#include "base/FileUtils.h"
#include "base/Log.h"

namespace plat {

namespace {

std::string resolveName(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }
std::vector<uint8_t> readWhole(const std::string& path) { return FileUtils::getInstance()->getDataFromFile(path); }
std::string writablePath() { return FileUtils::getInstance()->getWritablePath(); }
void reportWritten(const std::string& full) { FileUtils::reportWrittenFile(full); }

struct ReadState {
    const unsigned char* data;
    size_t len;
    size_t pos;
    char reason[352];   // why decoding stopped (libpng's message or ours)
    char warning[160];  // libpng's first warning: the detail of some errors
};

void readCallback(png_structp png, png_bytep out, png_size_t count) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    if (st->pos + count > st->len) {
        // png_error() jumps away and does not return, so a short file never reaches the copy.
        png_error(png, "truncated");
        return;
    }
    std::memcpy(out, st->data + st->pos, count);
    st->pos += count;
}

void errorCallback(png_structp png, png_const_charp msg) {
    if (auto* st = static_cast<ReadState*>(png_get_error_ptr(png))) {
        // libpng can warn about the exact fault and then raise a general error, so the warning is
        // appended for detail.
        if (st->warning[0]) std::snprintf(st->reason, sizeof st->reason, "%s: %s", msg ? msg : "error", st->warning);
        else std::snprintf(st->reason, sizeof st->reason, "%s", msg ? msg : "error");
    }
    // libpng requires that the error handler does not return; this lands in the setjmp of
    // decodePng() or encodePng().
    png_longjmp(png, 1);
}
void warningCallback(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ReadState*>(png_get_error_ptr(png));
    if (st && !st->warning[0]) std::snprintf(st->warning, sizeof st->warning, "%s", msg ? msg : "");
}

// Decodes PNG bytes into malloc'ed RGBA8 rows, row 0 at the top. A picture
// is refused when a side exceeds kMaxImageSide or the whole exceeds
// kMaxImagePixels: a small file can declare a huge picture, and its decoded
// size, not the file's, is what memory must hold. On failure `reason` says
// why.
unsigned char* decodePng(const unsigned char* data, size_t len, int* w, int* h, std::string* reason) {
    if (!data || len < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (reason) *reason = "not a PNG file";
        return nullptr;
    }
    // The first chunk of every PNG is its header: refuse a huge picture
    // before libpng allocates anything for it.
    if (len >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        auto be32 = [&](size_t at) {
            return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) |
                   uint32_t{data[at + 3]};
        };
        // After the 8-byte signature come a 4-byte length and the chunk type at 12, so the width
        // is at 16 and the height at 20, high byte first.
        const uint32_t hw = be32(16), hh = be32(20);
        // Only the area is judged here; a side over the limit is left to png_set_user_limits().
        // For example, 8192 x 8192 is 67108864 pixels, over the 16777216 allowed, though each side
        // passes.
        if (hw <= Image::kMaxImageSide && hh <= Image::kMaxImageSide &&
            static_cast<uint64_t>(hw) * hh > Image::kMaxImagePixels) {
            if (reason) {
                char msg[160];
                std::snprintf(msg, sizeof msg, "%u x %u pixels, more than %llu in all", hw, hh,
                              static_cast<unsigned long long>(Image::kMaxImagePixels));
                *reason = msg;
            }
            return nullptr;
        }
    }
    ReadState st{data, len, 0, {0}, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, errorCallback, warningCallback);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // Everything that setjmp may return through must not live in registers.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        // Reached from any png_error() below. Either pointer may still be null, which free()
        // accepts.
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        if (reason) *reason = st.reason[0] ? st.reason : "error";
        return nullptr;
    }
    png_set_read_fn(png, &st, readCallback);
    png_set_user_limits(png, Image::kMaxImageSide, Image::kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // Repeats the area test on the parsed header, because the early one is skipped when the bytes
    // at 12 are not IHDR.
    if (static_cast<uint64_t>(width) * height > Image::kMaxImagePixels) png_error(png, "more pixels than allowed");
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    if (width == 0 || height == 0) png_error(png, "empty");
    // Together these requests bring the PNG colour types to 8-bit RGBA: a 2-bit grey picture is
    // widened to 8 bits, then to RGB, then given alpha 255 by the filler. They must precede
    // png_read_update_info(), which computes the resulting row size.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The buffer below allows four bytes per pixel, so a wider row would be written past its end.
    if (png_get_rowbytes(png, info) != width * 4) png_error(png, "unexpected layout");
    size_t total = static_cast<size_t>(width) * height * 4;
    pixels = static_cast<unsigned char*>(std::malloc(total));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows) png_error(png, "out of memory");
    // All rows lie in one block: at width 100, row 3 starts at byte 1200.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows);
    // Reads the chunks after the pixels; an error there still fails the decode and frees the
    // pixels.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return pixels;
}

void writeCallback(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
// Nothing is buffered here. For a null callback libpng would substitute its stdio flush and treat
// the vector as a FILE.
void flushCallback(png_structp) {}

bool encodePng(std::vector<unsigned char>* f, const std::vector<unsigned char>& rgbaOrRgb, int w, int h, bool rgb) {
    // With a null error pointer, errorCallback() only jumps, and no message is kept.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorCallback, warningCallback);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, f, writeCallback, flushCallback);
    png_set_IHDR(png, info, w, h, 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    // rgbaOrRgb must hold stride * h bytes, without row padding; a width of 10 gives 30 bytes for
    // RGB and 40 for RGBA.
    size_t stride = static_cast<size_t>(w) * (rgb ? 3 : 4);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgbaOrRgb.data() + stride * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Image::Image() = default;
Image::~Image() { reset(); }

void Image::reset() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
}

bool Image::initWithImageFile(const std::string& name) {
    std::string full = resolveName(name);
    if (full.empty()) {
        log("Image: file not found: %s", name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = readWhole(full);
    std::string reason;
    if (!decode(bytes.data(), bytes.size(), &reason)) {
        log("Image: cannot decode %s (%s)", name.c_str(), reason.c_str());
        return false;
    }
    // Set only after a successful decode, so a failed load keeps the old path with the old
    // picture.
    _filePath = full;
    return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t len) {
    std::string reason;
    if (decode(data, len, &reason)) return true;
    // Embedded pictures (particle textures) have no file name; a picture too
    // large to hold is still worth a line.
    if (reason.find("pixels") != std::string::npos) log("Image: picture refused (%s)", reason.c_str());
    return false;
}

bool Image::decode(const unsigned char* data, size_t len, std::string* reason) {
    int w = 0, h = 0;
    unsigned char* px = decodePng(data, len, &w, &h, reason);
    if (!px) return false;
    reset();
    _data = px;
    _width = w;
    _height = h;
    _dataLen = static_cast<size_t>(w) * h * 4;
    // Premultiply, so that every picture composites with (ONE, ONE_MINUS_SRC_ALPHA).
    for (size_t i = 0; i < _dataLen; i += 4) {
        unsigned a = _data[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255 = 100. Alpha 0
        // turns the colour black.
        for (int c = 0; c < 3; ++c) _data[i + c] = static_cast<unsigned char>((_data[i + c] * a + 127) / 255);
    }
    _premultiplied = true;
    _fileType = Format::PNG;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, size_t len, int width, int height,
                            int bitsPerComponent, bool preMulti) {
    if (!data || width <= 0 || height <= 0 || bitsPerComponent != 8) return false;
    size_t need = static_cast<size_t>(width) * height * 4;
    if (len < need) return false;
    auto* px = static_cast<unsigned char*>(std::malloc(need));
    if (!px) return false;
    // Copied before reset(), so data may point into this image's own buffer.
    std::memcpy(px, data, need);
    reset();
    _data = px;
    _dataLen = need;
    _width = width;
    _height = height;
    _premultiplied = preMulti;
    _fileType = Format::RAW_DATA;
    return true;
}

unsigned char* Image::takeData() {
    unsigned char* d = _data;
    // Clearing the pointer keeps reset() and the destructor from freeing the buffer now owned by
    // the caller.
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    return d;
}

bool Image::saveToFile(const std::string& path, bool isToRGB) {
    if (!_data || _width <= 0 || _height <= 0 || path.empty()) return false;
    std::string full = path[0] == '/' ? path : writablePath() + path;
    size_t n = static_cast<size_t>(_width) * _height;
    std::vector<unsigned char> out(n * (isToRGB ? 3 : 4));
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = _data + i * 4;
        unsigned a = p[3];
        unsigned char* o = out.data() + i * (isToRGB ? 3 : 4);
        if (isToRGB) {
            // As the picture looks over black.
            for (int c = 0; c < 3; ++c)
                o[c] = _premultiplied ? p[c] : static_cast<unsigned char>((p[c] * a + 127) / 255);
        } else {
            for (int c = 0; c < 3; ++c) {
                // Alpha 0 is handled apart to avoid dividing by zero. Otherwise 100 at alpha 128
                // gives 25564 / 128 = 199, so an original 200 can come back one lower. The cap
                // matters for raw pixels declared premultiplied whose colour exceeds alpha: 200 at
                // alpha 100 would give 510.
                if (!_premultiplied || a == 255) o[c] = p[c];
                else if (a == 0) o[c] = 0;
                else o[c] = static_cast<unsigned char>(std::min(255u, (p[c] * 255u + a / 2) / a));
            }
            o[3] = static_cast<unsigned char>(a);
        }
    }
    // Encoded in memory, then written through a temporary file and renamed.
    std::vector<unsigned char> png;
    // The || stops at a failed encoding, so no file is touched then.
    if (!encodePng(&png, out, _width, _height, isToRGB) ||
        !writeFileAtomically(full, png.data(), png.size())) {
        log("Image: cannot write %s", full.c_str());
        return false;
    }
    reportWritten(full);
    return true;
}

}  // namespace plat
