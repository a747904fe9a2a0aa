// Placeholder asset pack generator.
//
// Reads the manifest lists (assets/manifest/*.txt) and writes every asset the
// game names into OUT/ZUV/: labelled pictures, skeleton json + atlas pairs with
// their page pictures, particle plists, fonts, voice lines, effects and music.
// With --contact-sheet FILE it also writes one PNG page showing every picture.
//
// Manifest line:   name | kind [| option]...
//   kinds: pic WxH [color=r,g,b] | bg [WxH] | shade [WxH] | frame WxH [border=N] | mask WxH [hole=R] | lineart WxH | glyph WxH TEXT | skeleton | particle | font | voice [text] | sfx | music
//   glyph: TEXT alone (a digit, a sign) in dark bold letters with a light rim,
//   as large as the picture holds, on a transparent ground: a label laid on
//   another picture.
//   lineart: a colouring picture, white areas bounded by hard black lines on a
//   transparent ground; the last number in the name picks the layout, so two
//   files with the same number ("A3.png", "B3.png") share their areas.
//   name may hold {A..B} ranges (expanded, e.g. "Level_{1..13}_1.png").
//   option "root": the asset goes to OUT/ (the app's own resources) instead of OUT/ZUV/.
//   skeleton options: size=WxH  slots=name:WxH@x,y[>bx,by];...  anims=Name:seconds,...
//     a slot's picture is drawn at (x, y) on its bone, which is at (bx, by)
//     when given (a bone that carries something else, away from the picture)
//     poses=Anim:bone@dx,dy+bone@dx,dy;...  while Anim plays, each listed
//     bone is held (dx, dy) away from its place (a sitting or bending pose
//     of a character whose set-up pose stands).
//   particle options: burst|endless  color=r,g,b  count=N
//
// Continuation line:   + name | slots=... | anims=... | poses=...
//   adds slots, animations and poses to the skeleton entry `name`. It may stand in
//   any list and anywhere in it (before or after the entry): continuation
//   lines attach by name once every list is read, so that each level can
//   extend a shared skeleton in its own block. Slots and animations keep the
//   order in which they are read (the entry's first, then the continuations
//   in list and line order). A slot, animation or pose named twice with the same
//   value is accepted once; with different values the pack is refused and
//   both lines are named. A continuation for a name that has no skeleton
//   entry, or with any other option, is refused.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
// POSIX leaves it to the program to declare this. run() hands it to posix_spawnp so that a child
// tool sees the same environment as this process.
extern char** environ;

namespace {

// Serves twice: TextPainter falls back to it when the bold face cannot be opened, and each "font"
// entry is a plain copy of this file.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One output of the pack after range expansion, so "Level_{1..13}_1.png" becomes thirteen of these
// sharing kind, options and source. The name is a path below the output folder and may hold
// subfolders.
struct Asset {
    std::string name;
    std::string kind;
    // Order matters for some kinds: pic, frame, glyph and lineart read their size from opts[0],
    // glyph its text from opts[1], and voice its words from opts[0]. Options of the form key=value
    // and flags are looked up anywhere in the list.
    std::vector<std::string> opts;
    std::string source;  // manifest file and line, for messages
};

// Blank input returns early, so the second search is sure to find a character and the length below
// cannot wrap.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Gives one more part than there are separators, so empty text yields one empty part and "a;;b"
// yields "a", "", "b". Callers that accept trailing or doubled separators skip the empty parts
// themselves.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(trim(cur));
    return out;
}

// Expands the first {A..B} range of a name, recursively.
std::vector<std::string> expand(const std::string& name) {
    // The other two searches start at the brace, so dots earlier in the name are ignored.
    // "a{b}..c" has its dots after the closing brace and is returned as it stands.
    size_t open = name.find('{');
    size_t dots = name.find("..", open == std::string::npos ? 0 : open);
    size_t close = name.find('}', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || dots == std::string::npos || close == std::string::npos || dots > close)
        return {name};
    // Numbers are read with atoi and written back without padding, so {01..03} gives 1, 2 and 3.
    int a = std::atoi(name.substr(open + 1, dots - open - 1).c_str());
    int b = std::atoi(name.substr(dots + 2, close - dots - 2).c_str());
    std::vector<std::string> out;
    // Both ends are included, and a range that runs downwards gives no names at all. The tail is
    // expanded anew for each number: "L{1..2}_{1..2}" gives L1_1, L1_2, L2_1, L2_2, in that order.
    for (int i = a; i <= b; ++i) {
        for (auto& rest : expand(name.substr(close + 1)))
            out.push_back(name.substr(0, open) + std::to_string(i) + rest);
    }
    return out;
}

// Text after the second number is ignored. When the text does not begin with a number, sscanf
// stores nothing and the caller's w and h keep their values, which the kinds with a default size
// rely on.
bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

// The first option with the key wins. The default stands in only when the key is absent: "count="
// returns empty text, not the default.
std::string option(const Asset& a, const std::string& key, const std::string& def = "") {
    for (auto& o : a.opts) {
        if (o.rfind(key + "=", 0) == 0) return o.substr(key.size() + 1);
    }
    return def;
}

// Compares the whole option, so "root" counts as the flag and "root=1" does not.
bool hasFlag(const Asset& a, const std::string& flag) {
    return std::find(a.opts.begin(), a.opts.end(), flag) != a.opts.end();
}

// FNV-1a in 32 bits, where the wrap of the unsigned product is intended. Box colours, tone pitches
// and animation swings all derive from it, so a name looks, sounds and moves the same on every
// run; changing it changes the whole pack. Bytes are read as unsigned so that the result does not
// depend on the signedness of char.
uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// ---------------------------------------------------------------- pictures

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha
    // Starts as transparent black, so painters may skip the pixels they leave empty. The cast
    // makes the whole product size_t, which keeps large sizes from overflowing int.
    Picture(int w_, int h_) : w(w_), h(h_), rgba(static_cast<size_t>(w_) * h_ * 4, 0) {}
    // Does no range check, unlike blend(); callers keep x and y inside the picture. Rows are
    // contiguous, so the pointer also serves to copy the rest of a row.
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    // Lays a colour over the pixel ("source over") with a from 0 to 1. Points outside the picture
    // are dropped, so text may run over an edge without clipping in the caller.
    void blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        uint8_t* p = at(x, y);
        float da = p[3] / 255.0f;
        float oa = a + da * (1 - a);
        if (oa <= 0) return;
        // Dividing by the resulting alpha keeps the colour straight, not premultiplied.
        // Half-opaque 200 over opaque 100 gives (100 + 50) / 1 = 150; over an empty pixel it gives
        // 100 / 0.5 = 200, untouched by the black stored there.
        p[0] = static_cast<uint8_t>((r * a + p[0] * da * (1 - a)) / oa);
        p[1] = static_cast<uint8_t>((g * a + p[1] * da * (1 - a)) / oa);
        p[2] = static_cast<uint8_t>((b * a + p[2] * da * (1 - a)) / oa);
        p[3] = static_cast<uint8_t>(oa * 255 + 0.5f);
    }
};

// The folder must exist already. Returns false when the file cannot be opened or libpng reports an
// error.
bool writePng(const fs::path& path, const Picture& pic) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where setjmp then returns nonzero. The three
    // handles are set before this point and not changed until cleanup, so the branch can still
    // release them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // A low level trades some file size for speed.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, pic.w, pic.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pic.h; ++y) png_write_row(png, pic.rgba.data() + static_cast<size_t>(y) * pic.w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// Holds one FreeType library and one face. measure() and draw() set the size on that shared face
// and read its single glyph slot, so two threads must not use one painter at once; each worker in
// main makes its own. It is passed by reference, as a copy would release the same handles. When no
// font opens, measuring gives 0 and drawing does nothing, so pictures still come out, without
// text.
class TextPainter {
public:
    TextPainter() {
        if (FT_Init_FreeType(&_lib) == 0) {
            // The plain face is tried only when the bold one fails; when both fail the null face
            // switches all text off.
            if (FT_New_Face(_lib, kFontBold, 0, &_face) != 0 && FT_New_Face(_lib, kFont, 0, &_face) != 0)
                _face = nullptr;
        }
    }
    ~TextPainter() {
        // The face belongs to the library, so it has to go first.
        if (_face) FT_Done_Face(_face);
        if (_lib) FT_Done_FreeType(_lib);
    }
    // Width of text at pixel size px.
    int measure(const std::string& text, int px) {
        if (!_face) return 0;
        // Set on each call, because the previous call may have left another size on the face. A
        // width of 0 means "same as the height".
        FT_Set_Pixel_Sizes(_face, 0, px);
        int w = 0;
        for (unsigned char c : text) {
            // Advances are in 1/64 pixel, hence the shift. A glyph that fails to load adds nothing
            // here and is skipped in draw() too, so the measured width matches what is drawn.
            if (FT_Load_Char(_face, c, FT_LOAD_DEFAULT) == 0) w += _face->glyph->advance.x >> 6;
        }
        return w;
    }
    // x is the pen's start and baseline the row the letters stand on, not the top of the text.
    // FreeType measures bitmap_top upwards from the baseline while picture rows run downwards, so
    // it is subtracted.
    void draw(Picture& pic, const std::string& text, int px, int x, int baseline, uint8_t r, uint8_t gr, uint8_t b) {
        if (!_face) return;
        FT_Set_Pixel_Sizes(_face, 0, px);
        int pen = x;
        for (unsigned char c : text) {
            if (FT_Load_Char(_face, c, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = _face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row) {
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    // Coverage from 0 to 255, used as the alpha of the blend. Rows are stepped by
                    // pitch, which may differ from the bitmap's width.
                    uint8_t cov = g->bitmap.buffer[row * g->bitmap.pitch + col];
                    pic.blend(pen + g->bitmap_left + static_cast<int>(col), baseline - g->bitmap_top + static_cast<int>(row),
                              r, gr, b, cov / 255.0f);
                }
            }
            pen += g->advance.x >> 6;
        }
    }
    // Lines of the label wrapped to fit width, at the largest size that fits.
    void label(Picture& pic, const std::string& text, int x0, int y0, int w, int h, bool dark) {
        // No size below 6 pixels is tried, so a smaller box cannot hold a label.
        if (!_face || w < 6 || h < 6) return;
        std::vector<std::string> words;
        std::string cur;
        for (char c : text) {
            cur += c;
            // Names may break after these signs, and the sign stays with the word before it:
            // "Big_Red-Box" becomes "Big_", "Red-", "Box".
            if (c == ' ' || c == '_' || c == '.' || c == '-') {
                words.push_back(cur);
                cur.clear();
            }
        }
        if (!cur.empty()) words.push_back(cur);
        // Starts at half the box height, at most 28, and shrinks until the text fits. A box lower
        // than 12 starts below 6, so the loop does not run and nothing is drawn.
        for (int px = std::min(h / 2, 28); px >= 6; --px) {
            std::vector<std::string> lines;
            std::string line;
            bool fits = true;
            for (auto& word : words) {
                // Greedy wrapping: a word joins the current line while the measured width allows
                // it, otherwise it opens the next line.
                std::string trial = line + word;
                if (measure(trial, px) <= w) {
                    line = trial;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line = word;
                    // A word is not broken inside, so one that is wider than the box on its own
                    // rules out this size.
                    if (measure(line, px) > w) fits = false;
                }
            }
            if (!line.empty()) lines.push_back(line);
            int lineH = px + px / 4;
            if (!fits || static_cast<int>(lines.size()) * lineH > h) continue;
            // Centres the block of lines. In a box 60 high, two lines at size 20 take 25 each, so
            // the top lies 5 below y0 and the baselines fall at y0 + 25 and y0 + 50.
            int top = y0 + (h - static_cast<int>(lines.size()) * lineH) / 2;
            for (size_t i = 0; i < lines.size(); ++i) {
                int lw = measure(lines[i], px);
                uint8_t c = dark ? 20 : 250;
                draw(pic, lines[i], px, x0 + (w - lw) / 2, top + static_cast<int>(i) * lineH + px, c, c, c);
            }
            // Sizes are tried from large to small, so the first that fits is the largest. If none
            // fits, the loop ends and the box stays without text.
            return;
        }
    }

private:
    FT_Library _lib = nullptr;
    FT_Face _face = nullptr;
};

// Turns the name's hash into a colour by way of hue, saturation and value, so that neighbouring
// names tend to look different while each name keeps its colour.
void nameColour(const std::string& name, uint8_t& r, uint8_t& g, uint8_t& b) {
    uint32_t h = hashName(name);
    // Hue comes out as 0 to just under 6, saturation as 0.45 to 0.84 and value as 0.75 to 0.99,
    // which keeps out greys and dark tones. The shifts take each of the three from a different
    // part of the hash.
    float hue = (h % 360) / 60.0f, s = 0.45f + ((h >> 9) % 40) / 100.0f, v = 0.75f + ((h >> 17) % 25) / 100.0f;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float rr = 0, gg = 0, bb = 0;
    // The whole part picks the sixth of the colour circle. A hash with h % 360 = 90 gives hue 1.5
    // and x = c / 2, so case 1 yields half red and full green, a yellow-green.
    int seg = static_cast<int>(hue);
    switch (seg) {
        case 0: rr = c; gg = x; break;
        case 1: rr = x; gg = c; break;
        case 2: gg = c; bb = x; break;
        case 3: gg = x; bb = c; break;
        case 4: rr = x; bb = c; break;
        default: rr = c; bb = x; break;
    }
    r = static_cast<uint8_t>((rr + m) * 255);
    g = static_cast<uint8_t>((gg + m) * 255);
    b = static_cast<uint8_t>((bb + m) * 255);
}

// Drops folders and the last extension: "ui/Level_1.png" is labelled "Level_1".
std::string labelText(const std::string& name) {
    std::string base = fs::path(name).stem().string();
    return base;
}

// A labelled rounded box with a transparent margin and soft alpha edge.
// `colour` "r,g,b" gives the box that colour (a colour the game means by the
// picture, such as a spray bottle's paint); empty, a colour of the name.
Picture makeBox(const std::string& name, int w, int h, TextPainter& text, const std::string& colour = "") {
    Picture pic(w, h);
    uint8_t r, g, b;
    nameColour(name, r, g, b);
    int ri, gi, bi;
    // All three numbers must be present, otherwise the name's colour stays. Values beyond 0 to 255
    // are clamped before the narrowing cast.
    if (!colour.empty() && std::sscanf(colour.c_str(), "%d,%d,%d", &ri, &gi, &bi) == 3) {
        r = static_cast<uint8_t>(std::clamp(ri, 0, 255));
        g = static_cast<uint8_t>(std::clamp(gi, 0, 255));
        b = static_cast<uint8_t>(std::clamp(bi, 0, 255));
    }
    // Both scale down with small pictures: 64x64 gets a margin of 2 and a radius of 12.8, 8x8 a
    // margin of 1 and a radius of 1.6.
    float margin = std::min(2.0f, std::min(w, h) / 8.0f);
    float radius = std::min(std::min(w, h) / 5.0f, 16.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Signed distance to the rounded rectangle inset by the margin.
            float cx = x + 0.5f, cy = y + 0.5f;
            float hx = w / 2.0f - margin, hy = h / 2.0f - margin;
            float qx = std::fabs(cx - w / 2.0f) - (hx - radius), qy = std::fabs(cy - h / 2.0f) - (hy - radius);
            // Negative inside, positive outside, in pixels. For 64x64 in the middle row, x = 0
            // gives 31.5 - 17.2 - 12.8 = 1.5, which is outside, and x = 2 gives -0.5, just inside.
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
            // Spreads the edge over one pixel: half a pixel inside is opaque, on the edge is half
            // covered, half a pixel outside is empty.
            float a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (a <= 0) continue;
            // The rim is at least 2 pixels wide and grows with the picture: 7.5 for 400x300.
            bool border = outside > -std::max(2.0f, std::min(w, h) / 40.0f);
            // Full brightness at the top, down to three quarters at the bottom.
            float shade = 1.0f - 0.25f * cy / h;
            uint8_t* p = pic.at(x, y);
            p[0] = border ? r / 2 : static_cast<uint8_t>(r * shade);
            p[1] = border ? g / 2 : static_cast<uint8_t>(g * shade);
            p[2] = border ? b / 2 : static_cast<uint8_t>(b * shade);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    // Weighted brightness of the box colour from 0 to 255; above 140 the box counts as light and
    // gets dark text.
    bool dark = (r * 299 + g * 587 + b * 114) / 1000 > 140;
    // Keeps the label clear of the rim and the round corners: 2 + 4.27 + 2 becomes 8 for 64x64,
    // leaving 48x48 for the text.
    int pad = static_cast<int>(margin + radius / 3 + 2);
    text.label(pic, labelText(name), pad, pad, w - 2 * pad, h - 2 * pad, dark);
    return pic;
}

// Text alone, dark with a light rim and as large as the picture holds, on a
// transparent ground: a digit or a sign laid on another picture (a key of a
// dial pad).
Picture makeGlyph(const std::string& textToShow, int w, int h, TextPainter& text) {
    Picture pic(w, h);
    // Tries sizes from four fifths of the height downwards and stops at the first whose width
    // fits. If even size 6 is too wide, the picture stays empty.
    for (int px = h * 4 / 5; px >= 6; --px) {
        const int tw = text.measure(textToShow, px);
        if (tw > w) continue;
        // Takes the letters to be seven tenths of the size tall. With h = 100 and px = 80 the
        // baseline is (100 + 56) / 2 = 78, so the text spans about 22 to 78, centred. The rim is
        // then 80 / 14 = 5 pixels wide.
        const int x = (w - tw) / 2, base = (h + px * 7 / 10) / 2, ring = std::max(1, px / 14);
        // A light rim first, so the text reads on dark and light ground alike.
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if (dx || dy) text.draw(pic, textToShow, px, x + dx, base + dy, 250, 250, 250);
        // Has to follow the rim, whose shifted copies also cover the letters' own area.
        text.draw(pic, textToShow, px, x, base, 20, 20, 20);
        break;
    }
    return pic;
}

// A see-through panel: a thick border with the name along the top, for
// overlays drawn above the pictures they frame. With a border width given
// the name is written inside the border, so nothing covers the window.
Picture makeFrame(const std::string& name, int w, int h, int border, TextPainter& text) {
    Picture pic(w, h);
    uint8_t r, g, b;
    nameColour(name, r, g, b);
    // With no border given, the thickness is a thirtieth of the shorter side but at least 4:
    // 600x300 gets 10.
    int t = border > 0 ? border : std::max(4, std::min(w, h) / 30);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool edge = x < t || y < t || x >= w - t || y >= h - t;
            // Inner pixels keep the zero fill from the constructor, and that is the see-through
            // window.
            if (!edge) continue;
            uint8_t* p = pic.at(x, y);
            p[0] = r; p[1] = g; p[2] = b; p[3] = 230;
        }
    }
    // label() needs a box at least 12 high, so a given border narrower than 14 carries no name.
    // Without a given border the text box is up to four times the border's thickness and reaches
    // into the window.
    if (border > 0)
        text.label(pic, labelText(name), t * 2, 1, w / 2, std::max(1, t - 2), true);
    else
        text.label(pic, labelText(name), t * 2, t, w / 2, std::max(12, t * 4), true);
    return pic;
}

// A full-window gradient with the name in a corner.
Picture makeBackground(const std::string& name, int w, int h, TextPainter& text) {
    Picture pic(w, h);
    uint8_t r, g, b;
    nameColour(name, r, g, b);
    for (int y = 0; y < h; ++y) {
        float t = static_cast<float>(y) / h;
        for (int x = 0; x < w; ++x) {
            float u = static_cast<float>(x) / w;
            uint8_t* p = pic.at(x, y);
            // Red and green brighten towards the bottom while blue fades, and red and blue gain a
            // little towards the right. The sums can pass 255, so they are capped before the cast.
            p[0] = static_cast<uint8_t>(std::min(255.0f, r * (0.55f + 0.45f * t) + 30 * u));
            p[1] = static_cast<uint8_t>(std::min(255.0f, g * (0.55f + 0.45f * t)));
            p[2] = static_cast<uint8_t>(std::min(255.0f, b * (0.6f + 0.4f * (1 - t)) + 20 * u));
            p[3] = 255;
        }
    }
    // Light text in a strip 48 high that ends 12 pixels above the bottom edge.
    text.label(pic, labelText(name), 12, h - 60, w / 2, 48, false);
    return pic;
}

// Black with a transparent round hole: the iris mask.
Picture makeIris(int w, int h, float rad) {
    Picture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float d = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f);
            // The hole's edge is one pixel soft: with rad = 40, a distance of 39.5 is clear, 40
            // half covered and 40.5 fully black.
            float a = std::clamp(d - rad + 0.5f, 0.0f, 1.0f);
            uint8_t* p = pic.at(x, y);
            p[0] = p[1] = p[2] = 0;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return pic;
}

// A colouring picture: an oval split into a core and a ring of sectors by
// black lines 4 units thick, white inside, transparent outside. No edge is
// smoothed, so every pixel is either line (black), area (white) or outside.
Picture makeLineArt(const std::string& name, int w, int h) {
    Picture pic(w, h);
    int layout = 0;
    std::string stem = fs::path(name).stem().string();
    // The last run of digits in the stem counts, wherever it stands: "A13.png" gives 13 and
    // "Pic2_A.png" gives 2. A name without digits keeps layout 0.
    size_t end = stem.find_last_of("0123456789");
    if (end != std::string::npos) {
        size_t begin = stem.find_last_not_of("0123456789", end);
        // For "A13", end is 2 and begin is 0, so two characters from index 1 are read. When the
        // stem starts with the digits, begin is npos and end - begin wraps around to end + 1,
        // which is again the right length.
        layout = std::atoi(stem.substr(begin == std::string::npos ? 0 : begin + 1, end - begin).c_str());
    }
    // Gives 3 to 6 sectors. Together with the split core there are four different drawings, so
    // layout 5 looks like layout 1. Layout 3 has 6 ring sectors and a core in two halves.
    const int sectors = 3 + layout % 4;
    const bool splitCore = layout % 2 == 1;
    const float pi = 3.14159265f, line = 4.0f;
    const float cx = w / 2.0f, cy = h / 2.0f, rx = w / 2.0f - 3, ry = h / 2.0f - 3;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Measured in units of the oval's half axes: 1 on the outer oval and 0.5 on the core's
            // outline, whatever the picture's proportions.
            float r = std::hypot(dx / rx, dy / ry);
            if (r > 1.0f) continue;
            // Distances in picture units to the outer oval, the core's oval
            // and the nearest spoke (spokes run only through the ring).
            float scale = std::min(rx, ry);
            // The outer line lies wholly inside the oval, so its full width is tested; the core's
            // outline has half its width on either side.
            bool edge = (1.0f - r) * scale < line || std::fabs(r - 0.5f) * scale < line / 2;
            if (!edge && r > 0.5f) {
                float ang = std::atan2(dy, dx) + pi;  // 0 to 2 pi
                float step = 2 * pi / sectors;
                // The angle past the last spoke. With 3 sectors a spoke stands every 120 degrees,
                // so at 115 the next spoke is nearer, 5 degrees away. Multiplying by the distance
                // from the centre turns that into pixels and keeps spokes equally thick along
                // their length.
                float off = std::fmod(ang, step);
                float nearest = std::min(off, step - off);
                edge = nearest * std::hypot(dx, dy) < line / 2;
            }
            // One level line through the middle of the core, for odd layouts.
            if (!edge && splitCore && r < 0.5f) edge = std::fabs(dy) < line / 2;
            uint8_t* p = pic.at(x, y);
            uint8_t v = edge ? 0 : 255;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return pic;
}

// A small soft star for particles.
Picture makeStar(int s) {
    Picture pic(s, s);
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            // Maps pixel centres to -1 to 1 on both axes, so the shape is the same at every size.
            float dx = (x + 0.5f) / s * 2 - 1, dy = (y + 0.5f) / s * 2 - 1;
            float ang = std::atan2(dy, dx), d = std::hypot(dx, dy);
            // The star's reach in this direction, from 0.45 between the points to 0.95 at their
            // tips. The cosine's absolute value peaks five times a turn, which makes five points,
            // and the high power narrows them.
            float lim = 0.45f + 0.5f * std::pow(std::fabs(std::cos(ang * 2.5f)), 6.0f);
            // Fades out over 3 / s units, which is one and a half pixels at any size.
            float a = std::clamp((lim - d) * s / 3, 0.0f, 1.0f);
            uint8_t* p = pic.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return pic;
}

// ---------------------------------------------------------------- skeletons

struct SlotSpec {
    std::string name;
    // The size of a slot listed by name alone, without ":WxH"; such a slot also sits at the
    // origin.
    int w = 64, h = 64;
    float x = 0, y = 0;    // where the picture is drawn
    float bx = 0, by = 0;  // where its bone is (the picture's place unless given)
};

// Makes a JSON string of a name, escaping quotes and backslashes. Each slot, bone and animation
// name in the skeleton json passes through here.
std::string jsonQuote(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o + "\"";
}

// Builds three matching files from one entry: the page picture, the atlas naming its regions and
// the json. Each slot gets a bone, a slot and an attachment of the same name, and the atlas region
// uses it too, since that name is what links them. Options are parsed before anything is written,
// so a malformed pose leaves no output behind. The target folder must exist.
bool writeSkeleton(const fs::path& dir, const Asset& a, TextPainter& text, std::string& err) {
    int W = 300, H = 400;
    parseSize(option(a, "size", "300x400"), W, H);
    std::vector<SlotSpec> slots;
    std::string slotOpt = option(a, "slots");
    if (slotOpt.empty()) {
        // Without slots, one picture of the full size stands in for the figure. Its centre is half
        // the height above the root, so its lower edge rests on the origin.
        slots.push_back({"body", W, H, 0, H / 2.0f, 0, H / 2.0f});
    } else {
        for (auto& part : split(slotOpt, ';')) {
            if (part.empty()) continue;
            SlotSpec s;
            // A part such as "arm:40x80@10,20>5,0" is a 40x80 picture at (10, 20) on a bone at (5,
            // 0). Each scan stops at the first sign it does not know, so the place is read up to
            // the ">".
            size_t colon = part.find(':');
            s.name = part.substr(0, colon);
            if (colon != std::string::npos) {
                std::string rest = part.substr(colon + 1);
                size_t at = rest.find('@');
                parseSize(rest.substr(0, at), s.w, s.h);
                if (at != std::string::npos) std::sscanf(rest.c_str() + at + 1, "%f,%f", &s.x, &s.y);
                // By default the bone sits at the picture's own place; it has to be set before ">"
                // is looked for, which overrides it.
                s.bx = s.x;
                s.by = s.y;
                size_t bone = rest.find('>');
                if (bone != std::string::npos) std::sscanf(rest.c_str() + bone + 1, "%f,%f", &s.bx, &s.by);
            }
            slots.push_back(s);
        }
    }
    std::vector<std::pair<std::string, float>> anims;
    for (auto& part : split(option(a, "anims", "Idle:1"), ',')) {
        if (part.empty()) continue;
        size_t colon = part.find(':');
        // A duration that is absent, zero or negative becomes 1 second, so the keys written below
        // always run forwards in time.
        float d = colon == std::string::npos ? 1.0f : std::strtof(part.c_str() + colon + 1, nullptr);
        anims.push_back({part.substr(0, colon), d > 0 ? d : 1.0f});
    }

    // Poses: animation name -> bones held away from their places.
    std::map<std::string, std::vector<std::pair<std::string, std::pair<float, float>>>> poses;
    for (auto& part : split(option(a, "poses"), ';')) {
        size_t colon = part.find(':');
        if (part.empty() || colon == std::string::npos) continue;
        // "Sit:hip@0,-40+leg@10,5" holds two bones during Sit. An animation listed in several
        // parts gathers the bones of them all.
        for (auto& held : split(part.substr(colon + 1), '+')) {
            size_t at = held.find('@');
            float dx = 0, dy = 0;
            if (at == std::string::npos || std::sscanf(held.c_str() + at + 1, "%f,%f", &dx, &dy) != 2) {
                err = "pose " + part + " needs bone@dx,dy";
                return false;
            }
            poses[trim(part.substr(0, colon))].push_back({trim(held.substr(0, at)), {dx, dy}});
        }
    }

    // Shelf-pack the slot pictures into one page.
    int pageW = 64;
    // At least the widest slot plus 2, so any slot fits on an empty shelf and the wrap below
    // cannot repeat for the same slot.
    for (auto& s : slots) pageW = std::max(pageW, s.w + 2);
    pageW = std::max(pageW, 256);
    int px = 0, py = 0, shelf = 0;
    std::vector<std::pair<int, int>> pos;
    for (auto& s : slots) {
        // Fills shelves from left to right and opens a new one below the tallest picture of the
        // last. On a page 256 wide, slots of 100x50, 100x80 and 100x20 land at (0,0), (101,0) and
        // (0,81). The spare pixel between them keeps linear filtering from mixing in a neighbour.
        if (px + s.w + 1 > pageW) {
            px = 0;
            py += shelf + 1;
            shelf = 0;
        }
        pos.push_back({px, py});
        px += s.w + 1;
        shelf = std::max(shelf, s.h);
    }
    int pageH = py + shelf + 1;
    Picture page(pageW, pageH);
    for (size_t i = 0; i < slots.size(); ++i) {
        // The colour comes from the slot's name alone, so a slot called "head" looks the same in
        // every skeleton. Rows are copied, not blended, which carries the soft edges over
        // unchanged.
        Picture box = makeBox(slots[i].name, slots[i].w, slots[i].h, text);
        for (int y = 0; y < box.h; ++y)
            std::memcpy(page.at(pos[i].first, pos[i].second + y), box.at(0, y), static_cast<size_t>(box.w) * 4);
    }
    // A skeleton is listed without an extension; the three extensions are added here.
    std::string base = a.name;
    if (!writePng(dir / (base + ".png"), page)) {
        err = "cannot write page";
        return false;
    }

    std::ofstream atlas(dir / (base + ".atlas"));
    // The blank line opens a page in the atlas text format, and the page's file name follows it.
    atlas << "\n" << base << ".png\nsize: " << pageW << "," << pageH
          << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (size_t i = 0; i < slots.size(); ++i) {
        // Nothing is trimmed from the pictures, so "orig" equals "size" and the offset is zero.
        // The place is counted from the page's top left corner, as in pos.
        atlas << slots[i].name << "\n  rotate: false\n  xy: " << pos[i].first << ", " << pos[i].second
              << "\n  size: " << slots[i].w << ", " << slots[i].h << "\n  orig: " << slots[i].w << ", "
              << slots[i].h << "\n  offset: 0, 0\n  index: -1\n";
    }

    std::ostringstream js;
    // The stream must go back to decimal after the hash, or the width and all integers after it
    // would be written in hex.
    js << "{\"skeleton\":{\"hash\":\"" << std::hex << hashName(base) << std::dec
       << "\",\"spine\":\"3.6.53\",\"width\":" << W << ",\"height\":" << H << "},\n\"bones\":[{\"name\":\"root\"}";
    for (auto& s : slots)
        js << ",\n{\"name\":" << jsonQuote(s.name) << ",\"parent\":\"root\",\"x\":" << s.bx << ",\"y\":" << s.by << "}";
    // Spine draws slots in list order, so slots named earlier in the manifest lie behind later
    // ones.
    js << "],\n\"slots\":[";
    for (size_t i = 0; i < slots.size(); ++i)
        js << (i ? ",\n" : "") << "{\"name\":" << jsonQuote(slots[i].name) << ",\"bone\":" << jsonQuote(slots[i].name)
           << ",\"attachment\":" << jsonQuote(slots[i].name) << "}";
    js << "],\n\"skins\":{\"default\":{";
    // Attachment places are relative to their bone, so the bone's place is taken off: a picture at
    // (10, 20) on a bone at (5, 0) is stored at (5, 20).
    for (size_t i = 0; i < slots.size(); ++i)
        js << (i ? ",\n" : "") << jsonQuote(slots[i].name) << ":{" << jsonQuote(slots[i].name)
           << ":{\"x\":" << slots[i].x - slots[i].bx << ",\"y\":" << slots[i].y - slots[i].by
           << ",\"width\":" << slots[i].w << ",\"height\":" << slots[i].h << "}}";
    js << "}},\n\"animations\":{";
    for (size_t i = 0; i < anims.size(); ++i) {
        const auto& [name, d] = anims[i];
        uint32_t hsh = hashName(name);
        // The swing is 3 to 7 degrees and the lift 4 to 11 units, both taken from the animation's
        // name, so "Idle" moves alike in every skeleton and can be told from other animations.
        float angle = 3.0f + hsh % 5;
        float lift = 4.0f + (hsh >> 8) % 8;
        // Timelines by bone: the root bobs, the first four slots sway, posed
        // bones hold their offsets for the whole animation.
        std::vector<std::pair<std::string, std::string>> bones;
        // Finds the text collected for a bone, or adds an empty one, keeping the order of first
        // use. The reference holds only until the next call, because adding a bone may move the
        // vector's contents.
        auto timelines = [&bones](const std::string& bone) -> std::string& {
            for (auto& b : bones)
                if (b.first == bone) return b.second;
            bones.push_back({bone, ""});
            return bones.back().second;
        };
        std::ostringstream tl;
        // The first and last key are equal here and in the sway below, so a looping animation does
        // not jump.
        tl << "\"translate\":[{\"time\":0,\"x\":0,\"y\":0},{\"time\":" << d / 2 << ",\"x\":0,\"y\":" << lift
           << "},{\"time\":" << d << ",\"x\":0,\"y\":0}]";
        timelines("root") = tl.str();
        for (size_t k = 0; k < slots.size() && k < 4; ++k) {
            // Neighbouring slots swing in opposite directions.
            float sign = (k % 2) ? -1.0f : 1.0f;
            std::ostringstream r;
            r << "\"rotate\":[{\"time\":0,\"angle\":0},{\"time\":" << d / 2 << ",\"angle\":" << sign * angle
              << "},{\"time\":" << d << ",\"angle\":0}]";
            timelines(slots[k].name) = r.str();
        }
        // Looking up an animation without poses adds an empty list, and the loop then does
        // nothing. Offsets are relative to the set-up pose, and two equal keys at 0 and d hold the
        // bone still between them.
        for (auto& [bone, off] : poses[name]) {
            std::ostringstream t;
            t << "\"translate\":[{\"time\":0,\"x\":" << off.first << ",\"y\":" << off.second << "},{\"time\":" << d
              << ",\"x\":" << off.first << ",\"y\":" << off.second << "}]";
            std::string& line = timelines(bone);
            // A bone that already sways gets its translate after the rotate, joined by a comma; a
            // bone outside the first four slots has only the translate.
            line += (line.empty() ? "" : ",") + t.str();
        }
        js << (i ? ",\n" : "") << jsonQuote(name) << ":{\"bones\":{";
        for (size_t b = 0; b < bones.size(); ++b)
            js << (b ? "," : "") << jsonQuote(bones[b].first) << ":{" << bones[b].second << "}";
        js << "}}";
    }
    js << "}}\n";
    std::ofstream(dir / (base + ".json")) << js.str();
    return true;
}

// ---------------------------------------------------------------- particles

bool writeParticle(const fs::path& dir, const Asset& a) {
    // "endless" is the only flag looked at; an entry without it is a burst. The flag changes the
    // duration, the lifespan and the default particle count.
    bool endless = hasFlag(a, "endless");
    int count = std::atoi(option(a, "count", endless ? "60" : "80").c_str());
    float r = 1, g = 0.85f, b = 0.3f;
    std::string col = option(a, "color");
    if (!col.empty()) {
        int ri, gi, bi;
        // Manifest colours run from 0 to 255 and the plist wants fractions, so 255,128,0 becomes
        // about 1, 0.5, 0. Unless three numbers are read, the warm yellow above stays.
        if (std::sscanf(col.c_str(), "%d,%d,%d", &ri, &gi, &bi) == 3) {
            r = ri / 255.0f;
            g = gi / 255.0f;
            b = bi / 255.0f;
        }
    }
    // The sorted map gives the same key order on each run. Start and finish colour are equal, so
    // particles vary a little at birth and then fade by alpha from 1 to 0.
    std::map<std::string, std::string> reals = {
        {"angle", "90"}, {"angleVariance", "180"}, {"duration", endless ? "-1" : "0.3"},
        {"emitterType", "0"}, {"finishColorAlpha", "0"}, {"finishColorRed", std::to_string(r)},
        {"finishColorGreen", std::to_string(g)}, {"finishColorBlue", std::to_string(b)},
        {"finishColorVarianceAlpha", "0"}, {"finishColorVarianceRed", "0"}, {"finishColorVarianceGreen", "0"},
        {"finishColorVarianceBlue", "0"}, {"finishParticleSize", "8"}, {"finishParticleSizeVariance", "4"},
        {"gravityx", "0"}, {"gravityy", "-300"}, {"maxParticles", std::to_string(count)},
        {"maxRadius", "0"}, {"maxRadiusVariance", "0"}, {"minRadius", "0"}, {"minRadiusVariance", "0"},
        {"particleLifespan", endless ? "1.2" : "0.9"}, {"particleLifespanVariance", "0.3"},
        {"radialAccelVariance", "0"}, {"radialAcceleration", "0"}, {"rotatePerSecond", "0"},
        {"rotatePerSecondVariance", "0"}, {"rotationEnd", "180"}, {"rotationEndVariance", "90"},
        {"rotationStart", "0"}, {"rotationStartVariance", "90"}, {"sourcePositionVariancex", "20"},
        {"sourcePositionVariancey", "20"}, {"sourcePositionx", "0"}, {"sourcePositiony", "0"},
        {"speed", "260"}, {"speedVariance", "80"}, {"startColorAlpha", "1"}, {"startColorRed", std::to_string(r)},
        {"startColorGreen", std::to_string(g)}, {"startColorBlue", std::to_string(b)},
        {"startColorVarianceAlpha", "0"}, {"startColorVarianceRed", "0.1"}, {"startColorVarianceGreen", "0.1"},
        {"startColorVarianceBlue", "0.1"}, {"startParticleSize", "28"}, {"startParticleSizeVariance", "10"},
        {"tangentialAccelVariance", "0"}, {"tangentialAcceleration", "0"}};
    std::ostringstream p;
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    p << "\t<key>blendFuncDestination</key>\n\t<integer>1</integer>\n";
    p << "\t<key>blendFuncSource</key>\n\t<integer>770</integer>\n";
    for (auto& [k, v] : reals) p << "\t<key>" << k << "</key>\n\t<real>" << v << "</real>\n";
    // Refers to the one star picture that main writes into ZUV/ before the workers start.
    p << "\t<key>textureFileName</key>\n\t<string>particle_star.png</string>\n";
    p << "</dict>\n</plist>\n";
    std::ofstream(dir / a.name) << p.str();
    return true;
}

// ---------------------------------------------------------------- sounds

bool haveTool(const char* tool) {
    // An unset PATH falls back to the usual two folders; empty entries are skipped.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    for (auto& d : split(path, ':')) {
        if (!d.empty() && access((fs::path(d) / tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Runs a tool with an argument vector (no shell), output discarded.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the call. The closing null is how the child
    // finds the end of the list.
    for (auto& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These opens happen in the child only, on its standard output and error; this process keeps
    // its own streams.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Looks the tool up in PATH and returns an error number directly instead of setting errno.
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    // Waits for this child by its id, so parallel workers do not collect each other's tools. The
    // tool's output file is ready to use once this returns.
    if (waitpid(pid, &status, 0) < 0) return false;
    // A tool ended by a signal counts as failed, as does any exit code but 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes one channel of 16-bit PCM. Numbers go out in the host's byte order, and WAV wants
// little-endian, so this relies on a little-endian machine.
void writeWav(const fs::path& path, const std::vector<int16_t>& samples, int rate) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. A tone of 0.25 seconds at 22050 has 5512 samples, so 11024 data
    // bytes and 11060 here.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // The format chunk in its fixed order: its length, PCM, one channel, the sample rate, bytes
    // per second, bytes per sample frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

std::vector<int16_t> tone(const std::string& name, float seconds, bool music, int rate) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    uint32_t h = hashName(name);
    // One of twelve pitches from 330 to 770, picked by the name, so different sounds can mostly be
    // told apart by ear.
    float base = 330.0f + (h % 12) * 40.0f;
    const float notes[4] = {1.0f, 1.25f, 1.5f, 2.0f};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Music steps through the four notes, four a second and an octave lower, so the pattern
        // repeats each second. Other sounds have a factor that climbs from 1 to 1.3, a rising
        // chirp.
        float f = music ? base * notes[static_cast<int>(t * 4) % 4] / 2 : base * (1 + 0.3f * t / seconds);
        // Fades in over 5 milliseconds and out over the last 100, as an abrupt start or end would
        // click. Music stays at a constant quarter of the level.
        float env = music ? 0.25f : std::min(1.0f, (seconds - t) * 10) * std::min(1.0f, t * 200);
        s[i] = static_cast<int16_t>(std::sin(2 * 3.14159265f * f * t) * 9000 * env);
    }
    return s;
}

// Makes a temporary WAV first, spoken or as a tone, then encodes it or, without tools, moves it
// into place. The folder must exist.
bool writeSound(const fs::path& dir, const Asset& a, bool tools) {
    fs::path out = dir / a.name;
    // Built from the asset's own name, so workers making different sounds do not share a temporary
    // file.
    fs::path tmp = fs::path(out.string() + ".tmp.wav");
    bool ok = false;
    if (a.kind == "voice" && tools) {
        // The words come from the first option, or else from the file's name: "good_job.mp3" is
        // spoken as "good job".
        std::string text = a.opts.empty() ? fs::path(a.name).stem().string() : a.opts[0];
        for (auto& c : text)
            if (c == '_') c = ' ';
        ok = run({"espeak-ng", "-s", "150", "-p", "70", "-w", tmp.string(), text});
    }
    // Also reached when the speech tool was run and failed, so the line still gets a tone.
    if (!ok) {
        bool music = a.kind == "music";
        writeWav(tmp, tone(a.name, music ? 4.0f : (a.kind == "voice" ? 0.8f : 0.25f), music, 22050), 22050);
    }
    if (tools) {
        // From here ok means the encoder's result alone. The temporary file goes either way.
        ok = run({"lame", "--quiet", "-b", "64", tmp.string(), out.string()});
        fs::remove(tmp);
        return ok;
    }
    // Without an encoder the sound is kept as WAV data under its name.
    fs::rename(tmp, out);
    return true;
}

// ---------------------------------------------------------------- main

struct Continuation {
    // Matched literally against the names of skeleton entries after their expansion; a {A..B}
    // range on a "+" line is not expanded.
    std::string name;
    std::vector<std::string> opts;
    std::string source;
};

// One named item of a skeleton option ("name:value" separated by `sep`),
// with the line it came from.
struct NamedItem {
    std::string name, value, source;
};

// Adds the items of one list to those gathered so far. New names go to the end, an exact repeat is
// dropped, and a different value is reported with both places. The first value is then kept and
// the loop goes on, so one run shows every conflict. ok is only ever cleared, so earlier errors
// survive.
void mergeItems(std::vector<NamedItem>& into, const std::string& list, char sep, const std::string& source,
                const char* what, const std::string& entry, bool& ok) {
    for (auto& part : split(list, sep)) {
        if (part.empty()) continue;
        size_t colon = part.find(':');
        // Splits at the first colon, so "arm:40x80@1,2" is named "arm". Values are compared as
        // text: "Idle:1" and "Idle:1.0" are a conflict.
        NamedItem item{trim(part.substr(0, colon)), colon == std::string::npos ? "" : trim(part.substr(colon + 1)),
                       source};
        auto it = std::find_if(into.begin(), into.end(), [&](const NamedItem& i) { return i.name == item.name; });
        if (it == into.end()) {
            into.push_back(item);
        } else if (it->value != item.value) {
            std::fprintf(stderr, "packgen: %s: %s %s of %s is %s here but %s at %s\n", source.c_str(), what,
                         item.name.c_str(), entry.c_str(), item.value.c_str(), it->value.c_str(), it->source.c_str());
            ok = false;
        }
    }
}

// Writes the items back in the form that mergeItems and writeSkeleton read; an item without a
// value is its bare name.
std::string joinItems(const std::vector<NamedItem>& items, char sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? std::string(1, sep) : "") + items[i].name + (items[i].value.empty() ? "" : ":" + items[i].value);
    return out;
}

// Attaches the continuation lines to their skeleton entries.
void attachContinuations(std::vector<Asset>& assets, const std::vector<Continuation>& more, bool& ok) {
    for (auto& a : assets) {
        if (a.kind != "skeleton") continue;
        std::vector<const Continuation*> mine;
        for (auto& c : more)
            if (c.name == a.name) mine.push_back(&c);
        // Entries without continuations keep their options exactly as written.
        if (mine.empty()) continue;
        std::vector<NamedItem> slots, anims, poses;
        // The entry's own lists go in first. That puts its items ahead of the continuations' and
        // makes its line the one quoted as the earlier place in a conflict.
        mergeItems(slots, option(a, "slots"), ';', a.source, "slot", a.name, ok);
        mergeItems(anims, option(a, "anims"), ',', a.source, "animation", a.name, ok);
        mergeItems(poses, option(a, "poses"), ';', a.source, "pose", a.name, ok);
        for (const Continuation* c : mine) {
            for (auto& o : c->opts) {
                if (o.rfind("slots=", 0) == 0)
                    mergeItems(slots, o.substr(6), ';', c->source, "slot", a.name, ok);
                else if (o.rfind("anims=", 0) == 0)
                    mergeItems(anims, o.substr(6), ',', c->source, "animation", a.name, ok);
                else if (o.rfind("poses=", 0) == 0)
                    mergeItems(poses, o.substr(6), ';', c->source, "pose", a.name, ok);
            }
        }
        // Keeps the other options in order and puts one merged list of each sort at the end, since
        // option() would only see the first of several.
        std::vector<std::string> opts;
        for (auto& o : a.opts)
            if (o.rfind("slots=", 0) != 0 && o.rfind("anims=", 0) != 0 && o.rfind("poses=", 0) != 0) opts.push_back(o);
        // An empty list is left out, so that writeSkeleton's defaults still apply. Once a
        // continuation names a slot, the default "body" is gone.
        if (!slots.empty()) opts.push_back("slots=" + joinItems(slots, ';'));
        if (!anims.empty()) opts.push_back("anims=" + joinItems(anims, ','));
        if (!poses.empty()) opts.push_back("poses=" + joinItems(poses, ';'));
        a.opts = opts;
    }
    // A second pass over the lines, for those that matched no skeleton.
    for (auto& c : more) {
        bool found = std::any_of(assets.begin(), assets.end(),
                                 [&](const Asset& a) { return a.kind == "skeleton" && a.name == c.name; });
        if (!found) {
            std::fprintf(stderr, "packgen: %s: no skeleton entry named %s to continue\n", c.source.c_str(),
                         c.name.c_str());
            ok = false;
        }
    }
}

// Reads all .txt lists of the folder into one flat list. A bad line clears ok and is skipped, so
// that one run reports them all; the caller must check ok before using the result. The folder has
// to exist, as the iterator throws otherwise.
std::vector<Asset> readManifest(const fs::path& dir, bool& ok) {
    std::vector<Asset> out;
    std::vector<Continuation> more;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    // A directory is listed in no fixed order, and the order of files decides the order of merged
    // slots.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::ifstream in(f);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::string t = trim(line);
            if (t.empty() || t[0] == '#') continue;
            const std::string where = f.filename().string() + ":" + std::to_string(n);
            if (t[0] == '+') {
                auto parts = split(t.substr(1), '|');
                // Needs a name and at least one option, and each option must be one of the three
                // lists. "good" in the loop's condition stops it at the first wrong one.
                bool good = parts.size() >= 2 && !parts[0].empty();
                for (size_t k = 1; good && k < parts.size(); ++k)
                    good = parts[k].rfind("slots=", 0) == 0 || parts[k].rfind("anims=", 0) == 0 ||
                           parts[k].rfind("poses=", 0) == 0;
                if (!good) {
                    std::fprintf(stderr, "packgen: %s: expected '+ name | slots=... | anims=... | poses=...'\n",
                                 where.c_str());
                    ok = false;
                    continue;
                }
                more.push_back({parts[0], {parts.begin() + 1, parts.end()}, where});
                continue;
            }
            auto parts = split(t, '|');
            // Only the shape is checked here; an unknown kind is reported by the worker that meets
            // it.
            if (parts.size() < 2 || parts[0].empty()) {
                std::fprintf(stderr, "packgen: %s:%d: expected 'name | kind'\n", f.c_str(), n);
                ok = false;
                continue;
            }
            for (auto& name : expand(parts[0])) {
                Asset a;
                a.name = name;
                a.kind = parts[1];
                a.opts.assign(parts.begin() + 2, parts.end());
                a.source = where;
                out.push_back(a);
            }
        }
    }
    // Has to wait for the last file, because a continuation may be read before its entry.
    attachContinuations(out, more, ok);
    return out;
}

// Reads a PNG as 8-bit RGBA. The loop and the caller's variables stay out
// of the function that calls setjmp, so that a libpng error's longjmp
// cannot leave any of them clobbered.
bool readPng(const fs::path& path, int& w, int& h, std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These four bring palettes, low bit depths, 16-bit samples, grey pictures and pictures
    // without alpha to the same four bytes per pixel, which the buffer size below counts on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Must come after the transformations are set and before the rows are read, so that libpng
    // applies them to the row layout.
    png_read_update_info(png, info);
    const int pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    std::vector<uint8_t> pixels(static_cast<size_t>(pw) * ph * 4);
    std::vector<png_bytep> rows(ph);
    for (int y = 0; y < ph; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * pw * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    // The outputs change only on success; on failure the caller's values stay.
    w = pw;
    h = ph;
    data = std::move(pixels);
    return true;
}

// Lays out the pictures found below root in path order, twelve to a row, each with its name
// underneath. main passes OUT/ZUV, so pictures flagged "root" are not on the sheet.
bool contactSheet(const fs::path& root, const fs::path& out, TextPainter& text) {
    std::vector<fs::path> pics;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".png") pics.push_back(e.path());
    std::sort(pics.begin(), pics.end());
    const int cell = 128, cols = 12, labelH = 20;
    // Rounds up: 25 pictures take (25 + 11) / 12 = 3 rows. The next line asks for one row at
    // least, since a PNG cannot have zero height.
    int rows = static_cast<int>((pics.size() + cols - 1) / cols);
    Picture sheet(cols * cell, std::max(1, rows) * (cell + labelH));
    // Sets alpha along with the colours, which makes the ground opaque white.
    for (auto& px : sheet.rgba) px = 255;
    for (size_t i = 0; i < pics.size(); ++i) {
        int w = 0, h = 0;
        std::vector<uint8_t> data;
        // A picture that cannot be read leaves its cell blank, and the others keep their places.
        if (!readPng(pics[i], w, h, data)) continue;
        int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + labelH);
        // Shrinks to fit 124 pixels and does not enlarge. A 256x128 picture gets a scale of 0.484
        // and becomes 124x62, with 31 rows left free above and below.
        float s = std::min(1.0f, static_cast<float>(cell - 4) / std::max(w, h));
        int dw = std::max(1, static_cast<int>(w * s)), dh = std::max(1, static_cast<int>(h * s));
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                // Takes the nearest source pixel without averaging, which is enough for a preview.
                const uint8_t* p = &data[(static_cast<size_t>(y / s) * w + static_cast<size_t>(x / s)) * 4];
                sheet.blend(cx + 2 + x + (cell - 4 - dw) / 2, cy + 2 + y + (cell - 4 - dh) / 2, p[0], p[1], p[2], p[3] / 255.0f);
            }
        }
        std::string name = fs::relative(pics[i], root).string();
        // Names are cut to 22 characters to limit how far they run into the next cell; the
        // baseline lies in the 20-pixel strip under the picture.
        text.draw(sheet, name.substr(0, 22), 10, cx + 2, cy + cell + 13, 0, 0, 0);
    }
    return writePng(out, sheet);
}

}  // namespace

// Exit codes: 2 for wrong arguments, 1 when the manifest is refused or an output fails, 0 on
// success.
int main(int argc, char** argv) {
    fs::path manifest, outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that comes last without its value falls through to the usage message.
        if (a == "--manifest" && i + 1 < argc) manifest = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--contact-sheet" && i + 1 < argc) sheet = argv[++i];
        else {
            std::fprintf(stderr, "usage: packgen --manifest DIR --out DIR [--contact-sheet FILE]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "packgen: --out is required\n");
        return 2;
    }
    // Used for the contact sheet only; the workers have painters of their own.
    TextPainter text;
    fs::path zuv = outDir / "ZUV";
    // The manifest is optional, so a contact sheet can be made from a pack that is already on
    // disk.
    if (!manifest.empty()) {
        bool ok = true;
        auto assets = readManifest(manifest, ok);
        // One line per file: two lines naming the same file would have two
        // workers writing it at once.
        std::map<std::string, std::string> seen;
        for (const auto& a : assets) {
            // The path relative to OUT, so that a "root" asset named "ZUV/a.png" is seen to clash
            // with an ordinary "a.png".
            std::string key = (hasFlag(a, "root") ? "" : "ZUV/") + a.name;
            // emplace leaves an existing entry alone, so it points at the first line that named
            // the file.
            auto [it, fresh] = seen.emplace(key, a.source);
            if (!fresh) {
                std::fprintf(stderr, "packgen: %s: %s is already listed at %s\n", a.source.c_str(), a.name.c_str(),
                             it->second.c_str());
                ok = false;
            }
        }
        // Stops before anything is written, with all problems of the lists printed already.
        if (!ok) return 1;
        fs::create_directories(zuv);
        // Both or neither: with only one of them present every sound is a tone kept as WAV data.
        bool tools = haveTool("espeak-ng") && haveTool("lame");
        if (!tools) std::fprintf(stderr, "packgen: espeak-ng or lame not found; writing tones for all sounds\n");
        writePng(zuv / "particle_star.png", makeStar(32));
        // Hands out the work: each increment returns a different index, so every asset goes to
        // exactly one worker without a lock.
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex errMutex;
        // Captures the locals of this block by reference, so the threads must be joined before the
        // block ends.
        auto worker = [&]() {
            TextPainter localText;
            // A failed asset is reported and the loop goes on, so one run shows all failures.
            for (size_t i = next++; i < assets.size(); i = next++) {
                const Asset& a = assets[i];
                // Assets flagged "root" ship with the app itself rather than in the
                // expansion folder: the splash picture shows before the mount.
                fs::path dir = hasFlag(a, "root") ? outDir : zuv;
                fs::path target = dir / a.name;
                fs::create_directories(target.parent_path());
                bool ok2 = true;
                std::string err;
                int w = 0, h = 0;
                if (a.kind == "pic") {
                    if (a.opts.empty() || !parseSize(a.opts[0], w, h)) {
                        err = "pic needs WxH";
                        ok2 = false;
                    } else {
                        ok2 = writePng(target, makeBox(a.name, w, h, localText, option(a, "color")));
                    }
                } else if (a.kind == "bg") {
                    w = 1024, h = 768;
                    // A first option that is not a size, such as the flag "root", leaves the
                    // default size in place.
                    if (!a.opts.empty()) parseSize(a.opts[0], w, h);
                    ok2 = writePng(target, makeBackground(a.name, w, h, localText));
                } else if (a.kind == "mask") {
                    w = 256, h = 256;
                    if (!a.opts.empty()) parseSize(a.opts[0], w, h);
                    // The hole's radius in pixels, not a share of the picture.
                    float hole = std::strtof(option(a, "hole", "40").c_str(), nullptr);
                    ok2 = writePng(target, makeIris(w, h, hole));
                } else if (a.kind == "shade") {
                    // A translucent dark backdrop for popups (copies stack darker).
                    w = 1024, h = 768;
                    if (!a.opts.empty()) parseSize(a.opts[0], w, h);
                    Picture pic(w, h);
                    // Only every fourth byte, the alpha, is set; the colour stays the black of a
                    // new picture. 90 of 255 is about 35 percent.
                    for (size_t k = 3; k < pic.rgba.size(); k += 4) pic.rgba[k] = 90;
                    ok2 = writePng(target, pic);
                } else if (a.kind == "frame") {
                    if (a.opts.empty() || !parseSize(a.opts[0], w, h)) {
                        err = "frame needs WxH";
                        ok2 = false;
                    } else {
                        // 0 lets makeFrame choose the thickness itself.
                        const int border = std::atoi(option(a, "border", "0").c_str());
                        ok2 = writePng(target, makeFrame(a.name, w, h, border, localText));
                    }
                } else if (a.kind == "glyph") {
                    if (a.opts.size() < 2 || !parseSize(a.opts[0], w, h) || a.opts[1].empty()) {
                        err = "glyph needs WxH and its text";
                        ok2 = false;
                    } else {
                        ok2 = writePng(target, makeGlyph(a.opts[1], w, h, localText));
                    }
                } else if (a.kind == "lineart") {
                    if (a.opts.empty() || !parseSize(a.opts[0], w, h)) {
                        err = "lineart needs WxH";
                        ok2 = false;
                    } else {
                        ok2 = writePng(target, makeLineArt(a.name, w, h));
                    }
                } else if (a.kind == "skeleton") {
                    // Gets the folder, not the target, because it adds its own extensions to the
                    // name.
                    ok2 = writeSkeleton(dir, a, localText, err);
                } else if (a.kind == "particle") {
                    ok2 = writeParticle(dir, a);
                } else if (a.kind == "font") {
                    // The error code keeps a failed copy from throwing, and an exception that left
                    // a thread would end the whole program.
                    std::error_code ec;
                    fs::copy_file(kFont, target, fs::copy_options::overwrite_existing, ec);
                    ok2 = !ec;
                } else if (a.kind == "voice" || a.kind == "sfx" || a.kind == "music") {
                    ok2 = writeSound(dir, a, tools);
                } else {
                    err = "unknown kind " + a.kind;
                    ok2 = false;
                }
                if (!ok2) {
                    std::lock_guard<std::mutex> lock(errMutex);
                    std::fprintf(stderr, "packgen: %s: %s: %s\n", a.source.c_str(), a.name.c_str(),
                                 err.empty() ? "write failed" : err.c_str());
                    failed = true;
                }
            }
        };
        // The hardware count may be reported as 0, which becomes 2 threads; 64 cores are held to
        // 16.
        unsigned n = std::max(2u, std::min(16u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < n; ++i) pool.emplace_back(worker);
        // All workers are done after this loop, so failed can be read and the sheet below sees
        // complete files.
        for (auto& t : pool) t.join();
        if (failed) return 1;
        std::printf("packgen: %zu assets in %s\n", assets.size(), zuv.c_str());
    }
    if (!sheet.empty()) {
        if (!contactSheet(zuv, sheet, text)) {
            std::fprintf(stderr, "packgen: cannot write %s\n", sheet.c_str());
            return 1;
        }
        std::printf("packgen: contact sheet %s\n", sheet.c_str());
    }
    return 0;
}
