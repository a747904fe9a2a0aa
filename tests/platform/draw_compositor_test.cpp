// The compositor on its own: quads, blend functions, sampling, targets, the
// GL ES upload subset and the hue program, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SoftwareHueProgram.h"
#include "draw/GLES.h"
#include "draw/GLProgram.h"
#include "draw/Image.h"
#include "draw/Renderer.h"
#include "draw/Texture2D.h"

using namespace plat;

namespace {

struct Px {
    int r, g, b, a;
};
Px unpack(uint32_t v) {
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255),
            static_cast<int>(v >> 24)};
}
Px framePx(const Renderer& r, int x, int y) { return unpack(r.framePixels()[y * r.frameWidth() + x]); }

#define EXPECT_PX(p, R, G, B, A, tol)                                                   \
    do {                                                                                \
        Px _p = (p);                                                                    \
        EXPECT_TRUE(std::abs(_p.r - (R)) <= (tol) && std::abs(_p.g - (G)) <= (tol) &&   \
                    std::abs(_p.b - (B)) <= (tol) && std::abs(_p.a - (A)) <= (tol))     \
            << "got (" << _p.r << "," << _p.g << "," << _p.b << "," << _p.a << ")"     \
            << " want (" << (R) << "," << (G) << "," << (B) << "," << (A) << ")";       \
    } while (0)

// A texture from straight RGBA bytes, optionally marked premultiplied.
RefPtr<Texture2D> makeTexture(int w, int h, const std::vector<uint8_t>& rgba, bool premultiplied = false) {
    RefPtr<Texture2D> t;
    auto* tex = new Texture2D();
    tex->initWithData(rgba.data(), rgba.size(), Texture2D::PixelFormat::RGBA8888, w, h,
                      Size(static_cast<float>(w), static_cast<float>(h)));
    tex->setPremultipliedAlpha(premultiplied);
    t = tex;
    tex->release();
    return t;
}

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> v;
    for (int i = 0; i < w * h; ++i) v.insert(v.end(), {r, g, b, a});
    return v;
}

// A 2 x 2 picture: red, green on top; blue, white below.
std::vector<uint8_t> quadrants() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

QuadCommand quadAt(Renderer& r, Texture2D* tex, float x, float y, float w, float h) {
    QuadCommand c;
    c.texture = tex;
    if (tex) c.texRect = Rect(0, 0, static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh()));
    c.transform = r.rootTransform() * AffineTransform::translation(x, y);
    c.size = Size(w, h);
    return c;
}

}  // namespace

TEST(Compositor, SolidRectCoversPixelCentresInDesignSpace) {
    Renderer r;
    r.beginFrame(8, 6);
    // Design (2, 1)-(5, 3), y up: rows 3..4 from the top, columns 2..4.
    r.drawSolidRect(r.rootTransform() * AffineTransform::translation(2, 1), Size(3, 2), Color4B(255, 0, 0, 255));
    r.endFrame();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool in = x >= 2 && x < 5 && y >= 3 && y < 5;
            Px p = framePx(r, x, y);
            EXPECT_EQ(p.r, in ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p.a, 255);
        }
}

TEST(Compositor, UnscaledQuadCopiesTexelsUprightAndFlipsInTextureSpaceOnly) {
    Renderer r;
    auto tex = makeTexture(2, 2, quadrants(), true);
    struct Case {
        bool fx, fy;
        Px tl, tr, bl, br;
    } cases[] = {
        {false, false, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}},
        {true, false, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}},
        {false, true, {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {true, true, {255, 255, 255, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
    };
    for (auto& c : cases) {
        r.beginFrame(4, 4);
        QuadCommand q = quadAt(r, tex.get(), 1, 1, 2, 2);
        q.flipX = c.fx;
        q.flipY = c.fy;
        r.drawQuad(q);
        r.endFrame();
        // Design (1,1)-(3,3) is pixel rows 1..2, columns 1..2.
        SCOPED_TRACE(testing::Message() << "flipX " << c.fx << " flipY " << c.fy);
        EXPECT_PX(framePx(r, 1, 1), c.tl.r, c.tl.g, c.tl.b, 255, 0);
        EXPECT_PX(framePx(r, 2, 1), c.tr.r, c.tr.g, c.tr.b, 255, 0);
        EXPECT_PX(framePx(r, 1, 2), c.bl.r, c.bl.g, c.bl.b, 255, 0);
        EXPECT_PX(framePx(r, 2, 2), c.br.r, c.br.g, c.br.b, 255, 0);
        EXPECT_PX(framePx(r, 0, 0), 0, 0, 0, 255, 0);
        EXPECT_PX(framePx(r, 3, 3), 0, 0, 0, 255, 0);
    }
}

TEST(Compositor, MirroringTransformAndScaling) {
    Renderer r;
    auto tex = makeTexture(2, 2, quadrants(), true);
    // Mirrored by the transform (scale -1 about the quad's own x range).
    r.beginFrame(4, 4);
    QuadCommand q = quadAt(r, tex.get(), 0, 0, 2, 2);
    q.transform = r.rootTransform() * AffineTransform::translation(3, 1) * AffineTransform::scale(-1, 1);
    r.drawQuad(q);
    r.endFrame();
    EXPECT_PX(framePx(r, 1, 1), 0, 255, 0, 255, 0);
    EXPECT_PX(framePx(r, 2, 1), 255, 0, 0, 255, 0);
    EXPECT_PX(framePx(r, 1, 2), 255, 255, 255, 255, 0);

    // Scaled 4x: quadrant centres keep their colours (bilinear inside).
    r.beginFrame(8, 8);
    q = quadAt(r, tex.get(), 0, 0, 2, 2);
    q.transform = r.rootTransform() * AffineTransform::scale(4, 4);
    r.drawQuad(q);
    r.endFrame();
    EXPECT_PX(framePx(r, 0, 0), 255, 0, 0, 255, 0);
    EXPECT_PX(framePx(r, 1, 1), 255, 0, 0, 255, 0);
    EXPECT_PX(framePx(r, 6, 1), 0, 255, 0, 255, 0);
    EXPECT_PX(framePx(r, 1, 6), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 6, 6), 255, 255, 255, 255, 0);
    // Between red and green the colours mix.
    Px mid = framePx(r, 4, 0);
    EXPECT_GT(mid.r, 40);
    EXPECT_GT(mid.g, 40);
}

TEST(Compositor, RotatedQuadAndRotatedRegion) {
    Renderer r;
    auto tex = makeTexture(2, 2, quadrants(), true);
    // Turned 90 degrees clockwise on screen (design y up: rotation by -90).
    r.beginFrame(8, 8);
    QuadCommand q = quadAt(r, tex.get(), 0, 0, 2, 2);
    float c = std::cos(-3.14159265f / 2), s = std::sin(-3.14159265f / 2);
    AffineTransform rot{c, s, -s, c, 0, 0};
    q.transform = r.rootTransform() * AffineTransform::translation(0, 8) * AffineTransform::scale(4, 4) * rot;
    r.drawQuad(q);
    r.endFrame();
    // Clockwise: the top-left (red) goes to the top-right, blue (bottom-left) to the top-left.
    EXPECT_PX(framePx(r, 0, 0), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 1, 1), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 6, 1), 255, 0, 0, 255, 0);
    EXPECT_PX(framePx(r, 6, 6), 0, 255, 0, 255, 0);
    EXPECT_PX(framePx(r, 1, 6), 255, 255, 255, 255, 0);

    // Turned 45 degrees about its centre: the centre keeps a colour of the
    // picture, the box corners outside the diamond stay untouched.
    auto red = makeTexture(4, 4, solid(4, 4, 255, 0, 0, 255), true);
    r.beginFrame(12, 12);
    q = quadAt(r, red.get(), 0, 0, 4, 4);
    float c45 = std::cos(0.785398f), s45 = std::sin(0.785398f);
    AffineTransform rot45{c45, s45, -s45, c45, 0, 0};
    q.transform = r.rootTransform() * AffineTransform::translation(6, 6) * AffineTransform::scale(2, 2) * rot45 *
                  AffineTransform::translation(-2, -2);
    r.drawQuad(q);
    r.endFrame();
    EXPECT_PX(framePx(r, 6, 6), 255, 0, 0, 255, 0);
    EXPECT_PX(framePx(r, 6, 2), 255, 0, 0, 255, 0);  // inside, near the top tip
    EXPECT_PX(framePx(r, 1, 1), 0, 0, 0, 255, 0);    // outside the diamond
    EXPECT_PX(framePx(r, 10, 10), 0, 0, 0, 255, 0);

    // A region stored turned clockwise in the texture draws upright.
    // Stored: blue red / white green  == the quadrants turned clockwise.
    auto stored = makeTexture(2, 2, {0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 0, 255, 0, 255}, true);
    r.beginFrame(2, 2);
    q = quadAt(r, stored.get(), 0, 0, 2, 2);
    q.rotated = true;
    r.drawQuad(q);
    r.endFrame();
    EXPECT_PX(framePx(r, 0, 0), 255, 0, 0, 255, 0);
    EXPECT_PX(framePx(r, 1, 0), 0, 255, 0, 255, 0);
    EXPECT_PX(framePx(r, 0, 1), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 1, 1), 255, 255, 255, 255, 0);
}

TEST(Compositor, SubRectangleOfAnAtlasReadsOnlyItsTexels) {
    Renderer r;
    auto tex = makeTexture(2, 2, quadrants(), true);
    r.beginFrame(4, 4);
    QuadCommand q = quadAt(r, tex.get(), 0, 0, 4, 4);
    q.texRect = Rect(1, 0, 1, 1);  // the green texel, stretched
    q.transform = r.rootTransform();
    r.drawQuad(q);
    r.endFrame();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_PX(framePx(r, x, y), 0, 255, 0, 255, 0);
}

// Each blend function the game uses, over a known background, against the GL
// formula: result = src * S + dst * D with the fragment = vertex colour x texel.
TEST(Compositor, BlendFunctionsMatchTheGlFormulas) {
    struct Case {
        const char* name;
        BlendFunc blend;
        bool premultipliedTexture;
        Px texel;  // as stored
        uint8_t opacity;
        Px expected;  // over opaque (100, 150, 200)
    } cases[] = {
        // Premultiplied half-transparent red: 128 + dst * (1 - 0.5).
        {"premultiplied over", BlendFunc::ALPHA_PREMULTIPLIED, true, {128, 0, 0, 128}, 255, {178, 75, 100, 255}},
        // The same at opacity 128: the fragment is halved first.
        {"premultiplied over, opacity", BlendFunc::ALPHA_PREMULTIPLIED, true, {128, 0, 0, 128}, 128, {139, 112, 150, 255}},
        // Straight-alpha red at alpha 128 with SRC_ALPHA.
        {"straight over", BlendFunc::ALPHA_NON_PREMULTIPLIED, false, {255, 0, 0, 128}, 255, {178, 75, 100, 255}},
        {"straight over, opacity", BlendFunc::ALPHA_NON_PREMULTIPLIED, false, {255, 0, 0, 128}, 128, {139, 112, 150, 255}},
        // Eraser: what lies below loses the source's alpha.
        {"eraser", {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, true, {255, 255, 255, 255}, 255, {0, 0, 0, 0}},
        {"eraser, half", {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, true, {128, 128, 128, 128}, 255, {50, 75, 100, 127}},
        // Multiply by one minus the colour: white cuts a hole, black keeps.
        {"one minus colour, white", {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}, true, {255, 255, 255, 255}, 255, {0, 0, 0, 0}},
        {"one minus colour, black", {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}, true, {0, 0, 0, 255}, 255, {100, 150, 200, 0}},
        {"one minus colour, red", {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}, true, {255, 0, 0, 255}, 255, {0, 150, 200, 0}},
        // Premultiplied texture under SRC_ALPHA: alpha applies twice (as on a GPU).
        {"premultiplied with src alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, true, {128, 0, 0, 128}, 255, {114, 75, 100, 191}},
        // Straight texture with ONE: the colour is added unscaled.
        {"straight with one", BlendFunc::ALPHA_PREMULTIPLIED, false, {200, 0, 0, 128}, 255, {250, 75, 100, 255}},
        // Additive.
        {"additive", BlendFunc::ADDITIVE, false, {100, 50, 0, 255}, 255, {200, 200, 200, 255}},
        // A blend no fast path knows: multiply by the target's colour.
        {"multiply", {GL_DST_COLOR, GL_ZERO}, true, {128, 255, 0, 255}, 255, {50, 150, 0, 255}},
        {"replace", BlendFunc::DISABLE, true, {10, 20, 30, 40}, 255, {10, 20, 30, 40}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer r;
        r.beginFrame(3, 3);
        r.drawSolidRect(r.rootTransform(), Size(3, 3), Color4B(100, 150, 200, 255), BlendFunc::DISABLE);
        auto tex = makeTexture(1, 1,
                               {static_cast<uint8_t>(c.texel.r), static_cast<uint8_t>(c.texel.g),
                                static_cast<uint8_t>(c.texel.b), static_cast<uint8_t>(c.texel.a)},
                               c.premultipliedTexture);
        QuadCommand q = quadAt(r, tex.get(), 1, 1, 1, 1);
        q.blend = c.blend;
        q.color.a = c.opacity;
        r.drawQuad(q);
        r.endFrame();
        EXPECT_PX(framePx(r, 1, 1), c.expected.r, c.expected.g, c.expected.b, c.expected.a, 1);
        EXPECT_PX(framePx(r, 0, 0), 100, 150, 200, 255, 0);
    }
}

TEST(Compositor, ColourTintMultipliesTheTexture) {
    Renderer r;
    r.beginFrame(1, 1);
    auto tex = makeTexture(1, 1, {200, 200, 200, 255}, true);
    QuadCommand q = quadAt(r, tex.get(), 0, 0, 1, 1);
    q.color = Color4B(255, 128, 0, 255);
    r.drawQuad(q);
    r.endFrame();
    EXPECT_PX(framePx(r, 0, 0), 200, 100, 0, 255, 1);
}

TEST(Compositor, TintAndBlendHoldUnderScalingAndTurning) {
    // 8 x 8 texels, quadrants of 4 x 4: red, green / blue, white.
    std::vector<uint8_t> big, four = quadrants();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* q = &four[((y / 4) * 2 + x / 4) * 4];
            big.insert(big.end(), q, q + 4);
        }
    auto tex = makeTexture(8, 8, big, true);
    float c = std::cos(0.3f), s = std::sin(0.3f);
    struct Case {
        const char* name;
        AffineTransform local;
    } cases[] = {
        {"scaled", AffineTransform::scale(2, 2)},
        {"turned", AffineTransform::translation(8, 8) * AffineTransform{c, s, -s, c, 0, 0} *
                       AffineTransform::scale(1.5f, 1.5f) * AffineTransform::translation(-4, -4)},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        Renderer r;
        r.beginFrame(16, 16);
        QuadCommand q = quadAt(r, tex.get(), 0, 0, 8, 8);
        q.transform = r.rootTransform() * k.local;
        q.color = Color4B(255, 0, 255, 128);  // magenta tint at half opacity
        r.drawQuad(q);
        r.endFrame();
        // The middle of the top-left (red) quadrant: red * tint * opacity over black.
        Vec2 p = q.transform.apply(Vec2(2, 6));
        EXPECT_PX(framePx(r, static_cast<int>(p.x), static_cast<int>(p.y)), 128, 0, 0, 255, 1);
        // White quadrant: (255, 0, 255) at half.
        p = q.transform.apply(Vec2(6, 2));
        EXPECT_PX(framePx(r, static_cast<int>(p.x), static_cast<int>(p.y)), 128, 0, 128, 255, 1);
    }
}

TEST(Compositor, GlobalZDrawsAfterOrBeforeTheRestInOrder) {
    Renderer r;
    r.beginFrame(1, 1);
    auto draw = [&](Color4B c, float gz) {
        r.drawSolidRect(r.rootTransform(), Size(1, 1), c, BlendFunc::DISABLE, gz);
    };
    draw(Color4B(1, 0, 0, 255), 5);    // drawn last
    draw(Color4B(2, 0, 0, 255), 0);
    draw(Color4B(3, 0, 0, 255), -1);   // drawn first
    draw(Color4B(4, 0, 0, 255), 0);    // last of the plain ones
    r.endFrame();
    EXPECT_EQ(framePx(r, 0, 0).r, 1);

    r.beginFrame(1, 1);
    draw(Color4B(9, 0, 0, 255), 2);
    draw(Color4B(8, 0, 0, 255), 2);  // ties keep their order
    draw(Color4B(7, 0, 0, 255), 1);
    r.endFrame();
    EXPECT_EQ(framePx(r, 0, 0).r, 8);
}

TEST(Compositor, TargetsDrawIntoTexturesAndReturnToTheFrame) {
    Renderer r;
    r.beginFrame(2, 2);
    auto* target = new Texture2D();
    target->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
    target->setPremultipliedAlpha(true);
    r.pushTarget(target);
    EXPECT_EQ(r.targetWidth(), 2);
    r.drawSolidRect(r.targetTransform(), Size(1, 1), Color4B(0, 255, 0, 255));  // design (0,0): bottom-left
    r.popTarget();
    EXPECT_EQ(unpack(target->texelAt(0, 1)).g, 255);
    EXPECT_EQ(unpack(target->texelAt(0, 0)).a, 0);
    r.drawSolidRect(r.rootTransform(), Size(2, 1), Color4B(0, 0, 255, 255));
    r.endFrame();
    EXPECT_PX(framePx(r, 0, 1), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 0, 0), 0, 0, 0, 255, 0);
    target->release();
}

TEST(Compositor, GlUploadReadsEveryFormatTheWritableTextureUses) {
    auto* tex = new Texture2D();
    tex->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1));
    glBindTexture(GL_TEXTURE_2D, tex->getName());
    struct Case {
        GLenum format, type;
        std::vector<uint8_t> bytes;
        Px expected;  // as stored (a8r8g8b8 channels)
    };
    auto u16 = [](uint16_t v) {
        std::vector<uint8_t> b(2);
        std::memcpy(b.data(), &v, 2);
        return b;
    };
    uint16_t v4444 = (255 >> 4) << 12 | (128 >> 4) << 8 | (17 >> 4) << 4 | (0 >> 4);
    Case cases[] = {
        {GL_RGBA, GL_UNSIGNED_BYTE, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, u16(v4444), {255, 136, 17, 0}},
        {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, u16(31 << 11 | 0 << 6 | 16 << 1 | 1), {255, 0, 132, 255}},
        {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, u16(0 << 11 | 63 << 5 | 31), {0, 255, 255, 255}},
        {GL_ALPHA, GL_UNSIGNED_BYTE, {77}, {0, 0, 0, 77}},
        {GL_RGB, GL_UNSIGNED_BYTE, {1, 2, 3}, {1, 2, 3, 255}},
    };
    for (auto& c : cases) {
        glTexImage2D(GL_TEXTURE_2D, 0, c.format, 1, 1, 0, c.format, c.type, c.bytes.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_PX(unpack(tex->texelAt(0, 0)), c.expected.r, c.expected.g, c.expected.b, c.expected.a, 0);
    }
    // A mismatched pair is refused and leaves the texels alone.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4, cases[0].bytes.data());
    EXPECT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_PX(unpack(tex->texelAt(0, 0)), 1, 2, 3, 255, 0);

    // Rows tightly packed: a 3 x 2 RGB565 picture (6-byte rows).
    std::vector<uint16_t> rows = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF800};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rows.data());
    EXPECT_EQ(tex->getPixelsWide(), 3);
    EXPECT_PX(unpack(tex->texelAt(0, 1)), 255, 255, 255, 255, 0);
    EXPECT_PX(unpack(tex->texelAt(2, 1)), 255, 0, 0, 255, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    tex->release();
    // Uploading with nothing bound is an error, not a crash.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, cases[0].bytes.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
}

// ---- a program run in software (a hue rotation) ---------------------------

namespace {

// The hue rotation: grey axis onto z, rotate about z, back (row-major).
void mult(const float a[9], const float b[9], float c[9]) {  // c = b x a
    float t[9];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) t[y * 3 + x] = b[y * 3] * a[x] + b[y * 3 + 1] * a[3 + x] + b[y * 3 + 2] * a[6 + x];
    std::memcpy(c, t, sizeof t);
}
void hueMatrix(float m[9], float h) {
    float xs = 1 / 1.4142135f, xc = xs;
    float ys = -1 / 1.7320508f, yc = static_cast<float>(std::sqrt(2.0) / 1.7320508f);
    float rx[9] = {1, 0, 0, 0, xc, xs, 0, -xs, xc};
    std::memcpy(m, rx, sizeof rx);
    float ry[9] = {yc, 0, -ys, 0, 1, 0, ys, 0, yc};
    mult(ry, m, m);
    float rz[9] = {std::cos(h), std::sin(h), 0, -std::sin(h), std::cos(h), 0, 0, 0, 1};
    mult(rz, m, m);
    float ry2[9] = {yc, 0, ys, 0, 1, 0, -ys, 0, yc};
    mult(ry2, m, m);
    float rx2[9] = {1, 0, 0, 0, xc, -xs, 0, xs, xc};
    mult(rx2, m, m);
}

GLProgram* hueProgram() { return softwareHueProgram(); }

}  // namespace

TEST(HueProgram, RotatesColoursAsARowVectorTimesTheMatrix) {
    struct Case {
        float hue;
        Px in, out;
        uint8_t alpha;
    } cases[] = {
        {0, {255, 0, 0, 255}, {255, 0, 0, 255}, 255},
        {0, {10, 100, 200, 255}, {10, 100, 200, 255}, 255},
        {2.0943951f, {255, 0, 0, 255}, {0, 255, 0, 255}, 255},
        {2.0943951f, {0, 255, 0, 255}, {0, 0, 255, 255}, 255},
        {3.1415927f, {255, 0, 0, 255}, {0, 170, 170, 255}, 255},
        {1.0f, {128, 128, 128, 255}, {128, 128, 128, 255}, 255},  // grey stays grey
        {1.0f, {255, 255, 255, 255}, {255, 255, 255, 255}, 255},
        // Opacity 128: colour and alpha at 128/255 (over black here).
        {0, {255, 0, 0, 255}, {128, 0, 0, 255}, 128},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hue " << c.hue << " in " << c.in.r << "," << c.in.g << "," << c.in.b);
        Renderer r;
        r.beginFrame(1, 1);
        auto tex = makeTexture(1, 1,
                               {static_cast<uint8_t>(c.in.r), static_cast<uint8_t>(c.in.g),
                                static_cast<uint8_t>(c.in.b), static_cast<uint8_t>(c.in.a)},
                               true);
        RefPtr<GLProgramState> st = GLProgramState::getOrCreateWithGLProgram(hueProgram());
        float m[9];
        hueMatrix(m, c.hue);
        float a = c.alpha / 255.f;
        for (float& v : m) v *= a;
        st->setUniformCallback("u_hue", [m](GLProgram* p, Uniform* u) {
            p->setUniformLocationWithMatrix3fv(u->location, m, 1);
        });
        st->setUniformFloat("u_alpha", a);
        QuadCommand q = quadAt(r, tex.get(), 0, 0, 1, 1);
        q.program = st.get();
        q.color = Color4B(0, 0, 0, c.alpha);  // the tint is ignored by this program
        r.drawQuad(q);
        r.endFrame();
        EXPECT_PX(framePx(r, 0, 0), c.out.r, c.out.g, c.out.b, c.out.a, 1);
    }
    AutoreleasePool::getInstance().clear();
}

// Only a program registered with a software step is run: the same source
// under another name, or a step that declines, draws like the default
// program (the tint applies).
TEST(HueProgram, ProgramsWithoutASoftwareStepDrawAsTheDefault) {
    GLProgram* plain = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert,
                                                       "uniform mat3 u_hue; uniform float u_alpha; void main() {}");
    GLProgramCache::getInstance()->addGLProgram(plain, "unregistered_hue");
    GLProgram* declining = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, "void main() {}");
    GLProgramCache::getInstance()->addGLProgram(declining, "declining");
    GLProgramCache::getInstance()->setSoftwareFragment("declining", [](const GLProgram&, float*) { return false; });
    for (GLProgram* p : {plain, declining}) {
        SCOPED_TRACE(p->getCacheName());
        Renderer r;
        r.beginFrame(1, 1);
        auto tex = makeTexture(1, 1, {255, 255, 255, 255}, true);
        RefPtr<GLProgramState> st = GLProgramState::getOrCreateWithGLProgram(p);
        static const float swap[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
        st->setUniformMat3("u_hue", swap);
        QuadCommand q = quadAt(r, tex.get(), 0, 0, 1, 1);
        q.program = st.get();
        q.color = Color4B(255, 0, 0, 255);
        r.drawQuad(q);
        r.endFrame();
        EXPECT_PX(framePx(r, 0, 0), 255, 0, 0, 255, 1);
    }
    GLProgramCache::getInstance()->setSoftwareFragment("declining", nullptr);
    AutoreleasePool::getInstance().clear();
}

TEST(HueProgram, TwoSpritesKeepTheirOwnUniforms) {
    Renderer r;
    r.beginFrame(2, 1);
    auto tex = makeTexture(1, 1, {255, 0, 0, 255}, true);
    RefPtr<GLProgramState> s1 = GLProgramState::getOrCreateWithGLProgram(hueProgram());
    RefPtr<GLProgramState> s2 = GLProgramState::getOrCreateWithGLProgram(hueProgram());
    ASSERT_NE(s1.get(), s2.get());
    float m0[9], m1[9];
    hueMatrix(m0, 0);
    hueMatrix(m1, 2.0943951f);
    s1->setUniformCallback("u_hue", [m0](GLProgram* p, Uniform* u) { p->setUniformLocationWithMatrix3fv(u->location, m0, 1); });
    s2->setUniformCallback("u_hue", [m1](GLProgram* p, Uniform* u) { p->setUniformLocationWithMatrix3fv(u->location, m1, 1); });
    s1->setUniformFloat("u_alpha", 1);
    s2->setUniformFloat("u_alpha", 1);
    QuadCommand q = quadAt(r, tex.get(), 0, 0, 1, 1);
    q.program = s1.get();
    r.drawQuad(q);
    q = quadAt(r, tex.get(), 1, 0, 1, 1);
    q.program = s2.get();
    r.drawQuad(q);
    r.endFrame();
    EXPECT_PX(framePx(r, 0, 0), 255, 0, 0, 255, 1);
    EXPECT_PX(framePx(r, 1, 0), 0, 255, 0, 255, 1);
    AutoreleasePool::getInstance().clear();
}

// A picture rectangle far larger than its texture (a damaged atlas can declare
// one) squeezed into a few pixels: the sample steps are then tens of thousands
// of texels a pixel, and the positions must neither overflow nor read outside
// the texture, turned or not, sampled nearest or bilinear.
TEST(Compositor, HugePictureRectangleInATinyQuadStaysInsideTheTexture) {
    struct Case {
        const char* name;
        float w, h;
        float angle;
        bool rotated;
    } cases[] = {
        {"aligned, shrunk", 3, 2, 0, false},
        {"turned, shrunk", 3, 3, 0.5f, false},
        {"rotated region", 2, 3, 0, true},
        {"stretched wide", 200, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer r;
        auto tex = makeTexture(4, 4, solid(4, 4, 0, 0, 255, 255), true);
        r.beginFrame(8, 8);
        QuadCommand q = quadAt(r, tex.get(), 2, 2, c.w, c.h);
        q.texRect = Rect(0, 0, 200, 100000);
        q.rotated = c.rotated;
        q.color = Color4B(255, 128, 255, 200);  // a tint: the span loop, not pixman
        const float co = std::cos(c.angle), si = std::sin(c.angle);
        q.transform = r.rootTransform() * AffineTransform::translation(2, 2) * AffineTransform{co, si, -si, co, 0, 0};
        r.drawQuad(q);
        r.endFrame();
        // The texture is one colour, so whatever is drawn is that colour tinted.
        Px p = framePx(r, 2, 5);
        EXPECT_TRUE(p.a == 0 || (p.r == 0 && p.g == 0)) << p.r << "," << p.g << "," << p.b << "," << p.a;
    }
}

// Scaled pictures are kept as sampled from frame to frame; a picture whose
// texels change, or that moves, is sampled again, and a mirrored picture is
// the unmirrored one turned round.
TEST(Compositor, ScaledPicturesAreSampledAgainWhenTheirTexelsOrPlaceChange) {
    // 160 x 120 texels: a left half red and right half blue, drawn at 0.8 x 1.
    std::vector<uint8_t> halves;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) halves.insert(halves.end(), {uint8_t(x < 80 ? 255 : 0), 0, uint8_t(x < 80 ? 0 : 255), 255});
    auto tex = makeTexture(160, 120, halves, true);
    Renderer r;
    auto draw = [&](float x, bool mirrored) {
        r.beginFrame(200, 130);
        QuadCommand q = quadAt(r, tex.get(), x, 5, 160, 120);
        q.transform = r.rootTransform() * AffineTransform::translation(mirrored ? x + 128 : x, 5) *
                      AffineTransform::scale(mirrored ? -0.8f : 0.8f, 1.0f);
        r.drawQuad(q);
        r.endFrame();
    };
    for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from what the first sampled
        draw(10, false);
        EXPECT_PX(framePx(r, 20, 60), 255, 0, 0, 255, 0);
        EXPECT_PX(framePx(r, 130, 60), 0, 0, 255, 255, 0);
    }
    draw(10, true);  // mirrored: blue on the left
    EXPECT_PX(framePx(r, 20, 60), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 130, 60), 255, 0, 0, 255, 0);
    draw(40, true);  // moved
    EXPECT_PX(framePx(r, 45, 60), 0, 0, 255, 255, 0);
    EXPECT_PX(framePx(r, 20, 60), 0, 0, 0, 255, 0);
    // New texels (as a paint texture gets them): the next frame shows them.
    std::vector<uint8_t> green = solid(160, 120, 0, 255, 0, 255);
    tex->initWithData(green.data(), green.size(), Texture2D::PixelFormat::RGBA8888, 160, 120, Size(160, 120));
    tex->setPremultipliedAlpha(true);
    draw(40, true);
    EXPECT_PX(framePx(r, 45, 60), 0, 255, 0, 255, 0);
    EXPECT_PX(framePx(r, 160, 60), 0, 255, 0, 255, 0);
}

// A quad that covers the whole target with opaque texels at full opacity
// hides what was drawn before it, which is then not composited (but still
// counted); a translucent or smaller one hides nothing.
TEST(Compositor, AnOpaqueQuadOverTheWholeTargetHidesWhatIsUnder) {
    auto red = makeTexture(4, 4, solid(4, 4, 255, 0, 0, 255), true);
    auto blue = makeTexture(8, 8, solid(8, 8, 0, 0, 255, 255), true);
    struct Case {
        const char* name;
        float x, w;
        uint8_t opacity;
        bool redShows;
    } cases[] = {
        {"whole target, opaque", 0, 8, 255, false},
        {"whole target, translucent", 0, 8, 200, true},
        {"not the whole target", 1, 7, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer r;
        r.beginFrame(8, 8);
        r.drawQuad(quadAt(r, red.get(), 0, 0, 4, 4));
        QuadCommand top = quadAt(r, blue.get(), c.x, 0, c.w, 8);
        top.color = Color4B(255, 255, 255, c.opacity);
        r.drawQuad(top);
        r.endFrame();
        Px p = framePx(r, 0, 7);
        EXPECT_EQ(p.r > 0, c.redShows);
        EXPECT_EQ(r.drawnQuads(), 2u);
    }
}
