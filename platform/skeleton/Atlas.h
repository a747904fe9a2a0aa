// Texture atlas in the libgdx text format: one or more pages (an image file
// and its settings), each followed by its named regions.
//
//   page.png
//   size: 512,256
//   format: RGBA8888
//   filter: Linear,Linear
//   repeat: none
//   head
//     rotate: false
//     xy: 2, 2
//     size: 100, 80
//     orig: 100, 80
//     offset: 0, 0
//     index: -1
//
// The newer spelling gives `bounds: x, y, w, h` and `offsets: ox, oy, origW,
// origH` instead, and `rotate` may hold degrees. Page images are loaded
// through the texture cache and retained by the atlas while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Texture2D;

namespace spine {

enum class AtlasFilter : uint8_t { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest,
                                   MipMapNearestLinear, MipMapLinearLinear };
enum class AtlasWrap : uint8_t { ClampToEdge, Repeat };

struct AtlasPage {
    std::string name;       // image file as written in the atlas
    std::string path;       // the name the texture was loaded by (atlas folder + name)
    Texture2D* texture = nullptr;  // retained; null when the image could not be loaded
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    AtlasFilter minFilter = AtlasFilter::Nearest, magFilter = AtlasFilter::Nearest;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge, vWrap = AtlasWrap::ClampToEdge;
    bool pma = false;
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    // Packed rectangle in page pixels, origin top-left; width and height are
    // those of the picture upright (a rotated region covers height x width).
    int x = 0, y = 0, width = 0, height = 0;
    // Texture coordinates of the covered rectangle.
    float u = 0, v = 0, u2 = 0, v2 = 0;
    // Whitespace trimmed by the packer: offset of the packed rectangle inside
    // the original picture (from its lower-left corner) and the original size.
    int offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    int index = -1;
    // Degrees the picture was turned counter-clockwise when packed (0 or 90
    // in practice; `rotate: true` means 90).
    int degrees = 0;
    bool rotate() const { return degrees == 90 || degrees == 270; }
};

class Atlas {
public:
    // Reads an atlas file by name (through the file utilities' search paths).
    // Returns null when it cannot be read or is malformed; the reason is in
    // `error` ("Error reading atlas file." for every failure, with details
    // in the log). A missing file also traces {"ev":"missing","file":name}.
    static Atlas* createFromFile(const std::string& file, std::string* error = nullptr);
    // Parses atlas text; page images are looked up in `dir` (ends with '/' or
    // is empty). With `loadTextures` false no image is loaded (tests, tools).
    static Atlas* createFromString(const std::string& text, const std::string& dir,
                                   std::string* error = nullptr, bool loadTextures = true);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // First region of that exact name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return _regions; }

    // The file it was read from (empty for atlas text): named in the log
    // lines of skeletons that use it.
    const std::string& getFile() const { return _file; }

    static constexpr const char* kReadError = "Error reading atlas file.";

private:
    Atlas() = default;
    static Atlas* createNamed(const std::string& text, const std::string& dir, std::string* error, bool loadTextures,
                              const std::string& file);
    bool parse(const std::string& text, const std::string& dir, bool loadTextures, std::string* detail);
    void boundToPage(AtlasRegion& r) const;

    std::string _file;

    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;
};

}  // namespace spine

using spine::Atlas;
using spine::AtlasPage;
using spine::AtlasRegion;

}  // namespace plat
