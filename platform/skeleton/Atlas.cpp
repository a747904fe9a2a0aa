/*
 * Turns atlas text into pages and named regions, loads the page images and finds regions by name.
 * Both public creators end in createNamed, where parse walks the text line by line with a current
 * page and a current region as its only state; the same key can mean different things depending on
 * that state. A page's texture is fetched when the page ends, and regions are cut to their page
 * and given texture coordinates only after the last line, because both steps need the final page
 * size. When parsing fails the half-built atlas is deleted, and its destructor gives back the
 * textures retained so far.
 */
#include "skeleton/Atlas.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "base/Log.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"
#include "skeleton/SkeletonFiles.h"

namespace plat {
namespace spine {

namespace {

// Only narrows the view, so the result points into the caller's text and must not outlive it. Text
// made of blanks gives an empty view: b runs up to e and the second loop stops at once.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n' || s[b] == '\f' || s[b] == '\v')) b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n' ||
                     s[e - 1] == '\f' || s[e - 1] == '\v'))
        e--;
    return s.substr(b, e - b);
}

// Splits "a, b, c" into at most `max` trimmed parts.
int splitValues(std::string_view v, std::string_view* out, int max) {
    int n = 0;
    while (n < max) {
        size_t comma = v.find(',');
        // With no comma left, find gives npos and substr takes the whole rest. An empty value
        // therefore still yields one (empty) part, which lets the filter code read parts[0]
        // unchecked.
        out[n++] = trim(v.substr(0, comma));
        if (comma == std::string_view::npos) break;
        v = v.substr(comma + 1);
    }
    return n;
}

// The whole text must be a number: "12px" fails because strtol stops at the 'p'. Results are
// clamped to 16777216 either way, so later sums such as x + width cannot overflow an int. On
// failure *out is left alone.
bool parseInt(std::string_view s, int* out) {
    if (s.empty() || s.size() > 15) return false;
    // strtol needs a terminated string, which a view does not promise, hence the copy.
    std::string tmp(s);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number fail.
    errno = 0;
    long v = std::strtol(tmp.c_str(), &end, 10);
    if (end == tmp.c_str() || *end != '\0' || errno != 0) return false;
    *out = static_cast<int>(std::clamp(v, -(1L << 24), 1L << 24));
    return true;
}

// Exactly `n` integers, comma separated.
bool parseInts(std::string_view v, int* out, int n) {
    std::string_view parts[4];
    // Splits into up to four parts whatever n is, so that a surplus value in a pair shows: "1, 2,
    // 3" gives got = 3 and is refused for n = 2. The parts array limits n to 4.
    int got = splitValues(v, parts, 4);
    if (got != n) return false;
    for (int i = 0; i < n; i++)
        if (!parseInt(parts[i], &out[i])) return false;
    return true;
}

// Matching is exact, case included; an unknown or empty name falls back to Nearest instead of
// failing the atlas.
AtlasFilter parseFilter(std::string_view s) {
    if (s == "Linear") return AtlasFilter::Linear;
    if (s == "MipMap") return AtlasFilter::MipMap;
    if (s == "MipMapNearestNearest") return AtlasFilter::MipMapNearestNearest;
    if (s == "MipMapLinearNearest") return AtlasFilter::MipMapLinearNearest;
    if (s == "MipMapNearestLinear") return AtlasFilter::MipMapNearestLinear;
    if (s == "MipMapLinearLinear") return AtlasFilter::MipMapLinearLinear;
    return AtlasFilter::Nearest;
}

void finishRegion(AtlasRegion& r) {
    // No original size was given, so the picture counts as untrimmed. As boundToPage has run
    // before, a region that was cut takes the cut size here.
    if (r.originalWidth == 0 && r.originalHeight == 0) {
        r.originalWidth = r.width;
        r.originalHeight = r.height;
    }
    const AtlasPage* p = r.page;
    // Zero stands for an unknown page size; the coordinates below then become 0 instead of
    // dividing by zero.
    float pw = p && p->width > 0 ? static_cast<float>(p->width) : 0;
    float ph = p && p->height > 0 ? static_cast<float>(p->height) : 0;
    // A 100 x 80 picture packed at (2, 2) with 90 degrees covers 80 x 100 texels, so on a 512 x
    // 256 page u2 = 82 / 512 and v2 = 102 / 256.
    int coverW = r.rotate() ? r.height : r.width;
    int coverH = r.rotate() ? r.width : r.height;
    r.u = pw > 0 ? r.x / pw : 0;
    r.v = ph > 0 ? r.y / ph : 0;
    r.u2 = pw > 0 ? (r.x + coverW) / pw : 0;
    r.v2 = ph > 0 ? (r.y + coverH) / ph : 0;
}

}  // namespace

// Balances the retain in parse: a non-null texture pointer means exactly one reference held by
// that page.
Atlas::~Atlas() {
    for (auto& p : _pages)
        if (p->texture) p->texture->release();
}

Atlas* Atlas::createFromFile(const std::string& file, std::string* error) {
    std::string text;
    if (!files::readText(file, &text)) {
        log("Error reading atlas file: %s", file.c_str());
        if (error) *error = kReadError;
        return nullptr;
    }
    return createNamed(text, files::directoryOf(file), error, true, file);
}

Atlas* Atlas::createFromString(const std::string& text, const std::string& dir, std::string* error,
                               bool loadTextures) {
    return createNamed(text, dir, error, loadTextures, std::string());
}

Atlas* Atlas::createNamed(const std::string& text, const std::string& dir, std::string* error, bool loadTextures,
                          const std::string& file) {
    auto* atlas = new Atlas();
    // Set before parse, because boundToPage names the file in its log line.
    atlas->_file = file;
    std::string detail;
    if (!atlas->parse(text, dir, loadTextures, &detail)) {
        if (file.empty()) log("Error reading atlas file: %s", detail.c_str());
        else log("Error reading atlas file: %s: %s", file.c_str(), detail.c_str());
        if (error) *error = kReadError;
        delete atlas;
        return nullptr;
    }
    // Clears a message left in the caller's string by an earlier failure.
    if (error) error->clear();
    return atlas;
}

bool Atlas::parse(const std::string& text, const std::string& dir, bool loadTextures, std::string* detail) {
    // The lines, keys and values below are views into `text`; whatever is kept must be copied into
    // a std::string.
    std::string_view all(text);
    if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);  // byte-order mark
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    size_t lineNo = 0;
    // Runs at each blank line and once after the loop, so a last page without a blank line behind
    // it is finished too; with no page open it does nothing. A positive size from the text is
    // kept, otherwise the texture's pixel size takes its place. If no texture is loaded either,
    // the size stays as it was.
    auto finishPage = [&]() {
        if (!page) return;
        if (loadTextures) {
            page->texture = TextureCache::getInstance()->addImage(page->path);
            if (page->texture) {
                page->texture->retain();
                if (page->width <= 0 || page->height <= 0) {
                    page->width = page->texture->getPixelsWide();
                    page->height = page->texture->getPixelsHigh();
                }
            }
        }
    };
    while (!all.empty()) {
        size_t nl = all.find('\n');
        std::string_view line = trim(all.substr(0, nl));
        // A last line without a newline empties the view, which ends the loop.
        all = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
        lineNo++;
        if (line.empty()) {
            // A blank line ends the page; the next name starts a new one.
            finishPage();
            page = nullptr;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        // A line without a colon is a name: it opens a page when none is open, otherwise a region
        // of the current page.
        if (colon == std::string_view::npos) {
            if (!page) {
                // The vector holds pointers, so `page` and the regions' page pointers stay valid
                // when it grows.
                _pages.push_back(std::make_unique<AtlasPage>());
                page = _pages.back().get();
                page->name = std::string(line);
                page->path = dir + page->name;
                region = nullptr;
            } else {
                _regions.push_back(std::make_unique<AtlasRegion>());
                region = _regions.back().get();
                region->name = std::string(line);
                region->page = page;
            }
            continue;
        }
        if (!page) {
            *detail = format("line %zu: a setting before any page name", lineNo);
            return false;
        }
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        int v[4];
        bool ok = true;
        // Settings belong to the page until its first region name, which is how "size" can mean
        // the page size here and the region size below.
        if (!region) {
            if (key == "size") {
                ok = parseInts(value, v, 2);
                if (ok) { page->width = v[0]; page->height = v[1]; }
            } else if (key == "format") {
                page->format = std::string(value);
            } else if (key == "filter") {
                std::string_view parts[2];
                int n = splitValues(value, parts, 2);
                // A single filter name serves for both directions.
                page->minFilter = parseFilter(parts[0]);
                page->magFilter = parseFilter(n > 1 ? parts[1] : parts[0]);
            } else if (key == "repeat") {
                // "xy" repeats on both axes; "none" contains neither letter and clamps both.
                page->uWrap = value.find('x') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
                page->vWrap = value.find('y') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            } else if (key == "pma") {
                page->pma = value == "true";
            }
            // Other page settings (scale, ...) are not needed here.
        } else {
            if (key == "rotate") {
                if (value == "true") region->degrees = 90;
                else if (value == "false") region->degrees = 0;
                else {
                    ok = parseInt(value, &v[0]);
                    // Brings any angle into 0 to 359: -90 becomes 270 and 450 becomes 90. rotate()
                    // compares with exactly 90 and 270, so it relies on this.
                    if (ok) region->degrees = ((v[0] % 360) + 360) % 360;
                }
            } else if (key == "xy") {
                ok = parseInts(value, v, 2);
                if (ok) { region->x = v[0]; region->y = v[1]; }
            } else if (key == "size") {
                ok = parseInts(value, v, 2);
                if (ok) { region->width = v[0]; region->height = v[1]; }
            } else if (key == "bounds") {
                ok = parseInts(value, v, 4);
                if (ok) { region->x = v[0]; region->y = v[1]; region->width = v[2]; region->height = v[3]; }
            } else if (key == "orig") {
                ok = parseInts(value, v, 2);
                if (ok) { region->originalWidth = v[0]; region->originalHeight = v[1]; }
            } else if (key == "offset") {
                ok = parseInts(value, v, 2);
                if (ok) { region->offsetX = v[0]; region->offsetY = v[1]; }
            } else if (key == "offsets") {
                ok = parseInts(value, v, 4);
                if (ok) {
                    region->offsetX = v[0]; region->offsetY = v[1];
                    region->originalWidth = v[2]; region->originalHeight = v[3];
                }
            } else if (key == "index") {
                ok = parseInt(value, &v[0]);
                if (ok) region->index = v[0];
            }
            // split, pad and custom values are not needed here.
        }
        // Unknown keys leave ok true and are skipped; a known key with an unreadable value ends
        // the whole parse.
        if (!ok) {
            *detail = format("line %zu: bad value for '%.*s'", lineNo, static_cast<int>(key.size()), key.data());
            return false;
        }
    }
    finishPage();
    if (_pages.empty()) {
        *detail = "no page";
        return false;
    }
    for (auto& r : _regions) {
        if (r->width < 0 || r->height < 0) {
            *detail = "negative region size: " + r->name;
            return false;
        }
        // The order matters: boundToPage may change the rectangle that finishRegion turns into
        // texture coordinates.
        boundToPage(*r);
        finishRegion(*r);
    }
    return true;
}

// A region must lie on its page: a damaged atlas can declare one far larger
// (the drawing code would then step through texels it does not have). The
// covered rectangle is cut to the page and the cut is logged.
void Atlas::boundToPage(AtlasRegion& r) const {
    const AtlasPage* p = r.page;
    // Without a known page size there is nothing to cut against, and the region stays as declared.
    if (!p || p->width <= 0 || p->height <= 0) return;
    const bool turned = r.rotate();
    int coverW = turned ? r.height : r.width, coverH = turned ? r.width : r.height;
    // The cut is made on the covered rectangle. On a page 512 wide, x = 500 with width 100 keeps
    // 12 texels; x = 600 moves to 512 and leaves width 0.
    int x = std::clamp(r.x, 0, p->width), y = std::clamp(r.y, 0, p->height);
    int w = std::min(coverW, p->width - x), h = std::min(coverH, p->height - y);
    if (x == r.x && y == r.y && w == coverW && h == coverH) return;
    log("Atlas region %s (%d, %d, %d x %d) lies outside its page %s (%d x %d) in %s; cut to the page.",
        r.name.c_str(), r.x, r.y, coverW, coverH, p->name.c_str(), p->width, p->height,
        _file.empty() ? "atlas text" : _file.c_str());
    r.x = x;
    r.y = y;
    // Back from covered to upright size, the reverse of the swap above.
    r.width = turned ? h : w;
    r.height = turned ? w : h;
}

// Linear scan in file order. The region belongs to the atlas, so the pointer dies with it.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const auto& r : _regions)
        if (r->name == name) return r.get();
    return nullptr;
}

}  // namespace spine
}  // namespace plat
