/*
 * Rasterises text with FreeType into a buffer of one byte per pixel and draws it as one tinted
 * quad. Creation and the setters that affect layout end in updateContent, which picks the face,
 * splits the text into lines, measures them, sets the node's size and fills the buffer. getTexture
 * turns the buffer into a texture only when asked and only if the dirty flag is set, and draw
 * places and colours the result. Labels with the same font path share one cached face, so the
 * pixel size has to be set on it before each round of measuring and rendering.
 */
#include "ui/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "draw/GLProgram.h"
#include "draw/Renderer.h"
#include "draw/Texture2D.h"

namespace plat {

namespace {

// Faces stay loaded for the life of the process, keyed by their full path.
class FontLibrary {
public:
    static FontLibrary& get() {
        static FontLibrary lib;
        return lib;
    }
    // Null when the file cannot be read as a font.
    FT_Face face(const std::string& fullPath) {
        if (!_lib || fullPath.empty()) return nullptr;
        auto it = _faces.find(fullPath);
        // A path that failed before has an entry with a null face, so it returns null here without
        // reading the file again.
        if (it != _faces.end()) return it->second->face;
        auto entry = std::make_unique<Entry>();
        // The bytes are put in the entry before the face is opened, because FreeType keeps
        // pointing at them. Moving the unique_ptr into the map later leaves their address
        // unchanged.
        entry->bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
        FT_Face f = nullptr;
        if (entry->bytes.empty() ||
            FT_New_Memory_Face(_lib, entry->bytes.data(), static_cast<FT_Long>(entry->bytes.size()), 0, &f) != 0) {
            _faces.emplace(fullPath, std::make_unique<Entry>());  // remember the failure
            return nullptr;
        }
        entry->face = f;
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        FT_Face result = f;
        _faces.emplace(fullPath, std::move(entry));
        return result;
    }
    ~FontLibrary() {
        // Faces are closed first, while their bytes and the library still exist; the entries and
        // then the library follow.
        for (auto& kv : _faces)
            if (kv.second->face) FT_Done_Face(kv.second->face);
        _faces.clear();
        if (_lib) FT_Done_FreeType(_lib);
    }

private:
    FontLibrary() {
        // With a null library, face() returns null for every path instead of calling FreeType.
        if (FT_Init_FreeType(&_lib) != 0) _lib = nullptr;
    }
    struct Entry {
        std::vector<uint8_t> bytes;  // FreeType reads the face from here
        FT_Face face = nullptr;
    };
    FT_Library _lib = nullptr;
    std::map<std::string, std::unique_ptr<Entry>> _faces;
};

// UTF-8 to code points; a broken sequence gives U+FFFD and moves on.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        // The lead byte's high bits tell how many continuation bytes follow, each adding six bits.
        // E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xe0) == 0xc0) { cp = c & 0x1f; extra = 1; }
        else if ((c & 0xf0) == 0xe0) { cp = c & 0x0f; extra = 2; }
        else if ((c & 0xf8) == 0xf0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xfffd); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 gives
        // U+FFFD and then 'A'.
        if (!ok) { out.push_back(0xfffd); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Advances come in 1/64 pixel, and adding 32 before the shift rounds to the nearest pixel: 620
// becomes 652 >> 6 = 10. A character that cannot be loaded counts as 0, as it does when drawing.
int advanceOf(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

int kerningOf(FT_Face face, char32_t prev, char32_t cp) {
    // A previous character of 0 marks the start of a line, where there is no pair to kern.
    if (!prev || !FT_HAS_KERNING(face)) return 0;
    FT_Vector k{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, prev), FT_Get_Char_Index(face, cp), FT_KERNING_DEFAULT, &k);
    return static_cast<int>(k.x >> 6);
}

// Adds up the same kerning and rounded advances that the drawing loop in updateContent uses, so
// centred and right-aligned lines end where they were measured to end.
int lineWidth(FT_Face face, const std::u32string& line) {
    int w = 0;
    char32_t prev = 0;
    for (char32_t cp : line) {
        w += kerningOf(face, prev, cp) + advanceOf(face, cp);
        prev = cp;
    }
    return w;
}

// Splits into lines at '\n' and, with a width above 0, at spaces so that no
// line is wider than `maxWidth` (a word wider than that is broken).
std::vector<std::u32string> layoutLines(FT_Face face, const std::u32string& text, int maxWidth) {
    std::vector<std::u32string> lines;
    std::u32string para;
    auto flushPara = [&]() {
        // A paragraph that fits, or any paragraph without a width limit, is kept as it is with all
        // its spaces. An empty one becomes a blank line.
        if (maxWidth <= 0 || lineWidth(face, para) <= maxWidth) {
            lines.push_back(para);
            para.clear();
            return;
        }
        std::u32string line;
        size_t i = 0;
        // The end itself is included, so a trailing space yields one last empty word; i then
        // passes the size and the loop stops.
        while (i <= para.size()) {
            size_t sp = para.find(U' ', i);
            if (sp == std::u32string::npos) sp = para.size();
            std::u32string word = para.substr(i, sp - i);
            std::u32string candidate = line.empty() ? word : line + U" " + word;
            if (lineWidth(face, candidate) <= maxWidth) {
                line = candidate;
            } else {
                // The word does not fit behind the current line, so that line is finished and the
                // word is laid out character by character. With 10 pixel glyphs and a width of 50,
                // "ab abcdefg" gives "ab", "abcde" and "fg", and the next word may still join
                // "fg".
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // Break a word that does not fit on a line of its own.
                for (char32_t cp : word) {
                    std::u32string next = line + cp;
                    // The empty check lets a single glyph wider than the limit have a line to
                    // itself, without a blank line before it.
                    if (!line.empty() && lineWidth(face, next) > maxWidth) {
                        lines.push_back(line);
                        line.clear();
                        next = std::u32string(1, cp);
                    }
                    line = next;
                }
            }
            i = sp + 1;
        }
        lines.push_back(line);
        para.clear();
    };
    for (char32_t cp : text) {
        // Dropping '\r' makes "\r\n" count as one line break.
        if (cp == U'\n') flushPara();
        else if (cp != U'\r') para.push_back(cp);
    }
    // The last paragraph has no '\n' to flush it. Text ending in '\n' therefore gets a final blank
    // line, and empty text gets one empty line.
    flushPara();
    return lines;
}

// Largest label picture made (pixels per side), so a runaway size cannot
// allocate without bound.
constexpr int kMaxSide = 4096;

}  // namespace

const char* Label::defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

Label::Label() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Label::~Label() {
    if (_texture) _texture->release();
}

Label* Label::create() {
    auto* l = new Label();
    l->initWithFont("", defaultFontPath(), 12, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    std::string full = fontFile.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(fontFile);
    // Opening the face here tests the file, and the cached result is what updateContent finds
    // later.
    if (full.empty() || !FontLibrary::get().face(full)) {
        Trace::get().event("missing").str("file", fontFile);
        log("font missing or unreadable: %s; using the default face", fontFile.c_str());
        full = defaultFontPath();
    }
    auto* l = new Label();
    l->initWithFont(text, full, fontSize, dimensions, h, v);
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment h, int maxLineWidth) {
    // A height of 0 leaves the box free to grow with the number of lines.
    return createWithTTF(text, config.fontFilePath, config.fontSize,
                         Size(maxLineWidth > 0 ? float(maxLineWidth) : 0.0f, 0), h, TextVAlignment::TOP);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // A system font is a family name; a font file of that name is used when
    // one is around, otherwise the default face (no asset is missing).
    std::string full;
    FileUtils* fu = FileUtils::getInstance();
    if (!font.empty()) {
        full = fu->fullPathForFilename(font);
        if (full.empty()) full = fu->fullPathForFilename(font + ".ttf");
        // A file that exists but is no readable font is dropped here, so the default face takes
        // over without a log entry.
        if (!full.empty() && !FontLibrary::get().face(full)) full.clear();
    }
    if (full.empty()) full = defaultFontPath();
    auto* l = new Label();
    l->initWithFont(text, full, fontSize, dimensions, h, v);
    l->autorelease();
    return l;
}

// Stores every property first and builds once at the end; going through the setters would render
// the text again for each of them.
bool Label::initWithFont(const std::string& text, const std::string& fontPath, float fontSize,
                         const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Node::init();
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _text = text;
    _fontPath = fontPath;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlign = h;
    _vAlign = v;
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateContent();
}

// Needs no rebuild, because the buffer and texture hold only coverage and draw applies the colour.
void Label::setTextColor(const Color4B& color) { _textColor = color; }

void Label::setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlign && v == _vAlign) return;
    _hAlign = h;
    _vAlign = v;
    updateContent();
}

// The one-argument forms all end in the two-argument setAlignment, which skips the rebuild when
// nothing changes.
void Label::setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
void Label::setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlign, v); }

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width, height);
    updateContent();
}

void Label::setFontSize(float size) {
    _fontSize = size;
    updateContent();
}

void Label::setLineSpacing(float spacing) {
    _lineSpacing = spacing;
    updateContent();
}

void Label::updateContent() {
    // Old results are dropped before anything can return early, so a failed build leaves no stale
    // picture: getTexture sees zero sizes and returns null.
    _textureDirty = true;
    _coverage.clear();
    _pixW = _pixH = 0;
    _numLines = 0;
    FT_Face face = FontLibrary::get().face(_fontPath);
    if (!face && _fontPath != defaultFontPath()) face = FontLibrary::get().face(defaultFontPath());
    // NaN and infinity become 12 before the clamp, since lround has no usable result for them.
    float px = std::isfinite(_fontSize) ? std::clamp(_fontSize, 1.0f, 1024.0f) : 12.0f;
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(px))) != 0) {
        // Without a usable face the label still takes up its fixed dimensions, with negative ones
        // counted as 0.
        setContentSize(Size(std::max(0.0f, _dimensions.width), std::max(0.0f, _dimensions.height)));
        return;
    }
    // Metrics are in 1/64 pixel and are rounded up, so 900 (just over 14 pixels) becomes 15 and
    // tall glyphs are not cut.
    int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6) + static_cast<int>(_lineSpacing);
    // A strongly negative line spacing could otherwise stack lines on one another or run them
    // upwards.
    if (lineHeight < 1) lineHeight = 1;

    // Rounded up so that a box of 100.2 gets 101 pixels. The limit is applied before the
    // conversion to int, which a huge float would overflow.
    int maxWidth = _dimensions.width > 0 ? static_cast<int>(std::ceil(std::min(_dimensions.width, float(kMaxSide)))) : 0;
    std::u32string text = decodeUtf8(_text);
    std::vector<std::u32string> lines = layoutLines(face, text, maxWidth);
    // layoutLines returns one empty line for empty text, which would give an empty label the
    // height of a line.
    if (_text.empty()) lines.clear();
    _numLines = static_cast<int>(lines.size());
    std::vector<int> widths;
    int widest = 0;
    for (auto& l : lines) {
        widths.push_back(lineWidth(face, l));
        widest = std::max(widest, widths.back());
    }
    int textHeight = _numLines * lineHeight;
    int W = maxWidth > 0 ? maxWidth : widest;
    int H = _dimensions.height > 0 ? static_cast<int>(std::ceil(std::min(_dimensions.height, float(kMaxSide)))) : textHeight;
    W = std::min(W, kMaxSide);
    H = std::min(H, kMaxSide);
    _pixW = W;
    _pixH = H;
    // The node keeps the exact dimensions asked for, while the buffer uses whole pixels within the
    // size limit.
    setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : float(W),
                        _dimensions.height > 0 ? _dimensions.height : float(H)));
    if (W <= 0 || H <= 0) return;
    _coverage.assign(static_cast<size_t>(W) * H, 0);

    int top = 0;
    // The offset goes negative when the text is taller than the box. For 30 pixels of text in 20,
    // CENTER starts at -5 and clips both ends, and BOTTOM starts at -10 and clips the top.
    if (_vAlign == TextVAlignment::CENTER) top = (H - textHeight) / 2;
    else if (_vAlign == TextVAlignment::BOTTOM) top = H - textHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        int pen = 0;
        if (_hAlign == TextHAlignment::CENTER) pen = (W - widths[li]) / 2;
        else if (_hAlign == TextHAlignment::RIGHT) pen = W - widths[li];
        // With a line height of 19 and an ascender of 15, the second line of top-aligned text has
        // its baseline at row 34.
        int baseline = top + static_cast<int>(li) * lineHeight + ascender;
        char32_t prev = 0;
        for (char32_t cp : lines[li]) {
            pen += kerningOf(face, prev, cp);
            prev = cp;
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            int x0 = pen + g->bitmap_left;
            // bitmap_top is measured upwards from the baseline, while rows here count downwards,
            // so it is subtracted.
            int y0 = baseline - g->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                int y = y0 + static_cast<int>(r);
                if (y < 0 || y >= H) continue;
                // The pitch is the distance between rows in bytes; it can exceed the width and can
                // be negative, hence the signed arithmetic.
                const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c) {
                    int x = x0 + static_cast<int>(c);
                    if (x < 0 || x >= W) continue;
                    uint8_t v;
                    // Monochrome bitmaps pack eight pixels into a byte, highest bit first: column
                    // 10 is byte 1 with mask 0x20.
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                    else v = row[c];
                    uint8_t& d = _coverage[static_cast<size_t>(y) * W + x];
                    // Neighbouring glyph boxes can overlap, and keeping the larger value stops the
                    // empty edge of one glyph from erasing part of the one before.
                    d = std::max(d, v);
                }
            }
            pen += static_cast<int>((g->advance.x + 32) >> 6);
        }
    }
}

Texture2D* Label::getTexture() {
    // The flag is cleared before the build, so a null result is also remembered and not tried
    // again until the content changes.
    if (!_textureDirty) return _texture;
    _textureDirty = false;
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    if (_pixW <= 0 || _pixH <= 0) return nullptr;
    // White glyphs with premultiplied coverage; the draw tints them.
    std::vector<uint8_t> rgba(static_cast<size_t>(_pixW) * _pixH * 4);
    for (size_t i = 0; i < _coverage.size(); ++i) {
        uint8_t a = _coverage[i];
        rgba[i * 4 + 0] = a;
        rgba[i * 4 + 1] = a;
        rgba[i * 4 + 2] = a;
        rgba[i * 4 + 3] = a;
    }
    auto* tex = new Texture2D();
    if (!tex->initWithData(rgba.data(), rgba.size(), Texture2D::PixelFormat::RGBA8888, _pixW,
                           _pixH, Size(float(_pixW), float(_pixH)))) {
        tex->release();
        return nullptr;
    }
    // All four channels hold the coverage, which is white already multiplied by its alpha. The
    // blend mode chosen in draw relies on this.
    tex->setPremultipliedAlpha(true);
    _texture = tex;
    return _texture;
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t /*flags*/) {
    if (!renderer) return;
    Texture2D* tex = getTexture();
    if (!tex) return;
    QuadCommand cmd;
    cmd.texture = tex;
    cmd.texRect = Rect(0, 0, float(_pixW), float(_pixH));
    cmd.rotated = false;
    // The picture hangs from the top of the box (a fixed box taller than the
    // picture keeps its alignment in the picture itself).
    float boxH = _contentSize.height;
    // Node space has y pointing up, so the picture is shifted by the height difference to line up
    // the top edges. A box limited to 4096 pixels but 5000 high moves it up by 904.
    cmd.transform = transform * AffineTransform::translation(0, boxH - float(_pixH));
    cmd.size = Size(float(_pixW), float(_pixH));
    // Dividing the product by 255 keeps each channel within a byte: 200 tinted by 128 gives 100.
    cmd.color = Color4B(static_cast<uint8_t>(_textColor.r * _displayedColor.r / 255),
                        static_cast<uint8_t>(_textColor.g * _displayedColor.g / 255),
                        static_cast<uint8_t>(_textColor.b * _displayedColor.b / 255),
                        static_cast<uint8_t>(_textColor.a * _displayedOpacity / 255));
    cmd.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    cmd.program = getGLProgramState();
    cmd.flipX = cmd.flipY = false;
    cmd.globalZ = _globalZOrder;
    renderer->drawQuad(cmd);
}

}  // namespace plat
