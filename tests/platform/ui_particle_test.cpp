/*
 * Exercises ParticleSystemQuad from the outside, covering how it loads a definition, emits, ages,
 * draws and leaves its parent. The usual path runs from a key map through plistText() and load()
 * to a plist in a temporary directory, then to create(), and run() or update() moves time on in
 * fixed steps. Tests share state through singletons: search paths, random seed, trace capture,
 * texture cache, autorelease pool and Director. The fixture sets up or clears much of this around
 * each test, so a test may replace the search path or seed without restoring it. Drawing tests
 * render into a Frame and read back pixels or quad counts.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "core/Director.h"
#include "Encodings.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "base/Trace.h"
#include "core/GLView.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "draw/Renderer.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"
#include "ui/ParticleSystem.h"

using namespace plat;

namespace {

// Time step of the hand-driven updates. At the base definition's 10 particles a second, one
// particle falls due every 6 steps.
constexpr float kFrame = 1.0f / 60.0f;

// A particle definition with every key the loader reads, overridable per test.
std::map<std::string, std::string> baseDefinition() {
    // Values are whole XML elements, tag included, so a test can change the type of a key as well
    // as its number. With 10 particles living 1 s each, the emission rate is 10 / 1 = 10 per
    // second. No texture key is present, so a system loaded from this map alone has no texture.
    return {
        {"maxParticles", "<integer>10</integer>"},
        {"duration", "<real>-1</real>"},
        {"particleLifespan", "<real>1</real>"},
        {"particleLifespanVariance", "<real>0</real>"},
        {"emitterType", "<integer>0</integer>"},
        {"angle", "<real>90</real>"},
        {"angleVariance", "<real>0</real>"},
        {"speed", "<real>0</real>"},
        {"speedVariance", "<real>0</real>"},
        {"gravityx", "<real>0</real>"},
        {"gravityy", "<real>0</real>"},
        {"startParticleSize", "<real>8</real>"},
        {"startParticleSizeVariance", "<real>0</real>"},
        {"finishParticleSize", "<real>4</real>"},
        {"finishParticleSizeVariance", "<real>0</real>"},
        {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>0</real>"},
        {"startColorBlue", "<real>0</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"finishColorRed", "<real>0</real>"},
        {"finishColorGreen", "<real>0</real>"},
        {"finishColorBlue", "<real>1</real>"},
        {"finishColorAlpha", "<real>0</real>"},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"},
        {"sourcePositionx", "<real>0</real>"},
        {"sourcePositiony", "<real>0</real>"},
    };
}

// Keys and values go in unescaped, so callers must pass text that is already valid XML. The map is
// sorted, so entries come out in key order, not in the order a test set them.
std::string plistText(const std::map<std::string, std::string>& keys) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& kv : keys) s += "  <key>" + kv.first + "</key>" + kv.second + "\n";
    return s + "</dict>\n</plist>\n";
}

// Encodes a single-colour picture. The colour is packed as 0xRRGGBBAA: 0xff8000ff gives red 255,
// green 128, blue 0 and alpha 255.
std::vector<uint8_t> pngOf(int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = rgba >> 24;
        px[i + 1] = (rgba >> 16) & 0xff;
        px[i + 2] = (rgba >> 8) & 0xff;
        px[i + 3] = rgba & 0xff;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed, which is then used to allocate the
    // output for the real write.
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
    // The second call sets size to the bytes actually written, so the vector is cut to that length
    // and carries no trailing filler.
    out.resize(size);
    return out;
}

using encodings::base64Of;
using encodings::gzipOf;

// Gives each test its own asset directory, a known random seed and an empty trace. The helpers
// turn key maps into loaded systems and step them without a running scene.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // The process id in the name keeps test processes running at the same time from
        // overwriting or deleting each other's files.
        dir = std::filesystem::temp_directory_path() / ("mw_particles_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->setSearchPaths({dir.string()});
        // Variances draw on the shared random generator, so reseeding here keeps a test's result
        // independent of the tests run before it.
        setRandomSeed(kDefaultRandomSeed);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        Trace::get().setCapture(false);
        // The pool is drained before the texture cache is emptied, so systems that only the pool
        // still holds let go of their textures first.
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        std::filesystem::remove_all(dir);
        setLogEcho(true);
    }
    void write(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((dir / name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Building the string from iterators keeps zero bytes, which PNG data contains; a
        // conversion through a C string would stop at the first one.
        write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Writes the definition and creates a system from it. The default name is overwritten on each
    // call, so tests that want two definitions side by side pass different names. Most callers put
    // the raw result in a RefPtr or add it to a parent, so that it outlives a drained pool or a
    // removal.
    ParticleSystemQuad* load(const std::map<std::string, std::string>& keys, const std::string& name = "p.plist") {
        write(name, plistText(keys));
        return ParticleSystemQuad::create(name);
    }
    static void run(ParticleSystem* ps, float seconds) {
        // Rounds to the nearest frame because the float division can land just under a whole
        // number, and truncation would then lose a step. For example, 0.45 s gives 27 frames.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) ps->update(kFrame);
    }
    // Searches the trace lines captured since SetUp() or the last clearCaptured(), so a test that
    // looks for one event per case has to clear between cases.
    bool traced(const std::string& fragment) const {
        for (auto& l : Trace::get().captured())
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Particles, EndlessSystemEmitsAtItsRateAndStaysFull) {
    RefPtr<ParticleSystemQuad> ps = load(baseDefinition());
    EXPECT_FALSE(ps->isInert());
    EXPECT_EQ(ps->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 10.0f);  // maxParticles / particleLifespan
    EXPECT_EQ(ps->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));

    run(ps, 0.5f);
    // 30 frames at 10 per second make 5 particles. The tolerance of 1 allows for float rounding in
    // the accumulated time shifting an emission by a frame.
    EXPECT_NEAR(ps->getParticleCount(), 5, 1);
    run(ps, 0.45f);
    // 57 frames, or 0.95 s, have now passed, just short of the 1 s lifespan, so nothing has died
    // yet and about 9 are alive.
    EXPECT_NEAR(ps->getParticleCount(), 9, 1);
    // From one lifespan on, particles die as fast as new ones come.
    for (int i = 0; i < 240; ++i) {
        ps->update(kFrame);
        EXPECT_LE(ps->getParticleCount(), 10);
        EXPECT_GE(ps->getParticleCount(), 9);
    }
    EXPECT_TRUE(ps->isActive());
}

TEST_F(Particles, FiniteDurationStopsEmittingAndEmpties) {
    auto def = baseDefinition();
    def["maxParticles"] = "<integer>20</integer>";
    def["duration"] = "<real>0.5</real>";
    RefPtr<ParticleSystemQuad> ps = load(def);
    // 20 particles with a 1 s life give 20 per second, so the 0.5 s duration yields about 10.
    run(ps, 0.5f);
    int emitted = ps->getParticleCount();
    EXPECT_NEAR(emitted, 10, 1);
    // Six more frames carry the system past its duration, while even the oldest particle, at most
    // 0.6 s old, stays within its 1 s life.
    run(ps, 0.1f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), emitted);  // stopped, the emitted ones live on
    // The last particle was emitted at about 0.5 s and dies by about 1.5 s; the clock now stands
    // at 1.6 s.
    run(ps, 1.0f);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(Particles, AutoRemoveTakesAFinishedSystemOffItsParent) {
    auto def = baseDefinition();
    def["duration"] = "<real>0.2</real>";
    RefPtr<Node> parent = Node::create();
    // The RefPtr keeps the system alive after its parent drops it, which the getParent() check and
    // the later update depend on.
    RefPtr<ParticleSystemQuad> finite = load(def, "finite.plist");
    RefPtr<ParticleSystemQuad> endless = load(baseDefinition(), "endless.plist");
    finite->setAutoRemoveOnFinish(true);
    endless->setAutoRemoveOnFinish(true);
    parent->addChild(finite);
    parent->addChild(endless);
    run(finite, 0.2f);
    EXPECT_EQ(finite->getParent(), parent.get());  // particles still alive
    // Two seconds cover the remaining 1 s life of the last particle emitted at about 0.2 s. The
    // endless system gets the same flag and the same updates, to show that the flag alone removes
    // nothing.
    for (int i = 0; i < 120; ++i) {
        finite->update(kFrame);
        endless->update(kFrame);
    }
    EXPECT_EQ(finite->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(endless->getParent(), parent.get());
    // Further updates of the removed system are harmless.
    finite->update(kFrame);
    AutoreleasePool::getInstance().clear();
}

TEST_F(Particles, StopThenResetRestartsEmission) {
    RefPtr<ParticleSystemQuad> ps = load(baseDefinition());
    run(ps, 0.5f);
    ps->stopSystem();
    int before = ps->getParticleCount();
    // The oldest particle reaches only 0.8 s here, below the 1 s lifespan, so the count has to
    // stay exactly the same.
    run(ps, 0.3f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), before);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    ps->update(kFrame);  // the old particles are dropped at once
    EXPECT_LE(ps->getParticleCount(), 1);
    run(ps, 0.5f);
    EXPECT_NEAR(ps->getParticleCount(), 5, 1);
}

TEST_F(Particles, ColoursSetAtRunTimeApplyToNewParticles) {
    RefPtr<ParticleSystemQuad> ps = load(baseDefinition());
    run(ps, 0.3f);
    ps->setStartColor(Color4F(0, 1, 0, 1));
    ps->setEndColor(Color4F(0, 1, 0, 1));
    ps->setStartColorVar(Color4F(0, 0, 0, 0));
    // Particles from the first 0.3 s carry the old red-to-blue colours. The reset drops them so
    // that the loop sees only particles emitted after the setters.
    ps->resetSystem();
    run(ps, 0.5f);
    ASSERT_GT(ps->getParticleCount(), 0);
    for (int i = 0; i < ps->getParticleCount(); ++i) {
        const auto& p = ps->getParticles()[static_cast<size_t>(i)];
        // Start and end colour are both opaque green, so a particle of whatever age has to show
        // the same value.
        EXPECT_NEAR(p.color.r, 0, 1e-4);
        EXPECT_NEAR(p.color.g, 1, 1e-4);
        EXPECT_NEAR(p.color.a, 1, 1e-4);
    }
}

TEST_F(Particles, ColourAndSizeMoveFromStartToFinishOverALife) {
    auto def = baseDefinition();
    def["maxParticles"] = "<integer>1</integer>";
    RefPtr<ParticleSystemQuad> ps = load(def);
    ps->update(kFrame);  // one particle (rate 1/s: the first comes once a second passed)
    // Together with the single update above this makes 61 frames, one more than the second needed
    // at 1 particle per second, so rounding cannot delay the first emission past the check.
    run(ps, 1.0f);
    ASSERT_EQ(ps->getParticleCount(), 1);
    run(ps, 0.5f);
    // Taken after the last update, so the reference shows the current state of the particle.
    const auto& p = ps->getParticles()[0];
    // Half-way through its life: half red, half blue, size between 8 and 4.
    EXPECT_NEAR(p.color.r, 0.5f, 0.05f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.05f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    // Size goes from 8 to 4 over the life: 8 + (4 - 8) * 0.5 = 6. The tolerance of 0.2 equals 5%
    // of a life, or 3 frames, the same slack as for the colours.
    EXPECT_NEAR(p.size, 6.0f, 0.2f);
}

TEST_F(Particles, GravityAndRadiusModesMoveParticles) {
    auto g = baseDefinition();
    g["maxParticles"] = "<integer>1</integer>";
    g["particleLifespan"] = "<real>0.1</real>";
    g["gravityy"] = "<real>-100</real>";
    g["speed"] = "<real>50</real>";
    g["angle"] = "<real>0</real>";
    RefPtr<ParticleSystemQuad> grav = load(g, "g.plist");
    // rate 10/s: first particle after 0.1 s; then follow it for 0.05 s.
    run(grav, 0.1f + kFrame);
    ASSERT_EQ(grav->getParticleCount(), 1);
    Vec2 p0 = grav->getParticles()[0].pos;
    // Three frames, half of the 0.1 s life, so index 0 is still the same particle when its
    // position is read again.
    run(grav, 0.05f);
    Vec2 p1 = grav->getParticles()[0].pos;
    // 50 units a second for 0.05 s is 2.5 units, so the threshold of 2 leaves room for rounding.
    EXPECT_GT(p1.x, p0.x + 2.0f);  // moving right at 50/s
    EXPECT_LT(p1.y, p0.y);         // falling

    auto r = baseDefinition();
    // Emitter type 1 selects the radius mode, in which a particle moves from maxRadius to
    // minRadius over its life instead of following speed and gravity.
    r["emitterType"] = "<integer>1</integer>";
    r["maxParticles"] = "<integer>1</integer>";
    r["maxRadius"] = "<real>100</real>";
    r["minRadius"] = "<real>0</real>";
    r["rotatePerSecond"] = "<real>90</real>";
    RefPtr<ParticleSystemQuad> rad = load(r, "r.plist");
    run(rad, 1.0f + kFrame);
    ASSERT_EQ(rad->getParticleCount(), 1);
    float r0 = rad->getParticles()[0].pos.length();
    run(rad, 0.5f);
    float r1 = rad->getParticles()[0].pos.length();
    // Length measures the distance from the centre, so the rotation does not affect it. The radius
    // shrinks by 100 / 60 = 1.67 per frame, and the tolerance of 3 covers an emission that is one
    // frame off.
    EXPECT_NEAR(r0, 100, 3);
    EXPECT_NEAR(r1, 50, 3);
}

TEST_F(Particles, SameSeedSameParticles) {
    auto def = baseDefinition();
    def["angleVariance"] = "<real>180</real>";
    def["speed"] = "<real>40</real>";
    def["speedVariance"] = "<real>30</real>";
    def["sourcePositionVariancex"] = "<real>20</real>";
    std::vector<float> xs[2];
    for (int run_ = 0; run_ < 2; ++run_) {
        // Seeded before the load, so that random numbers drawn while the system is created would
        // also be the same in both passes.
        setRandomSeed(99);
        RefPtr<ParticleSystemQuad> ps = load(def);
        run(ps, 0.8f);
        for (int i = 0; i < ps->getParticleCount(); ++i) xs[run_].push_back(ps->getParticles()[size_t(i)].pos.x);
    }
    // Without this check two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(xs[0].empty());
    // Exact float comparison is intended: the same seed and the same steps must give identical
    // positions, in the same order and number.
    EXPECT_EQ(xs[0], xs[1]);
}

TEST_F(Particles, EmbeddedTextureDataIsDecoded) {
    // Width and height differ so that swapped dimensions would be noticed.
    std::vector<uint8_t> png = pngOf(6, 4, 0xff8000ff);
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {{"gzip", base64Of(gzipOf(png))}, {"plain", base64Of(png)}};
    for (auto& c : cases) {
        auto def = baseDefinition();
        // No file of this name is written, so the picture can only come from the embedded data.
        // Each case has its own name, so neither can pass on a texture loaded for the other.
        def["textureFileName"] = std::string("<string>embedded_") + c.name + ".png</string>";
        def["textureImageData"] = "<string>" + c.data + "</string>";
        RefPtr<ParticleSystemQuad> ps = load(def, std::string(c.name) + ".plist");
        ASSERT_NE(ps->getTexture(), nullptr) << c.name;
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), 6) << c.name;
        EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 4) << c.name;
    }
    EXPECT_FALSE(traced("\"ev\":\"missing\""));
}

TEST_F(Particles, TextureFileNextToTheDefinition) {
    // Has to be on disk before load(), because the texture is expected to be there as soon as
    // create() returns.
    write("spark.png", pngOf(3, 3, 0xffffffff));
    auto def = baseDefinition();
    def["textureFileName"] = "<string>spark.png</string>";
    RefPtr<ParticleSystemQuad> ps = load(def);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 3);
}

TEST_F(Particles, MissingOrBrokenDefinitionGivesAnInertSystem) {
    // Three ways to fail: no file at all, XML that stops inside an element, and well-formed XML
    // whose root is an array instead of a dictionary. Each must give a non-null inert system and
    // the same kind of trace entry.
    write("broken.plist", std::string("<plist><dict><key>maxParticles</key><integer>5"));
    write("notadict.plist", std::string("<plist><array/></plist>"));
    for (const char* name : {"nowhere.plist", "broken.plist", "notadict.plist"}) {
        // Cleared for each name so that an entry left by an earlier file cannot satisfy the check
        // at the end of the loop.
        Trace::get().clearCaptured();
        ParticleSystemQuad* ps = ParticleSystemQuad::create(name);
        ASSERT_NE(ps, nullptr) << name;
        EXPECT_TRUE(ps->isInert()) << name;
        EXPECT_FALSE(ps->isActive()) << name;
        // An inert system has to stay inactive even when asked to restart; a second of updates
        // then still yields no particles.
        ps->resetSystem();
        run(ps, 1.0f);
        EXPECT_EQ(ps->getParticleCount(), 0) << name;
        EXPECT_TRUE(traced(std::string("\"ev\":\"missing\",\"file\":\"") + name + "\"")) << name;
    }
}

TEST_F(Particles, MissingTextureIsReportedAndTheSystemStillRuns) {
    auto def = baseDefinition();
    def["textureFileName"] = "<string>nothere.png</string>";
    RefPtr<ParticleSystemQuad> ps = load(def);
    EXPECT_EQ(ps->getTexture(), nullptr);
    EXPECT_TRUE(traced("\"file\":\"nothere.png\""));
    run(ps, 0.5f);
    // Emission does not depend on having a texture; only drawing does.
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(Particles, HostileNumbersAreContained) {
    auto def = baseDefinition();
    def["maxParticles"] = "<integer>2000000000</integer>";
    // The rate is maxParticles divided by the lifespan, so a zero life would mean a division by
    // zero.
    def["particleLifespan"] = "<real>0</real>";
    def["startParticleSize"] = "<string>nan</string>";
    // 1e39 is beyond the largest float, about 3.4e38, so it cannot be stored as a finite speed.
    def["speed"] = "<real>1e39</real>";
    RefPtr<ParticleSystemQuad> ps = load(def);
    EXPECT_EQ(ps->getTotalParticles(), ParticleSystem::kMaxParticles);
    run(ps, 0.1f);
    EXPECT_LE(ps->getParticleCount(), ParticleSystem::kMaxParticles);
}

namespace {

// Draws `node` alone into a fresh frame and returns the pixel at a design point.
struct Frame {
    Renderer r;
    void draw(Node* node, int w, int h) {
        r.beginFrame(w, h);
        node->visit(&r, r.rootTransform(), 0);
        r.endFrame();
    }
    uint32_t at(int x, int y) const {  // design point, origin lower-left
        // Rows are stored from the top while y counts from the bottom: in a 64 by 64 frame, y 20
        // is row 43, and x 20 there is index 43 * 64 + 20 = 2772. The point is not range-checked,
        // so it must lie inside the drawn frame.
        return r.framePixels()[static_cast<size_t>(r.frameHeight() - 1 - y) * r.frameWidth() + x];
    }
};

}  // namespace

TEST_F(Particles, DrawnWhereThePositionTypeSays) {
    write("dot.png", pngOf(4, 4, 0xffffffff));
    auto def = baseDefinition();
    def["textureFileName"] = "<string>dot.png</string>";
    def["maxParticles"] = "<integer>1</integer>";
    def["particleLifespan"] = "<real>0.01</real>";  // emitted at the first frame
    def["finishParticleSize"] = "<real>-1</real>";
    // Finish colour is set equal to the start colour, so the pixel stays opaque red whatever the
    // particle's age.
    def["finishColorRed"] = "<real>1</real>";
    def["finishColorAlpha"] = "<real>1</real>";
    def["finishColorBlue"] = "<real>0</real>";
    def["blendFuncSource"] = "<integer>1</integer>";
    def["blendFuncDestination"] = "<integer>771</integer>";
    struct Case {
        ParticleSystem::PositionType type;
        float parentScaleX;
        int expectX, otherX;  // where the particle shows (and not) after the emitter moved from x 20 to x 40
    } cases[] = {{ParticleSystem::PositionType::FREE, 1, 20, 40},
                 {ParticleSystem::PositionType::RELATIVE, 1, 20, 40},
                 {ParticleSystem::PositionType::GROUPED, 1, 40, 20},
                 // Under a squeezed parent the emitted particle keeps its world place.
                 {ParticleSystem::PositionType::FREE, 0.8f, 16, 32},
                 {ParticleSystem::PositionType::GROUPED, 0.8f, 32, 16}};
    for (const Case& c : cases) {
        RefPtr<Node> root = Node::create();
        root->setScaleX(c.parentScaleX);
        RefPtr<ParticleSystemQuad> ps = load(def);
        ASSERT_NE(ps->getTexture(), nullptr);
        ps->setPositionType(c.type);
        // Set after loading, so the emission rate must stay at the loaded 1 / 0.01 = 100 per
        // second. One frame then gives 100 / 60 = 1.67, enough for the single particle allowed.
        ps->setLife(100);  // live on once emitted
        ps->setPosition(Vec2(20, 20));
        // Attached before the update, so the parent's scale already counts when the particle's
        // starting place is recorded.
        root->addChild(ps);
        ps->update(kFrame);
        ASSERT_EQ(ps->getParticleCount(), 1);
        ps->setPosition(Vec2(40, 20));
        Frame f;
        f.draw(root, 64, 64);
        // The frame's pixels have alpha in the top byte, then red, green and blue, unlike the
        // order pngOf() takes. The background is opaque black.
        EXPECT_EQ(f.at(c.expectX, 20), 0xffff0000u) << int(c.type) << " " << c.parentScaleX;
        EXPECT_EQ(f.at(c.otherX, 20), 0xff000000u) << int(c.type) << " " << c.parentScaleX;
    }
}

TEST_F(Particles, InertAndUntexturedSystemsDrawNothing) {
    auto def = baseDefinition();
    RefPtr<ParticleSystemQuad> untextured = load(def);
    // About 5 particles are alive, so a quad count of zero comes from the absent texture and not
    // from an empty system.
    run(untextured, 0.5f);
    RefPtr<ParticleSystemQuad> inert = ParticleSystemQuad::create("absent.plist");
    Frame f;
    f.draw(untextured, 16, 16);
    f.draw(inert, 16, 16);
    EXPECT_EQ(f.r.drawnQuads(), 0u);
}

TEST_F(Particles, TheAssetPackBurstsLoadEmitAndFinish) {
    const char* assets = std::getenv("MW_ASSETS");
    // The null check has to come first, because the path is built from this pointer.
    if (!assets || !std::filesystem::exists(std::filesystem::path(assets) / "ZUV" / "ToolCompleteParticle.plist"))
        GTEST_SKIP() << "no asset pack";
    // Replaces the fixture's search path, so both definitions and their textures are looked up in
    // the pack.
    FileUtils::getInstance()->setSearchPaths({(std::filesystem::path(assets) / "ZUV").string()});
    for (const char* name : {"ToolCompleteParticle.plist", "PhaseCompleteParticle.plist"}) {
        RefPtr<Node> parent = Node::create();
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(name);
        EXPECT_FALSE(ps->isInert()) << name;
        EXPECT_NE(ps->getTexture(), nullptr) << name;
        parent->addChild(ps);
        ps->setPosition(Vec2(64, 64));
        ps->setAutoRemoveOnFinish(true);
        ps->resetSystem();
        run(ps, 0.2f);
        EXPECT_GT(ps->getParticleCount(), 0) << name;
        Frame f;
        f.draw(parent, 128, 128);
        EXPECT_GT(f.r.drawnQuads(), 0u) << name;
        // A negative duration means endless emission, so only finite systems are expected to
        // finish and leave their parent.
        if (ps->getDuration() >= 0) {
            // The last particle is emitted by the end of the duration and lives at most life plus
            // variance; the extra half second covers rounding.
            run(ps, ps->getDuration() + ps->getLife() + ps->getLifeVar() + 0.5f);
            EXPECT_EQ(ps->getParent(), nullptr) << name;
        }
    }
    EXPECT_FALSE(traced("\"ev\":\"missing\""));
}

TEST_F(Particles, AutoRemoveInsideARunningSceneFreesTheSystem) {
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop();
    auto def = baseDefinition();
    def["duration"] = "<real>0.15</real>";
    def["particleLifespan"] = "<real>0.2</real>";
    // Kept as a raw pointer on purpose: the scene is to be the only lasting owner, so that removal
    // really frees the system. It must not be used once the system may have gone.
    ParticleSystemQuad* finite = load(def, "finite.plist");
    finite->setAutoRemoveOnFinish(true);
    scene->addChild(finite);
    // Stopped before it emitted anything: nothing to wait for.
    ParticleSystemQuad* stopped = load(baseDefinition(), "stopped.plist");
    stopped->setAutoRemoveOnFinish(true);
    scene->addChild(stopped);
    stopped->stopSystem();
    ParticleSystemQuad* endless = load(baseDefinition(), "endless.plist");
    endless->setAutoRemoveOnFinish(true);
    scene->addChild(endless);
    bool sawParticles = false;
    for (int i = 0; i < 60; ++i) {
        d->mainLoop();
        // Nine loops have run by now, early in the system's 0.15 s of emission plus 0.2 s of
        // particle life, so the pointer is still valid. It is not read again after this.
        if (i == 8) sawParticles = finite->getParticleCount() > 0;  // driven by the scheduler
    }
    EXPECT_TRUE(sawParticles);
    // Only the endless one is left; the others were released with the frame.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], endless);
    EXPECT_GT(endless->getParticleCount(), 0);
    // Drops the scene and what it still holds, so that no running scene is left for the next test.
    d->reset();
}

TEST_F(Particles, ShrinkingTheLimitDropsExtraParticles) {
    RefPtr<ParticleSystemQuad> ps = load(baseDefinition());
    run(ps, 0.9f);
    // 54 frames give about 9 particles; the check makes sure there are more than 3 to drop.
    ASSERT_GE(ps->getParticleCount(), 8);
    ps->setTotalParticles(3);
    // The surplus goes at once inside the setter, without waiting for an update.
    EXPECT_EQ(ps->getParticleCount(), 3);
    run(ps, 2.0f);
    EXPECT_LE(ps->getParticleCount(), 3);
}
