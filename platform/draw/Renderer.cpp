// The compositor. Each quad takes the cheapest path that still computes what
// a GL ES pipeline would (fragment = vertex colour x texel, then the blend):
//  - untinted quads under blends pixman has an exact operator for, axis-aligned
//    (unrotated, mirrored or quarter-turned): one pixman composite, a plain blit
//    when unscaled;
//  - turned quads, tints, programs run in software and the other blends the game uses:
//    the span loop (SSE2), over texels sampled by pixman's scaler first when
//    the quad is scaled but not turned;
//  - anything else: a float per-pixel blend.
// Unscaled quads snap to whole texels (crisp); scaled ones sample bilinearly
// with texels clamped at their region's edge; turned quads cover the pixels
// whose centres lie inside them.
#include "draw/Renderer.h"

#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "core/FrameDrawer.h"
#include "core/Node.h"
#include "draw/GLProgram.h"
#include "draw/Image.h"
#include "draw/Texture2D.h"

namespace plat {

namespace {

// Affine maps in double precision: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine from(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
    Affine operator*(const Affine& in) const {  // this after `in`
        return {a * in.a + c * in.b,        b * in.a + d * in.b,        a * in.c + c * in.d,
                b * in.c + d * in.d,        a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
    }
    bool inverse(Affine* out) const {
        double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return false;
        double id = 1.0 / det;
        *out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }
    void apply(double x, double y, double* ox, double* oy) const {
        *ox = a * x + c * y + tx;
        *oy = b * x + d * y + ty;
    }
};

bool near(double v, double w, double eps = 1e-4) { return std::fabs(v - w) < eps; }

struct Queued {
    QuadCommand cmd;
    unsigned order;
};

struct Target {
    uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    Texture2D* texture = nullptr;  // retained when drawing into a texture
    std::vector<Queued> queue;
};

struct FragColor {
    float r, g, b, a;
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline uint32_t packPremul(float r, float g, float b, float a) {
    auto q = [](float v) { return static_cast<uint32_t>(clamp01(v) * 255.0f + 0.5f); };
    return (q(a) << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
}

// One blend factor for the colour channels (rgb) or alpha, as GL defines it.
inline float factor(uint32_t f, float src, float srcA, float dst, float dstA) {
    switch (f) {
        case GL_ZERO: return 0;
        case GL_ONE: return 1;
        case GL_SRC_COLOR: return src;
        case GL_ONE_MINUS_SRC_COLOR: return 1 - src;
        case GL_SRC_ALPHA: return srcA;
        case GL_ONE_MINUS_SRC_ALPHA: return 1 - srcA;
        case GL_DST_ALPHA: return dstA;
        case GL_ONE_MINUS_DST_ALPHA: return 1 - dstA;
        case GL_DST_COLOR: return dst;
        case GL_ONE_MINUS_DST_COLOR: return 1 - dst;
        default: return 0;
    }
}

inline uint32_t blendPixel(const FragColor& s, uint32_t dst, const BlendFunc& bf) {
    float da = (dst >> 24) / 255.0f, dr = ((dst >> 16) & 255) / 255.0f, dg = ((dst >> 8) & 255) / 255.0f,
          db = (dst & 255) / 255.0f;
    float r = s.r * factor(bf.src, s.r, s.a, dr, da) + dr * factor(bf.dst, s.r, s.a, dr, da);
    float g = s.g * factor(bf.src, s.g, s.a, dg, da) + dg * factor(bf.dst, s.g, s.a, dg, da);
    float b = s.b * factor(bf.src, s.b, s.a, db, da) + db * factor(bf.dst, s.b, s.a, db, da);
    float a = s.a * factor(bf.src, s.a, s.a, da, da) + da * factor(bf.dst, s.a, s.a, da, da);
    return packPremul(r, g, b, a);
}

// Partial coverage: between the old and the blended pixel.
inline uint32_t lerpPixel(uint32_t from, uint32_t to, unsigned cover) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        int a = (from >> sh) & 255, b = (to >> sh) & 255;
        int v = a + ((b - a) * static_cast<int>(cover) + (b > a ? 127 : -127)) / 255;
        out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << sh;
    }
    return out;
}

pixman_image_t* solidImage(uint32_t premulArgb) {
    pixman_color_t c;
    c.alpha = static_cast<uint16_t>((premulArgb >> 24) * 257);
    c.red = static_cast<uint16_t>(((premulArgb >> 16) & 255) * 257);
    c.green = static_cast<uint16_t>(((premulArgb >> 8) & 255) * 257);
    c.blue = static_cast<uint16_t>((premulArgb & 255) * 257);
    return pixman_image_create_solid_fill(&c);
}

pixman_image_t* opacityMask(uint8_t op) {
    if (op == 255) return nullptr;
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(op * 257)};
    return pixman_image_create_solid_fill(&c);
}

// A pixman view of a rectangle of a texture's texels (no copy).
pixman_image_t* subImage(pixman_image_t* whole, int x, int y, int w, int h) {
    uint32_t* bits = pixman_image_get_data(whole);
    int stride = pixman_image_get_stride(whole);
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                    reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bits) +
                                                                static_cast<size_t>(y) * stride) + x,
                                    stride);
}

Renderer* g_active = nullptr;

}  // namespace

struct Renderer::Impl {
    int width = 0, height = 0;
    std::vector<uint32_t> frame;
    std::vector<Target> stack;  // stack[0] is the frame
    unsigned order = 0;
    unsigned drawn = 0;
    // Rows of an intermediate picture (sampled texels before they are
    // blended). Grown, never shrunk, and handed out uninitialised: every
    // user writes all of it first, and zeroing megabytes each frame would
    // cost more than the draw.
    std::unique_ptr<uint32_t[]> scratchRows;
    size_t scratchCapacity = 0;

    // Scaled pictures as sampled for their box, kept from frame to frame:
    // most sprites of a scene stand still, and sampling a large picture
    // costs several times more than blending it. An entry is found again
    // only for the same texture contents (name and version), the same
    // region, the same map to the target and the same box, so a picture
    // drawn from it is the one sampling would give. Entries not drawn in
    // the last frame are dropped; the whole stays under kSampledBytes.
    struct Sampled {
        unsigned name = 0;
        uint64_t version = 0;
        int view = 0;  // which texels were sampled: as stored or premultiplied
        int region[4] = {0, 0, 0, 0};
        double map[6] = {0, 0, 0, 0, 0, 0};
        int box[4] = {0, 0, 0, 0};
        std::unique_ptr<uint32_t[]> rows;
        size_t count = 0;
        unsigned lastFrame = 0;
    };
    static constexpr size_t kSampledBytes = 48u << 20;
    static constexpr size_t kSampledMinPixels = 8192;  // smaller pictures are sampled each time
    std::vector<Sampled> sampledCache;
    size_t sampledBytes = 0;
    unsigned frameCount = 0;

    Sampled* findSampled(const Texture2D* tex, int view, const int region[4], const Affine& M, const int box[4]) {
        const double map[6] = {M.a, M.b, M.c, M.d, M.tx, M.ty};
        for (Sampled& e : sampledCache)
            if (e.name == tex->getName() && e.version == tex->version() && e.view == view &&
                std::equal(region, region + 4, e.region) && std::equal(map, map + 6, e.map) &&
                std::equal(box, box + 4, e.box)) {
                e.lastFrame = frameCount;
                return &e;
            }
        return nullptr;
    }
    // A new entry for the picture, or null when it is too small or too
    // large to keep.
    Sampled* addSampled(const Texture2D* tex, int view, const int region[4], const Affine& M, const int box[4]) {
        const size_t count = static_cast<size_t>(box[2] - box[0]) * (box[3] - box[1]);
        const size_t bytes = count * 4;
        if (count < kSampledMinPixels || bytes > kSampledBytes / 2) return nullptr;
        while (sampledBytes + bytes > kSampledBytes && !sampledCache.empty()) {
            auto oldest = std::min_element(sampledCache.begin(), sampledCache.end(),
                                           [](const Sampled& a, const Sampled& b) { return a.lastFrame < b.lastFrame; });
            sampledBytes -= oldest->count * 4;
            sampledCache.erase(oldest);
        }
        Sampled e;
        e.name = tex->getName();
        e.version = tex->version();
        e.view = view;
        std::copy(region, region + 4, e.region);
        const double map[6] = {M.a, M.b, M.c, M.d, M.tx, M.ty};
        std::copy(map, map + 6, e.map);
        std::copy(box, box + 4, e.box);
        e.rows.reset(new uint32_t[count]);
        e.count = count;
        e.lastFrame = frameCount;
        sampledBytes += bytes;
        sampledCache.push_back(std::move(e));
        return &sampledCache.back();
    }
    // Called as each frame starts: what the last frame did not draw goes.
    void dropUnusedSampled() {
        ++frameCount;
        for (size_t i = 0; i < sampledCache.size();) {
            if (frameCount - sampledCache[i].lastFrame > 1) {
                sampledBytes -= sampledCache[i].count * 4;
                sampledCache.erase(sampledCache.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    uint32_t* scratch(size_t n) {
        if (n > scratchCapacity) {
            scratchRows.reset(new uint32_t[n]);
            scratchCapacity = n;
        }
        return scratchRows.get();
    }

    Target& top() { return stack.back(); }

    void releaseQueue(Target& t) {
        for (auto& q : t.queue) {
            if (q.cmd.texture) q.cmd.texture->release();
            if (q.cmd.program) q.cmd.program->release();
        }
        t.queue.clear();
    }

    void renderTarget(Target& t) {
        if (t.queue.empty()) return;
        std::vector<Queued> q;
        q.swap(t.queue);
        std::stable_sort(q.begin(), q.end(),
                         [](const Queued& x, const Queued& y) { return x.cmd.globalZ < y.cmd.globalZ; });
        pixman_image_t* dst = nullptr;
        if (t.pixels && t.w > 0 && t.h > 0)
            dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, t.w, t.h, t.pixels, t.w * 4);
        // A quad that covers the whole target with opaque texels at full
        // opacity replaces every pixel: what is queued before it is not
        // composited (a popup's backdrop over a scene), only counted.
        size_t first = 0;
        for (size_t i = q.size(); i-- > 0;)
            if (coversTarget(q[i].cmd, t)) {
                first = i;
                break;
            }
        for (size_t i = 0; i < q.size(); ++i) {
            auto& item = q[i];
            if (dst && i >= first) composite(t, dst, item.cmd);
            else if (dst) ++drawn;
            if (item.cmd.texture) item.cmd.texture->release();
            if (item.cmd.program) item.cmd.program->release();
        }
        if (dst) pixman_image_unref(dst);
        if (t.texture) t.texture->pixelsChanged();
    }

    // Whether `cmd` leaves no pixel of `t` as it was: an opaque texture,
    // drawn whole, untinted at full opacity with a blend that then ignores
    // the target, not turned, over the whole target (an unscaled quad on
    // whole pixels, since those snap).
    static bool coversTarget(const QuadCommand& cmd, const Target& t) {
        Texture2D* tex = cmd.texture;
        if (!tex || !tex->pixels() || !tex->isOpaque() || cmd.program) return false;
        const Color4B& c = cmd.color;
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
        const BlendFunc& bf = cmd.blend;
        if (!(bf == BlendFunc::ALPHA_PREMULTIPLIED || bf == BlendFunc::ALPHA_NON_PREMULTIPLIED ||
              (bf.src == GL_ONE && bf.dst == GL_ZERO)))
            return false;
        const AffineTransform& m = cmd.transform;
        if (m.b != 0 || m.c != 0 || !(cmd.size.width > 0) || !(cmd.size.height > 0)) return false;
        const double W = cmd.texRect.size.width, H = cmd.texRect.size.height;
        const double regW = cmd.rotated ? H : W, regH = cmd.rotated ? W : H;
        if (cmd.texRect.origin.x < 0 || cmd.texRect.origin.y < 0 || cmd.texRect.origin.x + regW > tex->getPixelsWide() ||
            cmd.texRect.origin.y + regH > tex->getPixelsHigh() || !(W > 0) || !(H > 0))
            return false;
        double x0 = m.tx, x1 = m.tx + m.a * cmd.size.width, y0 = m.ty, y1 = m.ty + m.d * cmd.size.height;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        const double e = 1e-3;
        if (!(x0 <= e && x1 >= t.w - e && y0 <= e && y1 >= t.h - e)) return false;
        const bool unscaled = std::fabs(std::fabs(m.a * cmd.size.width / W) - 1) < 1e-3 &&
                              std::fabs(std::fabs(m.d * cmd.size.height / H) - 1) < 1e-3;
        auto whole = [&](double v) { return std::fabs(v - std::round(v)) < e; };
        return !unscaled || (whole(x0) && whole(y0));
    }

    void composite(Target& t, pixman_image_t* dst, const QuadCommand& cmd);
    const uint32_t* sampleBox(Texture2D* tex, pixman_image_t* whole, int view, const int region[4], const Affine& M,
                              const int box[4]);
    void compositeSolid(Target& t, pixman_image_t* dst, const QuadCommand& cmd, const Affine& toTarget);
};

namespace {

// The frame's pixel box a quad covers: for axis-aligned quads the pixels whose
// centres lie inside; otherwise the bounding box. Clipped to the target.
bool pixelBox(const Affine& T, double w, double h, int tw, int th, bool* axisAligned, int box[4]) {
    double xs[4], ys[4];
    T.apply(0, 0, &xs[0], &ys[0]);
    T.apply(w, 0, &xs[1], &ys[1]);
    T.apply(0, h, &xs[2], &ys[2]);
    T.apply(w, h, &xs[3], &ys[3]);
    double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    // Axis-aligned: unrotated, mirrored or turned by a multiple of 90 degrees.
    double scale = std::max({std::fabs(T.a), std::fabs(T.b), std::fabs(T.c), std::fabs(T.d)});
    double eps = 1e-6 * std::max(scale, 1.0);
    *axisAligned = (near(T.b, 0, eps) && near(T.c, 0, eps)) || (near(T.a, 0, eps) && near(T.d, 0, eps));
    double ix0, ix1, iy0, iy1;
    if (*axisAligned) {
        ix0 = std::ceil(x0 - 0.5 - 1e-4);
        ix1 = std::ceil(x1 - 0.5 - 1e-4);
        iy0 = std::ceil(y0 - 0.5 - 1e-4);
        iy1 = std::ceil(y1 - 0.5 - 1e-4);
    } else {
        ix0 = std::floor(x0);
        ix1 = std::ceil(x1);
        iy0 = std::floor(y0);
        iy1 = std::ceil(y1);
    }
    ix0 = std::max(ix0, 0.0);
    iy0 = std::max(iy0, 0.0);
    ix1 = std::min(ix1, static_cast<double>(tw));
    iy1 = std::min(iy1, static_cast<double>(th));
    if (ix1 <= ix0 || iy1 <= iy0) return false;
    box[0] = static_cast<int>(ix0);
    box[1] = static_cast<int>(iy0);
    box[2] = static_cast<int>(ix1);
    box[3] = static_cast<int>(iy1);
    return true;
}

// Coverage of a turned quad over the box, as an a8 mask: the pixels whose
// centres lie inside, row by row (hard edges, as a GPU draws them).
pixman_image_t* coverageMask(const Affine& T, double w, double h, const int box[4]) {
    int bw = box[2] - box[0], bh = box[3] - box[1];
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, bw, bh, nullptr, 0);
    if (!mask) return nullptr;
    uint8_t* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
    int stride = pixman_image_get_stride(mask);
    double px[4], py[4];
    T.apply(0, 0, &px[0], &py[0]);
    T.apply(w, 0, &px[1], &py[1]);
    T.apply(w, h, &px[2], &py[2]);
    T.apply(0, h, &px[3], &py[3]);
    for (int y = 0; y < bh; ++y) {
        double yc = box[1] + y + 0.5;
        double x0 = 1e300, x1 = -1e300;
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) & 3;
            double ya = py[i], yb = py[j];
            if ((ya <= yc && yc < yb) || (yb <= yc && yc < ya)) {
                double x = px[i] + (yc - ya) * (px[j] - px[i]) / (yb - ya);
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
        if (x1 < x0) continue;
        int i0 = static_cast<int>(std::max(std::ceil(x0 - 0.5) - box[0], 0.0));
        int i1 = static_cast<int>(std::min(std::ceil(x1 - 0.5) - box[0], static_cast<double>(bw)));
        if (i1 > i0) std::memset(bits + static_cast<size_t>(y) * stride + i0, 255, static_cast<size_t>(i1 - i0));
    }
    return mask;
}

// The span of row `y` (pixel centres inside the quad), or false.
inline bool rowSpan(const double px[4], const double py[4], int y, int bx0, int bx1, int* i0, int* i1) {
    double yc = y + 0.5;
    double x0 = 1e300, x1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) & 3;
        double ya = py[i], yb = py[j];
        if ((ya <= yc && yc < yb) || (yb <= yc && yc < ya)) {
            double x = px[i] + (yc - ya) * (px[j] - px[i]) / (yb - ya);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
    }
    if (x1 < x0) return false;
    *i0 = static_cast<int>(std::max(std::ceil(x0 - 0.5), static_cast<double>(bx0)));
    *i1 = static_cast<int>(std::min(std::ceil(x1 - 0.5), static_cast<double>(bx1)));
    return *i1 > *i0;
}

// Blend modes the span loop computes exactly (per channel, alpha alike).
enum class SpanBlend {
    PremulOver,    // ONE, ONE_MINUS_SRC_ALPHA
    StraightOver,  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    AddAlpha,      // SRC_ALPHA, ONE
    Add,           // ONE, ONE
    Erase,         // ZERO, ONE_MINUS_SRC_ALPHA
    Window,        // ZERO, ONE_MINUS_SRC_COLOR
    Replace,       // ONE, ZERO
};

bool spanBlendFor(const BlendFunc& bf, SpanBlend* out) {
    struct Entry {
        uint32_t src, dst;
        SpanBlend mode;
    } table[] = {
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, SpanBlend::PremulOver},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, SpanBlend::StraightOver},
        {GL_SRC_ALPHA, GL_ONE, SpanBlend::AddAlpha},
        {GL_ONE, GL_ONE, SpanBlend::Add},
        {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, SpanBlend::Erase},
        {GL_ZERO, GL_ONE_MINUS_SRC_COLOR, SpanBlend::Window},
        {GL_ONE, GL_ZERO, SpanBlend::Replace},
    };
    for (auto& e : table)
        if (bf.src == e.src && bf.dst == e.dst) {
            *out = e.mode;
            return true;
        }
    return false;
}

// x / 255, rounded, for 16-bit lanes holding products of two bytes.
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Draws a quad's texels span by span: bilinear (or nearest) samples clamped
// at the region's edge, times the vertex colour `vc` (per channel, 0..256, in
// b g r a order), blended as `mode`. `M` maps target pixels to region texels.
// Axis-aligned quads fill their whole box; turned quads the pixels whose
// centres lie inside (hard edges, as a GPU draws them).
// How a sample becomes the fragment: as it is, times the vertex colour, or
// through the colour matrix of a program run in software.
enum Shade { kPlain, kTint, kHue };

template <SpanBlend mode, bool nearest, int shade>
void spanLoop(Target& t, const uint32_t* region, int stride, int rw, int rh, const Affine& M, const Affine& T,
              double w, double h, const int box[4], bool aligned, const uint16_t vc[4], const float* hue) {
    double px[4], py[4];
    T.apply(0, 0, &px[0], &py[0]);
    T.apply(w, 0, &px[1], &py[1]);
    T.apply(w, h, &px[2], &py[2]);
    T.apply(0, h, &px[3], &py[3]);
    // 48.16 positions: a picture rectangle far larger than its quad (a
    // damaged atlas can declare one) steps many texels a pixel, so positions
    // run in 64 bits and each step is bounded; every sample is clamped to the
    // region before it is read.
    const int64_t one = 1 << 16;
    const double maxStep = 1e7;  // texels a pixel: 2^16 times this over any row stays far inside 63 bits
    const int64_t du = std::llround(std::clamp(M.a, -maxStep, maxStep) * one);
    const int64_t dv = std::llround(std::clamp(M.b, -maxStep, maxStep) * one);
    const int64_t maxU = (rw - 1) * one, maxV = (rh - 1) * one;
    const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256), c255 = _mm_set1_epi16(255);
    const __m128i vcv = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(vc[3]), static_cast<short>(vc[2]),
                                      static_cast<short>(vc[1]), static_cast<short>(vc[0]));
    __m128 hr = _mm_setzero_ps(), hg = hr, hb = hr, ha = hr;
    if constexpr (shade == kHue) {
        hr = _mm_loadu_ps(hue);
        hg = _mm_loadu_ps(hue + 4);
        hb = _mm_loadu_ps(hue + 8);
        ha = _mm_loadu_ps(hue + 12);
    }
    for (int y = box[1]; y < box[3]; ++y) {
        int i0 = box[0], i1 = box[2];
        if (!aligned && !rowSpan(px, py, y, box[0], box[2], &i0, &i1)) continue;
        double u0, v0;
        M.apply(i0 + 0.5, y + 0.5, &u0, &v0);
        // Sample positions relative to texel centres, in 16.16.
        int64_t u = std::llround(std::clamp((u0 - 0.5) * one, -4.0 * one, (rw + 4.0) * one));
        int64_t v = std::llround(std::clamp((v0 - 0.5) * one, -4.0 * one, (rh + 4.0) * one));
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.w;
        for (int x = i0; x < i1; ++x, u += du, v += dv) {
            __m128i src;
            if constexpr (nearest) {
                int64_t cu = std::clamp<int64_t>(u + one / 2, 0, maxU + one - 1);
                int64_t cv = std::clamp<int64_t>(v + one / 2, 0, maxV + one - 1);
                uint32_t texel = region[static_cast<size_t>(cv >> 16) * stride + (cu >> 16)];
                src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero);
            } else {
                // The texel pair (left, right) of each row, in one load
                // where the right one exists; at the region's edges the
                // position is clamped and the last column and row repeat.
                int64_t cu = u, cv = v;
                __m128i top8, bot8;
                if (u >= 0 && u < maxU && v >= 0 && v < maxV) {  // inside: nothing to clamp
                    const uint32_t* r0 = region + static_cast<size_t>(v >> 16) * stride + (u >> 16);
                    top8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
                    bot8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + stride));
                } else {
                    cu = std::clamp<int64_t>(u, 0, maxU);
                    cv = std::clamp<int64_t>(v, 0, maxV);
                    int xa = static_cast<int>(cu >> 16), ya = static_cast<int>(cv >> 16);
                    const uint32_t* r0 = region + static_cast<size_t>(ya) * stride;
                    const uint32_t* r1 = ya + 1 < rh ? r0 + stride : r0;
                    if (xa + 1 < rw) {
                        top8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + xa));
                        bot8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + xa));
                    } else {
                        top8 = _mm_set_epi32(0, 0, static_cast<int>(r0[xa]), static_cast<int>(r0[xa]));
                        bot8 = _mm_set_epi32(0, 0, static_cast<int>(r1[xa]), static_cast<int>(r1[xa]));
                    }
                }
                short wx = static_cast<short>((cu >> 8) & 0xff), wy = static_cast<short>((cv >> 8) & 0xff);
                // Four clear texels give a clear sample, which changes
                // nothing under any blend but a replace.
                if constexpr (mode != SpanBlend::Replace) {
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(top8, bot8), zero)) == 0xffff) continue;
                }
                // 16-bit lanes: top row (left, right) and bottom row.
                __m128i top = _mm_unpacklo_epi8(top8, zero);
                __m128i bot = _mm_unpacklo_epi8(bot8, zero);
                __m128i wyv = _mm_set1_epi16(wy);
                __m128i col = _mm_srli_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(w256, wyv)), _mm_mullo_epi16(bot, wyv)), 8);
                short iw = static_cast<short>(256 - wx);
                __m128i m = _mm_mullo_epi16(col, _mm_set_epi16(wx, wx, wx, wx, iw, iw, iw, iw));
                src = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);  // lanes 0..3: b g r a
            }
            if constexpr (shade == kTint) {
                src = _mm_srli_epi16(_mm_mullo_epi16(src, vcv), 8);
            } else if constexpr (shade == kHue) {
                // (r, g, b, a) as a row vector times the colour matrix.
                __m128 f = _mm_cvtepi32_ps(_mm_unpacklo_epi16(src, zero));  // b g r a
                __m128 o = _mm_add_ps(
                    _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(f, f, _MM_SHUFFLE(2, 2, 2, 2)), hr),
                               _mm_mul_ps(_mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)), hg)),
                    _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(f, f, _MM_SHUFFLE(0, 0, 0, 0)), hb),
                               _mm_mul_ps(_mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 3, 3, 3)), ha)));
                o = _mm_min_ps(_mm_max_ps(o, _mm_setzero_ps()), _mm_set1_ps(255.f));
                __m128i oi = _mm_cvtps_epi32(o);
                src = _mm_packs_epi32(oi, zero);
            } else {
                (void)vcv;
            }
            short sa = static_cast<short>(_mm_extract_epi16(src, 3));
            __m128i out;
            if constexpr (mode == SpanBlend::PremulOver) {
                if (sa == 255) {
                    row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(src, zero)));
                    continue;
                }
                if (sa == 0 && _mm_movemask_epi8(_mm_cmpeq_epi16(src, zero)) == 0xffff) continue;
                __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                out = _mm_add_epi16(src, div255(_mm_mullo_epi16(dst, _mm_set1_epi16(static_cast<short>(255 - sa)))));
            } else if constexpr (mode == SpanBlend::StraightOver) {
                if (sa == 0) continue;
                __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                __m128i k = _mm_set1_epi16(sa);
                out = _mm_add_epi16(div255(_mm_mullo_epi16(src, k)), div255(_mm_mullo_epi16(dst, _mm_sub_epi16(c255, k))));
            } else if constexpr (mode == SpanBlend::AddAlpha) {
                if (sa == 0) continue;
                __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                out = _mm_add_epi16(dst, div255(_mm_mullo_epi16(src, _mm_set1_epi16(sa))));
            } else if constexpr (mode == SpanBlend::Add) {
                __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                out = _mm_add_epi16(dst, src);
            } else if constexpr (mode == SpanBlend::Erase) {
                if (sa == 0) continue;
                __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                out = div255(_mm_mullo_epi16(dst, _mm_set1_epi16(static_cast<short>(255 - sa))));
            } else if constexpr (mode == SpanBlend::Window) {
                __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                out = div255(_mm_mullo_epi16(dst, _mm_sub_epi16(c255, src)));
            } else {
                out = src;
            }
            row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
        }
    }
}

template <SpanBlend mode>
void spanDispatch(Target& t, const uint32_t* region, int stride, int rw, int rh, const Affine& M, const Affine& T,
                  double w, double h, const int box[4], bool aligned, bool nearest, const uint16_t vc[4],
                  const float* hue) {
    int shade = hue ? kHue : (vc[0] == 256 && vc[1] == 256 && vc[2] == 256 && vc[3] == 256) ? kPlain : kTint;
#define PLAT_SPAN_SHADE(n, s) \
    if (nearest == n && shade == s) return spanLoop<mode, n, s>(t, region, stride, rw, rh, M, T, w, h, box, aligned, vc, hue);
    PLAT_SPAN_SHADE(true, kPlain)
    PLAT_SPAN_SHADE(true, kTint)
    PLAT_SPAN_SHADE(true, kHue)
    PLAT_SPAN_SHADE(false, kPlain)
    PLAT_SPAN_SHADE(false, kTint)
    PLAT_SPAN_SHADE(false, kHue)
#undef PLAT_SPAN_SHADE
}

// `hue`: null, or 16 floats: the matrix rows for the input red, green and
// blue and the alpha factor, each as a (b, g, r, a) lane vector.
void drawSpans(Target& t, const uint32_t* region, int stride, int rw, int rh, const Affine& M, const Affine& T,
               double w, double h, const int box[4], bool aligned, bool nearest, const uint16_t vc[4],
               SpanBlend mode, const float* hue) {
    switch (mode) {
#define PLAT_SPAN_CASE(m) \
    case SpanBlend::m: return spanDispatch<SpanBlend::m>(t, region, stride, rw, rh, M, T, w, h, box, aligned, nearest, vc, hue);
        PLAT_SPAN_CASE(PremulOver)
        PLAT_SPAN_CASE(StraightOver)
        PLAT_SPAN_CASE(AddAlpha)
        PLAT_SPAN_CASE(Add)
        PLAT_SPAN_CASE(Erase)
        PLAT_SPAN_CASE(Window)
        PLAT_SPAN_CASE(Replace)
#undef PLAT_SPAN_CASE
    }
}

// The colour matrix of a program the app runs in software (registered
// under its cache name), in the span loop's lanes: for each input channel
// (r, g, b, a) a row of output lanes b, g, r, a.
bool softwareFragment(GLProgramState* st, float lanes[16]) {
    if (!st || !st->getGLProgram()) return false;
    GLProgram* p = st->getGLProgram();
    const GLProgramCache::SoftwareFragment* step = GLProgramCache::getInstance()->getSoftwareFragment(p->getCacheName());
    if (!step || !*step) return false;
    st->apply();
    float rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = i % 5 == 0 ? 1.f : 0.f;
    if (!(*step)(*p, rows)) return false;
    for (int in = 0; in < 4; ++in) {
        lanes[in * 4 + 0] = rows[in * 4 + 2];
        lanes[in * 4 + 1] = rows[in * 4 + 1];
        lanes[in * 4 + 2] = rows[in * 4 + 0];
        lanes[in * 4 + 3] = rows[in * 4 + 3];
    }
    return true;
}

}  // namespace

void Renderer::Impl::compositeSolid(Target& t, pixman_image_t* dst, const QuadCommand& cmd, const Affine& T) {
    bool aligned;
    int box[4];
    if (!pixelBox(T, cmd.size.width, cmd.size.height, t.w, t.h, &aligned, box)) return;
    // A solid quad samples a white texel: the fragment is the colour itself.
    FragColor f{cmd.color.r / 255.f, cmd.color.g / 255.f, cmd.color.b / 255.f, cmd.color.a / 255.f};
    const BlendFunc& bf = cmd.blend;
    int bw = box[2] - box[0], bh = box[3] - box[1];
    if (aligned) {
        pixman_op_t op = PIXMAN_OP_CLEAR;
        uint32_t src = 0;
        bool ok = true;
        if (bf == BlendFunc::ALPHA_NON_PREMULTIPLIED) {
            op = PIXMAN_OP_OVER;
            src = packPremul(f.r * f.a, f.g * f.a, f.b * f.a, f.a);
        } else if (bf == BlendFunc::ALPHA_PREMULTIPLIED && f.r <= f.a && f.g <= f.a && f.b <= f.a) {
            op = PIXMAN_OP_OVER;
            src = packPremul(f.r, f.g, f.b, f.a);
        } else if (bf.src == GL_ZERO && bf.dst == GL_ONE_MINUS_SRC_ALPHA) {
            op = PIXMAN_OP_OUT_REVERSE;
            src = packPremul(0, 0, 0, f.a);
        } else {
            ok = false;
        }
        if (ok) {
            if (op == PIXMAN_OP_OVER && (src >> 24) == 255) op = PIXMAN_OP_SRC;
            if ((src >> 24) == 0 && op != PIXMAN_OP_SRC) return;
            pixman_image_t* s = solidImage(src);
            pixman_image_composite32(op, s, nullptr, dst, 0, 0, 0, 0, box[0], box[1], bw, bh);
            pixman_image_unref(s);
            return;
        }
    }
    Affine inv;
    if (!T.inverse(&inv)) return;
    for (int y = box[1]; y < box[3]; ++y) {
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.w;
        for (int x = box[0]; x < box[2]; ++x) {
            if (!aligned) {
                double u, v;
                inv.apply(x + 0.5, y + 0.5, &u, &v);
                if (u < 0 || v < 0 || u >= cmd.size.width || v >= cmd.size.height) continue;
            }
            row[x] = blendPixel(f, row[x], bf);
        }
    }
}

// The texels of `whole` (the region `region` of it) as bilinear samples for
// the target box `box` under the map `M` (target pixel -> region texel),
// row by row: kept from an earlier frame when the same texture contents were
// sampled the same way (`view` tells which texels `whole` holds), else
// sampled now. Mirrored maps (every sprite of a mirrored, squeezed layer):
// pixman's fast bilinear scalers take only left-to-right steps and its
// general path is many times slower, so the box is sampled through F, which
// maps sampled columns back onto target columns (each sampled pixel takes
// exactly the texel position of its target pixel), and each row is then
// turned round. Null when the map cannot be sampled.
const uint32_t* Renderer::Impl::sampleBox(Texture2D* tex, pixman_image_t* whole, int view, const int region[4],
                                          const Affine& M, const int box[4]) {
    if (Sampled* kept = findSampled(tex, view, region, M, box)) return kept->rows.get();
    const int bw = box[2] - box[0], bh = box[3] - box[1];
    Sampled* fresh = addSampled(tex, view, region, M, box);
    uint32_t* sampled = fresh ? fresh->rows.get() : scratch(static_cast<size_t>(bw) * bh);
    const bool mirrored = M.a < 0;
    const double fx = 2.0 * box[0] + bw;  // F: x -> fx - x
    pixman_f_transform_t ft;
    ft.m[0][0] = mirrored ? -M.a : M.a;
    ft.m[0][1] = M.c;
    ft.m[0][2] = mirrored ? M.a * fx + M.tx : M.tx;
    ft.m[1][0] = mirrored ? -M.b : M.b;
    ft.m[1][1] = M.d;
    ft.m[1][2] = mirrored ? M.b * fx + M.ty : M.ty;
    ft.m[2][0] = 0;
    ft.m[2][1] = 0;
    ft.m[2][2] = 1;
    pixman_transform_t pt;
    if (!pixman_transform_from_pixman_f_transform(&pt, &ft)) {
        if (fresh) fresh->version = ~uint64_t{0};  // never found again
        return nullptr;
    }
    pixman_image_t* src = subImage(whole, region[0], region[1], region[2], region[3]);
    pixman_image_set_transform(src, &pt);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, sampled, bw * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, tmp, box[0], box[1], 0, 0, 0, 0, bw, bh);
    pixman_image_unref(tmp);
    pixman_image_unref(src);
    if (mirrored)
        for (int y = 0; y < bh; ++y)
            std::reverse(sampled + static_cast<size_t>(y) * bw, sampled + static_cast<size_t>(y + 1) * bw);
    return sampled;
}

void Renderer::Impl::composite(Target& t, pixman_image_t* dst, const QuadCommand& cmd) {
    if (!(cmd.size.width > 0) || !(cmd.size.height > 0)) return;
    Affine T = Affine::from(cmd.transform);
    ++drawn;
    if (!cmd.texture) return compositeSolid(t, dst, cmd, T);

    Texture2D* tex = cmd.texture;
    if (!tex->pixels()) return;
    const int texW = tex->getPixelsWide(), texH = tex->getPixelsHigh();

    // The region of the texture, in whole texels (sub-texel edges are rounded).
    double W = cmd.texRect.size.width, H = cmd.texRect.size.height;  // unrotated picture size
    if (!(W > 0) || !(H > 0)) return;
    double regW = cmd.rotated ? H : W, regH = cmd.rotated ? W : H;
    int rx0 = static_cast<int>(std::floor(cmd.texRect.origin.x + 1e-4));
    int ry0 = static_cast<int>(std::floor(cmd.texRect.origin.y + 1e-4));
    int rx1 = static_cast<int>(std::ceil(cmd.texRect.origin.x + regW - 1e-4));
    int ry1 = static_cast<int>(std::ceil(cmd.texRect.origin.y + regH - 1e-4));
    rx0 = std::max(rx0, 0);
    ry0 = std::max(ry0, 0);
    rx1 = std::min(rx1, texW);
    ry1 = std::min(ry1, texH);
    if (rx1 <= rx0 || ry1 <= ry0) return;

    // Local quad (y up) -> picture (origin top-left) -> texture -> region.
    double w = cmd.size.width, h = cmd.size.height;
    Affine flip;  // local -> local with flips
    if (cmd.flipX) flip.a = -1, flip.tx = w;
    if (cmd.flipY) flip.d = -1, flip.ty = h;
    Affine toPicture{W / w, 0, 0, -H / h, 0, H};
    Affine toTexture;
    if (cmd.rotated) toTexture = {0, 1, -1, 0, cmd.texRect.origin.x + H, cmd.texRect.origin.y};
    else toTexture = {1, 0, 0, 1, cmd.texRect.origin.x, cmd.texRect.origin.y};
    Affine toRegion{1, 0, 0, 1, -static_cast<double>(rx0), -static_cast<double>(ry0)};
    Affine inv;
    if (!T.inverse(&inv)) return;
    Affine M = toRegion * toTexture * toPicture * flip * inv;  // target pixel -> region texel

    bool aligned;
    int box[4];
    if (!pixelBox(T, w, h, t.w, t.h, &aligned, box)) return;
    int bw = box[2] - box[0], bh = box[3] - box[1];
    int regionW = rx1 - rx0, regionH = ry1 - ry0;

    // How the texels are sampled: an unscaled axis-aligned map snaps to whole
    // texels (crisp, and the untransformed case is a plain blit).
    bool unscaled = near(std::fabs(M.a), 1) && near(std::fabs(M.d), 1) && near(M.b, 0) && near(M.c, 0);
    bool identityScale = unscaled && M.a > 0 && M.d > 0;
    if (unscaled) {
        M.a = M.a > 0 ? 1 : -1;
        M.d = M.d > 0 ? 1 : -1;
        M.b = M.c = 0;
        M.tx = std::floor(M.tx + 0.5);
        M.ty = std::floor(M.ty + 0.5);
    }
    if (identityScale) {
        // Keep the box inside the region so that the blit never reads past it.
        int ox = static_cast<int>(M.tx), oy = static_cast<int>(M.ty);
        box[0] = std::max(box[0], -ox);
        box[1] = std::max(box[1], -oy);
        box[2] = std::min(box[2], regionW - ox);
        box[3] = std::min(box[3], regionH - oy);
        bw = box[2] - box[0];
        bh = box[3] - box[1];
        if (bw <= 0 || bh <= 0) return;
    }

    float fragmentLanes[16];
    bool isSoftware = softwareFragment(cmd.program, fragmentLanes);
    bool premul = tex->hasPremultipliedAlpha();
    const Color4B& col = cmd.color;
    bool white = col.r == 255 && col.g == 255 && col.b == 255;
    uint8_t op = col.a;
    const BlendFunc& bf = cmd.blend;

    // Choose a pixman operator where it computes exactly what GL blending
    // would; everything else goes through the software blend below.
    enum class View { Raw, Premul } view = View::Premul;
    pixman_op_t pop = PIXMAN_OP_OVER;
    bool useMask = true;  // multiply the source by the opacity
    bool fast = !isSoftware && white;
    if (fast) {
        if (bf == BlendFunc::ALPHA_PREMULTIPLIED) {
            if (premul) view = View::Premul;
            else if (op == 255) view = View::Raw;
            else fast = false;
        } else if (bf == BlendFunc::ALPHA_NON_PREMULTIPLIED) {
            if (!premul) view = View::Premul;
            else fast = false;
        } else if (bf.src == GL_ZERO && bf.dst == GL_ONE_MINUS_SRC_ALPHA) {
            pop = PIXMAN_OP_OUT_REVERSE;
        } else if (bf.src == GL_SRC_ALPHA && bf.dst == GL_ONE && !premul) {
            pop = PIXMAN_OP_ADD;
        } else if (bf.src == GL_ONE && bf.dst == GL_ONE) {
            pop = PIXMAN_OP_ADD;
            if (!premul) {
                if (op == 255) view = View::Raw;
                else fast = false;
            }
        } else if (bf.src == GL_ONE && bf.dst == GL_ZERO) {
            pop = PIXMAN_OP_SRC;
            if (!premul) {
                if (op == 255) view = View::Raw;
                else fast = false;
            }
        } else {
            fast = false;
        }
    }
    // Nothing to draw at opacity 0 when the fragment then leaves the target
    // alone: premultiplied textures give a zero fragment; straight ones keep
    // their colour but a zero alpha.
    if (op == 0 && !isSoftware) {
        bool dstKeeps = bf.dst == GL_ONE || bf.dst == GL_ONE_MINUS_SRC_ALPHA;
        if (premul ? (dstKeeps || bf.dst == GL_ONE_MINUS_SRC_COLOR)
                   : (dstKeeps && (bf.src == GL_SRC_ALPHA || bf.src == GL_ZERO)))
            return;
    }

    // Everything pixman cannot do in one exact step (turned quads, tints,
    // the blends it has no operator for) goes through the span loop when the
    // blend is one it knows; only programs and rare blends take the float path.
    SpanBlend spanMode;
    bool spannable = spanBlendFor(bf, &spanMode);
    if (spannable && (isSoftware || !(fast && aligned))) {
        const uint32_t* texels = tex->pixels();
        float o = op / 255.f;
        auto lane = [](float v) { return static_cast<uint16_t>(std::lround(clamp01(v) * 256.f)); };
        uint16_t vc[4];
        float tint[3] = {col.b / 255.f, col.g / 255.f, col.r / 255.f};
        for (int i = 0; i < 3; ++i) vc[i] = lane(premul ? tint[i] * o : tint[i]);
        vc[3] = lane(o);
        bool nearest = unscaled || tex->isAliased();
        if (aligned && !nearest) {
            // Scaled but not turned: the box is sampled by pixman's
            // bilinear scaler (or found as sampled in an earlier frame),
            // then shaded and blended span by span.
            pixman_image_t* raw = tex->rawImage();
            if (!raw) return;
            const int region[4] = {rx0, ry0, regionW, regionH};
            const uint32_t* sampled = sampleBox(tex, raw, 8 | (premul ? 2 : 0), region, M, box);
            if (!sampled) return;
            Affine toScratch{1, 0, 0, 1, -static_cast<double>(box[0]), -static_cast<double>(box[1])};
            drawSpans(t, sampled, bw, bw, bh, toScratch, T, w, h, box, true, true, vc, spanMode,
                      isSoftware ? fragmentLanes : nullptr);
            return;
        }
        drawSpans(t, texels + static_cast<size_t>(ry0) * texW + rx0, texW, regionW, regionH, M, T, w, h, box,
                  aligned, nearest, vc, spanMode, isSoftware ? fragmentLanes : nullptr);
        return;
    }

    pixman_image_t* whole = nullptr;
    if (fast) whole = view == View::Premul ? tex->premultipliedImage() : tex->rawImage();
    else whole = tex->rawImage();
    if (!whole) return;
    const bool bilinear = !(unscaled || tex->isAliased());
    if (fast && aligned && bilinear) {
        // Scaled, not turned: sampled for its box, then blended untransformed.
        const int region[4] = {rx0, ry0, regionW, regionH};
        const int sampledView = (view == View::Premul ? 1 : 0) | (premul ? 2 : 0) | (tex->isOpaque() ? 4 : 0);
        const uint32_t* sampled = sampleBox(tex, whole, sampledView, region, M, box);
        if (!sampled) return;
        if (pop == PIXMAN_OP_OVER && op == 255 && tex->isOpaque()) pop = PIXMAN_OP_SRC;
        pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, const_cast<uint32_t*>(sampled), bw * 4);
        pixman_image_t* mask = useMask ? opacityMask(op) : nullptr;
        pixman_image_composite32(pop, tmp, mask, dst, 0, 0, 0, 0, box[0], box[1], bw, bh);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(tmp);
        return;
    }
    pixman_image_t* src = subImage(whole, rx0, ry0, regionW, regionH);
    if (!identityScale) {
        pixman_f_transform_t ft;
        ft.m[0][0] = M.a; ft.m[0][1] = M.c; ft.m[0][2] = M.tx;
        ft.m[1][0] = M.b; ft.m[1][1] = M.d; ft.m[1][2] = M.ty;
        ft.m[2][0] = 0;   ft.m[2][1] = 0;   ft.m[2][2] = 1;
        pixman_transform_t pt;
        if (!pixman_transform_from_pixman_f_transform(&pt, &ft)) {
            pixman_image_unref(src);
            return;
        }
        pixman_image_set_transform(src, &pt);
        bool nearest = unscaled || tex->isAliased();
        pixman_image_set_filter(src, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    }
    // Turned quads: texels clamp at the region's edge, and the quad's outline
    // comes from a coverage mask.
    pixman_image_t* cover = aligned ? nullptr : coverageMask(T, w, h, box);
    if (!aligned && !cover) {
        pixman_image_unref(src);
        return;
    }
    int sx = identityScale ? box[0] + static_cast<int>(M.tx) : box[0];
    int sy = identityScale ? box[1] + static_cast<int>(M.ty) : box[1];

    if (fast) {
        if (pop == PIXMAN_OP_OVER && op == 255 && tex->isOpaque() && aligned) pop = PIXMAN_OP_SRC;
        pixman_image_t* mask = useMask ? opacityMask(op) : nullptr;
        if (cover) {
            if (mask) {
                pixman_image_composite32(PIXMAN_OP_IN, mask, nullptr, cover, 0, 0, 0, 0, 0, 0, bw, bh);
                pixman_image_unref(mask);
            }
            pixman_image_composite32(pop, src, cover, dst, sx, sy, 0, 0, box[0], box[1], bw, bh);
            pixman_image_unref(cover);
        } else {
            pixman_image_composite32(pop, src, mask, dst, sx, sy, 0, 0, box[0], box[1], bw, bh);
            if (mask) pixman_image_unref(mask);
        }
        pixman_image_unref(src);
        return;
    }

    // Software blend: sample the texels (as stored) into a scratch row block,
    // then form the fragment as the GL pipeline would and blend it.
    uint32_t* rows = scratch(static_cast<size_t>(bw) * bh);
    std::fill(rows, rows + static_cast<size_t>(bw) * bh, 0u);
    pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, rows, bw * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, tmp, sx, sy, 0, 0, 0, 0, bw, bh);
    pixman_image_unref(tmp);
    pixman_image_unref(src);

    float o = op / 255.f;
    float tr = col.r / 255.f, tg = col.g / 255.f, tb = col.b / 255.f;
    if (premul) tr *= o, tg *= o, tb *= o;
    const uint8_t* coverBits = cover ? reinterpret_cast<const uint8_t*>(pixman_image_get_data(cover)) : nullptr;
    int coverStride = cover ? pixman_image_get_stride(cover) : 0;
    for (int y = 0; y < bh; ++y) {
        uint32_t* row = t.pixels + static_cast<size_t>(y + box[1]) * t.w + box[0];
        const uint32_t* s = rows + static_cast<size_t>(y) * bw;
        const uint8_t* cov = coverBits ? coverBits + static_cast<size_t>(y) * coverStride : nullptr;
        for (int x = 0; x < bw; ++x) {
            if (cov && cov[x] == 0) continue;
            uint32_t texel = s[x];
            float sa = (texel >> 24) / 255.f, sr = ((texel >> 16) & 255) / 255.f,
                  sg = ((texel >> 8) & 255) / 255.f, sb = (texel & 255) / 255.f;
            FragColor f;
            if (isSoftware) {
                // The program's colour matrix (lanes b, g, r, a per input
                // channel); the tint is not used.
                const float* L = fragmentLanes;
                f.r = clamp01(sr * L[2] + sg * L[6] + sb * L[10] + sa * L[14]);
                f.g = clamp01(sr * L[1] + sg * L[5] + sb * L[9] + sa * L[13]);
                f.b = clamp01(sr * L[0] + sg * L[4] + sb * L[8] + sa * L[12]);
                f.a = clamp01(sr * L[3] + sg * L[7] + sb * L[11] + sa * L[15]);
            } else {
                f = {sr * tr, sg * tg, sb * tb, sa * o};
            }
            uint32_t out = blendPixel(f, row[x], bf);
            if (cov && cov[x] != 255) out = lerpPixel(row[x], out, cov[x]);
            row[x] = out;
        }
    }
    if (cover) pixman_image_unref(cover);
}

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {
    _impl->stack.emplace_back();
    if (!g_active) g_active = this;
}

Renderer::~Renderer() {
    for (auto& t : _impl->stack) {
        _impl->releaseQueue(t);
        if (t.texture) t.texture->release();
    }
    if (g_active == this) g_active = nullptr;
}

Renderer* Renderer::getActive() {
    if (!g_active) {
        static Renderer fallback;  // registers itself
        if (!g_active) g_active = &fallback;
    }
    return g_active;
}

void Renderer::setActive(Renderer* r) { g_active = r; }

void Renderer::beginFrame(int width, int height) {
    auto& im = *_impl;
    // Targets left pushed by a faulty caller are dropped.
    while (im.stack.size() > 1) popTarget();
    im.releaseQueue(im.stack[0]);
    im.width = std::max(width, 0);
    im.height = std::max(height, 0);
    im.frame.assign(static_cast<size_t>(im.width) * im.height, 0xff000000u);
    im.stack[0].pixels = im.frame.empty() ? nullptr : im.frame.data();
    im.stack[0].w = im.width;
    im.stack[0].h = im.height;
    im.drawn = 0;
    im.dropUnusedSampled();
}

void Renderer::endFrame() {
    auto& im = *_impl;
    while (im.stack.size() > 1) popTarget();
    im.renderTarget(im.stack[0]);
}

void Renderer::render() { _impl->renderTarget(_impl->top()); }

AffineTransform Renderer::rootTransform() const {
    return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(_impl->height)};
}

AffineTransform Renderer::targetTransform() const {
    return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(_impl->stack.back().h)};
}

const uint32_t* Renderer::framePixels() const { return _impl->frame.empty() ? nullptr : _impl->frame.data(); }
int Renderer::frameWidth() const { return _impl->width; }
int Renderer::frameHeight() const { return _impl->height; }
int Renderer::targetWidth() const { return _impl->stack.back().w; }
int Renderer::targetHeight() const { return _impl->stack.back().h; }
unsigned Renderer::drawnQuads() const { return _impl->drawn; }

bool Renderer::saveFrame(const std::string& path) const {
    auto& im = *_impl;
    if (im.frame.empty()) return false;
    std::vector<unsigned char> rgba(im.frame.size() * 4);
    for (size_t i = 0; i < im.frame.size(); ++i) {
        uint32_t v = im.frame[i];
        rgba[i * 4 + 0] = (v >> 16) & 255;
        rgba[i * 4 + 1] = (v >> 8) & 255;
        rgba[i * 4 + 2] = v & 255;
        rgba[i * 4 + 3] = v >> 24;
    }
    Image* img = new Image();
    bool ok = img->initWithRawData(rgba.data(), rgba.size(), im.width, im.height, 8, true) &&
              img->saveToFile(path, true);
    img->release();
    return ok;
}

void Renderer::drawQuad(const QuadCommand& cmd) {
    Target& t = _impl->top();
    if (!(cmd.size.width > 0) || !(cmd.size.height > 0)) return;
    Queued q{cmd, _impl->order++};
    if (q.cmd.texture) q.cmd.texture->retain();
    if (q.cmd.program) q.cmd.program->retain();
    t.queue.push_back(q);
}

void Renderer::drawSolidRect(const AffineTransform& transform, const Size& size, Color4B color, BlendFunc blend,
                             float globalZ) {
    QuadCommand cmd;
    cmd.transform = transform;
    cmd.size = size;
    cmd.color = color;
    cmd.blend = blend;
    cmd.globalZ = globalZ;
    drawQuad(cmd);
}

void Renderer::pushTarget(Texture2D* texture) {
    Target t;
    if (texture && texture->mutablePixels()) {
        texture->retain();
        t.texture = texture;
        t.pixels = texture->mutablePixels();
        t.w = texture->getPixelsWide();
        t.h = texture->getPixelsHigh();
    }
    _impl->stack.push_back(std::move(t));
}

void Renderer::popTarget() {
    auto& im = *_impl;
    if (im.stack.size() <= 1) {
        logAssert("Renderer: popTarget without pushTarget");
        return;
    }
    Target t = std::move(im.stack.back());
    im.stack.pop_back();
    im.renderTarget(t);
    if (t.texture) t.texture->release();
}

void Renderer::clearTarget(const Color4F& c) {
    Target& t = _impl->top();
    // Whatever was queued before the clear is drawn first (and then covered).
    _impl->renderTarget(t);
    if (!t.pixels) return;
    // Stored as given, as a GL clear would.
    uint32_t v = packPremul(c.r, c.g, c.b, c.a);
    std::fill(t.pixels, t.pixels + static_cast<size_t>(t.w) * t.h, v);
    if (t.texture) t.texture->pixelsChanged();
}

// ---- the director's frames ---------------------------------------------------

namespace {

// The running scene visited with the root transform into a fresh frame.
class DirectorFrames : public FrameDrawer {
public:
    Renderer* renderer() override { return &_renderer; }
    void drawFrame(Node* scene, int width, int height) override {
        _renderer.beginFrame(width, height);
        if (scene) scene->visit(&_renderer, _renderer.rootTransform(), 0);
        _renderer.endFrame();
    }

private:
    Renderer _renderer;
};

// Linked in with the renderer: the director draws through it from the start.
[[maybe_unused]] const bool kDirectorFramesInstalled = (FrameDrawer::setFactory([]() -> FrameDrawer* { return new DirectorFrames(); }), true);

}  // namespace

}  // namespace plat
