// The skeleton node in the scene graph: loading from files through the loader
// hook, the empty node for missing or broken files, borrowed and owned data,
// per-frame advance while running, the bounding box and drawing regions into
// a render texture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "draw/Image.h"
#include "draw/RenderTexture.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"

using namespace plat;

namespace {

// The stream closes when it goes out of scope, so the file is complete by the time the caller
// loads it. Binary mode keeps the line ends exactly as given.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Both fragments must occur in one and the same captured line; two lines with one fragment each do
// not count. It only sees what was traced while capture was on and since the last clearCaptured().
bool traced(const std::string& a, const std::string& b = "") {
    for (const auto& line : Trace::get().captured())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// A 16 x 8 picture whose left half is blue and right half green, packed
// turned (covering 8 x 16 texels at (16, 0)), and a 16 x 8 red picture at
// (0, 0), on a 32 x 16 page.
const uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff, kGreen = 0xff00ff00;

// A turned region still states its size as the upright picture, 16 x 8; rotate: true is what makes
// it cover 8 x 16 texels, x 16 to 24 and y 0 to 16 of the page. orig equals size with offset 0, so
// no trimmed border shifts the quads.
const char* kPaintAtlas =
    "paint.png\n"
    "size: 32,16\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "red\n  rotate: false\n  xy: 0, 0\n  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n  index: -1\n"
    "halves\n  rotate: true\n  xy: 16, 0\n  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n  index: -1\n";

// Slot "red" above slot "halves"; both pictures centred 8 units above and
// right of their bone so that each covers (0, 0)-(16, 8) of it.
const char* kPaintJson = R"({
"bones": [ { "name": "root" }, { "name": "up", "parent": "root", "y": 20 } ],
"slots": [
  { "name": "halves", "bone": "root", "attachment": "halves" },
  { "name": "red", "bone": "up", "attachment": "red" }
],
"skins": { "default": {
  "halves": { "halves": { "x": 8, "y": 4, "width": 16, "height": 8 } },
  "red": { "red": { "x": 8, "y": 4, "width": 16, "height": 8 } } } },
"animations": {
  "fade": { "slots": { "red": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "ffffff00" } ] } } },
  "once": { "bones": { "up": { "translate": [ { "time": 0, "x": 0 }, { "time": 0.5, "x": 30 } ] } } },
  "loop": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } }
}
})";

// Each test gets its own directory with one small skeleton, its atlas and its page picture. The
// director, the file loader, the trace, the autorelease pool and the texture cache are shared by
// the whole process, so SetUp and TearDown have to put them back between tests.
class SkeletonNode : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        Director::getInstance()->reset();
        SkeletonAnimation::setFileLoader(nullptr);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/mw_skeleton_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        _dir = std::string(tmpl) + "/";
        writeFile(_dir + "paint.atlas", kPaintAtlas);
        writeFile(_dir + "paint.json", kPaintJson);
        // The page picture, straight (not premultiplied) RGBA.
        std::vector<unsigned char> rgba(32 * 16 * 4, 0);
        // Takes ARGB and stores the bytes in R, G, B, A order: kBlue, 0xff0000ff, becomes 0, 0,
        // 255, 255. Painted texels are fully opaque, so their straight and premultiplied values
        // agree and the tests can compare rendered pixels with the same constants.
        auto put = [&](int x, int y, uint32_t argb) {
            unsigned char* p = &rgba[(y * 32 + x) * 4];
            p[0] = (argb >> 16) & 255; p[1] = (argb >> 8) & 255; p[2] = argb & 255; p[3] = argb >> 24;
        };
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++) put(x, y, kRed);
        // Turned a quarter counter-clockwise: picture (px, py) lands on texel
        // (16 + py, 15 - px).
        for (int py = 0; py < 8; py++)
            for (int px = 0; px < 16; px++) put(16 + py, 15 - px, px < 8 ? kBlue : kGreen);
        Image* img = new Image();
        ASSERT_TRUE(img->initWithRawData(rgba.data(), rgba.size(), 32, 16));
        ASSERT_TRUE(img->saveToFile(_dir + "paint.png", false));
        img->release();
    }
    // Order matters here. The loader hook goes first because a test may have installed a lambda
    // that refers to its own locals, which are gone by now. Then the scene and the pooled nodes
    // let go of their textures, and only after that is the cache emptied.
    void TearDown() override {
        SkeletonAnimation::setFileLoader(nullptr);
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        Trace::get().setCapture(false);
        std::filesystem::remove_all(_dir);
        setLogEcho(true);
    }
    // The node owns its data and atlas and is held only by the autorelease pool. A test that runs
    // frames before the node has a parent must retain it, and release it at the end.
    SkeletonAnimation* paint() {
        return SkeletonAnimation::createWithJsonFile(_dir + "paint.json", _dir + "paint.atlas");
    }
    // Draws the node (placed at (10, 10)) into a 64 x 64 render texture and
    // returns its pixels (premultiplied ARGB, row 0 at the top).
    std::vector<uint32_t> render(SkeletonAnimation* node, Vec2 at = Vec2(10, 10)) {
        node->setPosition(at);
        RenderTexture* rt = RenderTexture::create(64, 64);
        // Keeps the texture alive until its pixels are copied, whatever happens to the autorelease
        // pool in between.
        rt->retain();
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitInto(node);
        rt->end();
        // This points into the texture's own memory, so the copy has to be made before rt is
        // released. Row 0 is at the top while design y runs upwards, so at() reads point (12, 14)
        // from row 63 - 14 = 49, index 49 * 64 + 12 = 3148.
        const uint32_t* px = rt->getTexture()->pixels();
        std::vector<uint32_t> out(px, px + 64 * 64);
        rt->release();
        return out;
    }
    // Pixel at design point (x, y) of the render texture.
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return px[(63 - y) * 64 + x]; }

    // Ends in a slash, so tests append a file name directly.
    std::string _dir;
};

}  // namespace

TEST_F(SkeletonNode, MissingFilesGiveAnEmptyNodeWhoseQueriesAreSafe) {
    struct Case {
        std::string json, atlas, missing;
    };
    // Cut off in the middle of a bone, so this file can be opened but not parsed.
    writeFile(_dir + "broken.json", "{\"bones\": [ {\"name\": ");
    const Case cases[] = {
        {_dir + "paint.json", _dir + "none.atlas", "none.atlas"},
        {_dir + "none.json", _dir + "paint.atlas", "none.json"},
        {_dir + "broken.json", _dir + "paint.atlas", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json + " " + c.atlas);
        Trace::get().clearCaptured();
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1);
        // A failed load still returns a node, so scene code can place it and call it without a
        // null check.
        ASSERT_NE(node, nullptr);
        if (!c.missing.empty()) {
            EXPECT_TRUE(traced("\"ev\":\"missing\"", c.missing));
        }
        EXPECT_TRUE(node->isEmpty());
        EXPECT_TRUE(node->getSkeletonData());
        EXPECT_TRUE(node->getSkeletonData()->getSlots().empty());
        EXPECT_TRUE(node->getSkeletonData()->getAnimations().empty());
        EXPECT_TRUE(node->getSkeleton()->getBones().empty());
        EXPECT_EQ(node->findSlot("red"), nullptr);
        EXPECT_EQ(node->findBone("root"), nullptr);
        EXPECT_EQ(node->findAnimation("fade"), nullptr);
        // An unknown animation name gives no entry and leaves the track empty.
        EXPECT_EQ(node->setAnimation(1, "fade", true), nullptr);
        EXPECT_EQ(node->addAnimation(1, "fade", false, 0), nullptr);
        EXPECT_EQ(node->getCurrent(1), nullptr);
        EXPECT_FALSE(node->setSkin("default"));
        node->clearTracks();
        node->clearTrack(3);
        node->setToSetupPose();
        node->update(1 / 60.0f);
        node->setPosition(5, 6);
        Rect box = node->getBoundingBox();
        EXPECT_EQ(box.origin, Vec2(5, 6));
        EXPECT_TRUE(box.isEmpty());
        std::vector<uint32_t> px = render(node);
        // ASSERT stops at the first wrong pixel instead of reporting up to 4096 of them.
        for (uint32_t p : px) ASSERT_EQ(p, 0u);
    }
    // The reasons are reported.
    EXPECT_TRUE(traced("Error reading skeleton data file.") || traced("JSON"));
}

TEST_F(SkeletonNode, AtlasAndJsonFailuresReportTheirText) {
    std::string err;
    LoadedSkeleton l = SkeletonAnimation::loadFromFiles(_dir + "paint.json", _dir + "none.atlas", 1, &err);
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(err, "Error reading atlas file.");
    l = SkeletonAnimation::loadFromFiles(_dir + "none.json", _dir + "paint.atlas", 1, &err);
    EXPECT_EQ(l.data, nullptr);
    // A failure in the json also leaves no atlas in the result, so the caller has nothing to free.
    EXPECT_EQ(l.atlas, nullptr);
    EXPECT_EQ(err, "Error reading skeleton data file.");
    writeFile(_dir + "bad.json", "{\"slots\": [ {\"name\": \"s\", \"bone\": \"nope\"} ] }");
    l = SkeletonAnimation::loadFromFiles(_dir + "bad.json", _dir + "paint.atlas", 1, &err);
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(err, "Slot bone not found: nope");
    l = SkeletonAnimation::loadFromFiles(_dir + "paint.json", _dir + "paint.atlas", 1, &err);
    ASSERT_TRUE(l.data);
    EXPECT_TRUE(l.owned);
    // A good load clears the text left by the failed ones before it.
    EXPECT_EQ(err, "");
    // No node took this data over, so the test frees it. The attachments point to regions in the
    // atlas, so the data goes first.
    delete l.data;
    delete l.atlas;
}

// With several skeletons in a scene the log must say which one is broken:
// every load failure and every missing region names its files.
TEST_F(SkeletonNode, FailuresNameTheirFiles) {
    writeFile(_dir + "bad.json", "{\"slots\": [ {\"name\": \"s\", \"bone\": \"nope\"} ] }");
    writeFile(_dir + "lost.json", R"({"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "body" } ],
"skins": { "default": { "body": { "body": { "width": 4, "height": 4 } } } } })");
    writeFile(_dir + "cut.atlas", "paint.png\nsize: 32,16\nred\n  xy: 0, 0\n  size: 16, 8\n");
    struct Case {
        const char* json;
        const char* atlas;
        std::vector<std::string> logged;  // fragments of one log line
    } cases[] = {
        {"none.json", "paint.atlas", {"Error reading skeleton data file.", "none.json", "paint.atlas"}},
        {"paint.json", "none.atlas", {"Error reading atlas file", "none.atlas"}},
        {"bad.json", "paint.atlas", {"Slot bone not found: nope", "bad.json"}},
        {"lost.json", "cut.atlas", {"Region not found in atlas: body", "lost.json", "cut.atlas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Trace::get().clearCaptured();
        SkeletonAnimation::createWithJsonFile(_dir + c.json, _dir + c.atlas);
        bool found = false;
        for (const auto& line : Trace::get().captured()) {
            // The event for a missing file holds the file name too; here only a log line counts.
            if (line.find("\"ev\":\"log\"") == std::string::npos) continue;
            bool all = true;
            for (const auto& f : c.logged)
                if (line.find(f) == std::string::npos) all = false;
            found |= all;
        }
        EXPECT_TRUE(found);
    }
}

// A region declared larger than its page (or past its edge) is cut to the
// page, and the cut is logged with the atlas's name.
TEST_F(SkeletonNode, RegionsLargerThanTheirPageAreCutToIt) {
    // The page is 32 x 16. tall shrinks from 200 x 100000 to 32 x 16. turned lies on its side at x
    // 16, so its width of 100000 runs down the page and is cut to 16, while its height of 8 fits.
    // fine lies inside and stays as it is.
    writeFile(_dir + "huge.atlas",
              "paint.png\nsize: 32,16\n"
              "tall\n  xy: 0, 0\n  size: 200, 100000\n"
              "turned\n  rotate: true\n  xy: 16, 0\n  size: 100000, 8\n"
              "fine\n  xy: 0, 0\n  size: 16, 8\n");
    std::string err;
    Atlas* atlas = Atlas::createFromFile(_dir + "huge.atlas", &err);
    ASSERT_NE(atlas, nullptr) << err;
    struct Row {
        const char* name;
        int w, h;
        bool logged;
    } rows[] = {{"tall", 32, 16, true}, {"turned", 16, 8, true}, {"fine", 16, 8, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const AtlasRegion* reg = atlas->findRegion(r.name);
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->width, r.w);
        EXPECT_EQ(reg->height, r.h);
        EXPECT_LE(reg->u2, 1.0f);
        EXPECT_LE(reg->v2, 1.0f);
        EXPECT_EQ(traced(std::string("Atlas region ") + r.name + " ", "huge.atlas"), r.logged);
    }
    delete atlas;
}

TEST_F(SkeletonNode, LoaderHookSharesBorrowedDataThatOutlivesTheFirstNode) {
    std::string err;
    LoadedSkeleton shared = SkeletonAnimation::loadFromFiles(_dir + "paint.json", _dir + "paint.atlas", 1, &err);
    ASSERT_TRUE(shared.data) << err;
    int calls = 0;
    // The lambda holds the test's locals by reference, so it must not be called once the test has
    // returned; TearDown removes it first.
    SkeletonAnimation::setFileLoader([&](const std::string& json, const std::string& atlas, float scale) {
        ++calls;
        EXPECT_EQ(atlas, _dir + "paint.atlas");
        EXPECT_FLOAT_EQ(scale, 0.5f);
        // owned is false: a node that gets this must not delete the data or the atlas.
        return LoadedSkeleton{shared.data, shared.atlas, false};
    });
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    SkeletonAnimation* first = SkeletonAnimation::createWithJsonFile(_dir + "paint.json", _dir + "paint.atlas", 0.5f);
    SkeletonAnimation* second = SkeletonAnimation::createWithJsonFile(_dir + "paint.json", _dir + "paint.atlas", 0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(first->getSkeletonData(), second->getSkeletonData());
    // Poses are the node's own.
    EXPECT_NE(first->getSkeleton(), second->getSkeleton());
    // Slot colours belong to each node's pose, not to the shared data.
    first->findSlot("red")->getColor().a = 0.25f;
    EXPECT_FLOAT_EQ(second->findSlot("red")->getColor().a, 1);
    scene->addChild(first);
    scene->addChild(second);
    first->setAnimation(0, "loop", true);
    second->setAnimation(0, "loop", true);
    for (int i = 0; i < 5; i++) Director::getInstance()->mainLoop();
    first->removeFromParent();
    // 5 + 25 frames of 1/60 s make 0.5 s, and loop turns root by 90 degrees in 1 s, hence 45
    // below.
    for (int i = 0; i < 25; i++) Director::getInstance()->mainLoop();
    ASSERT_TRUE(second->getCurrent(0));
    EXPECT_NEAR(second->getCurrent(0)->getTrackTime(), 30 / 60.0f, 1e-4);
    EXPECT_NEAR(second->findBone("root")->getRotation(), 45, 0.01);
    EXPECT_FALSE(render(second).empty());
    // Both nodes borrow the data, so scene and pool must let go of them before it is deleted.
    Director::getInstance()->reset();
    AutoreleasePool::getInstance().clear();
    delete shared.data;
    delete shared.atlas;
}

TEST_F(SkeletonNode, OwnedDataGoesWithTheNode) {
    // Under the leak checker an owned skeleton that is not freed fails the run.
    std::string err;
    LoadedSkeleton l = SkeletonAnimation::loadFromFiles(_dir + "paint.json", _dir + "paint.atlas", 1, &err);
    ASSERT_TRUE(l.data);
    SkeletonAnimation* node = SkeletonAnimation::createWithData(l.data, l.atlas, true);
    EXPECT_EQ(node->getSkeletonData(), l.data);
    Texture2D* page = l.atlas->getPages()[0]->texture;
    ASSERT_TRUE(page);
    unsigned before = page->getReferenceCount();
    // Keeps the page alive for the check. If the count was 2, it is 3 now, and the atlas's own
    // release brings it back to 2 when the node goes.
    page->retain();
    AutoreleasePool::getInstance().clear();  // the node goes
    EXPECT_EQ(page->getReferenceCount(), before);  // the atlas let go of its page
    page->release();
    // The default loader hands the node everything it parsed.
    SkeletonAnimation* fromFiles = paint();
    EXPECT_FALSE(fromFiles->isEmpty());
    EXPECT_TRUE(fromFiles->getAtlas());
    AutoreleasePool::getInstance().clear();
}

TEST_F(SkeletonNode, AdvancesEachFrameOnlyWhileRunning) {
    SkeletonAnimation* node = paint();
    // No parent holds the node during the first frames, so without this the pool could free it.
    node->retain();
    node->setAnimation(1, "once", false);
    node->addAnimation(1, "loop", true);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    Director::getInstance()->mainLoop();
    ASSERT_TRUE(node->getCurrent(1));
    EXPECT_EQ(node->getCurrent(1)->getTrackTime(), 0);  // not in the scene: waits
    scene->addChild(node);
    // 15 frames are 0.25 s, half of once, so up has moved 15 of its 30 units.
    for (int i = 0; i < 15; i++) Director::getInstance()->mainLoop();
    EXPECT_EQ(node->getCurrent(1)->getAnimation()->getName(), "once");
    EXPECT_NEAR(node->findBone("up")->getX(), 15, 0.01);
    EXPECT_TRUE(node->getCurrent(1)->getNext());
    // Now 0.75 s in: once ended at 0.5 s and loop took its place.
    for (int i = 0; i < 30; i++) Director::getInstance()->mainLoop();
    ASSERT_TRUE(node->getCurrent(1));
    EXPECT_EQ(node->getCurrent(1)->getAnimation()->getName(), "loop");
    EXPECT_EQ(node->getCurrent(1)->getNext(), nullptr);
    // Time scale.
    float t = node->getCurrent(1)->getTrackTime();
    node->setTimeScale(2);
    // 6 frames are 0.1 s, doubled by the time scale to 0.2 s.
    for (int i = 0; i < 6; i++) Director::getInstance()->mainLoop();
    EXPECT_NEAR(node->getCurrent(1)->getTrackTime() - t, 0.2f, 1e-4);
    node->removeFromParent();
    node->release();
}

TEST_F(SkeletonNode, BoundingBoxComesFromTheAttachmentsInTheParentsSpace) {
    SkeletonAnimation* node = paint();
    node->setPosition(100, 50);
    // No frame has run, so this is the setup pose: halves spans y 0 to 8 and red, on the bone at y
    // 20, spans 20 to 28, which makes 16 x 28.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 100, 1e-3);
    EXPECT_NEAR(box.getMinY(), 50, 1e-3);
    EXPECT_NEAR(box.size.width, 16, 1e-3);
    EXPECT_NEAR(box.size.height, 28, 1e-3);
    // The box now runs from x 100 - 32 = 68 to 100, and its height is 28 * 0.5 = 14.
    node->setScale(-2, 0.5f);  // mirrored: still a positive box
    box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 68, 1e-3);
    EXPECT_NEAR(box.size.width, 32, 1e-3);
    EXPECT_NEAR(box.size.height, 14, 1e-3);
    // Hiding a slot by alpha keeps its attachment, and so its box.
    node->findSlot("red")->getColor().a = 0;
    EXPECT_NEAR(node->getBoundingBox().size.height, 14, 1e-3);
    node->setAttachment("red", "");
    EXPECT_NEAR(node->getBoundingBox().size.height, 4, 1e-3);
}

TEST_F(SkeletonNode, DrawsRegionsWithSlotColoursIntoARenderTexture) {
    SkeletonAnimation* node = paint();
    ASSERT_FALSE(node->isEmpty());
    std::vector<uint32_t> px = render(node);
    // halves at (10, 10)-(26, 18): blue on the left, green on the right,
    // upright although packed turned.
    EXPECT_EQ(at(px, 12, 14), kBlue);
    // Local x is 23 - 10 = 13, past the middle at 8. Checking near the bottom and near the top
    // would show a picture that was turned back the wrong way.
    EXPECT_EQ(at(px, 23, 11), kGreen);
    EXPECT_EQ(at(px, 23, 17), kGreen);
    // red at (10, 30)-(26, 38); nothing around it.
    EXPECT_EQ(at(px, 18, 34), kRed);
    EXPECT_EQ(at(px, 18, 24), 0u);
    EXPECT_EQ(at(px, 40, 34), 0u);

    // Mirrored (a horizontal scale of -1), as scenes show characters facing left.
    node->setScaleX(-1);
    // With the node at x 30 the pictures run left to x 14, so x 28 is local 2, in the blue half,
    // and x 17 is local 13, in the green one.
    std::vector<uint32_t> mirrored = render(node, Vec2(30, 10));
    EXPECT_EQ(at(mirrored, 28, 14), kBlue);
    EXPECT_EQ(at(mirrored, 17, 14), kGreen);
    EXPECT_EQ(at(mirrored, 22, 34), kRed);
    node->setScaleX(1);

    // Slot alpha by code, node opacity and node colour multiply in.
    node->findSlot("red")->getColor().a = 0.5f;
    // The pixels are premultiplied, so half alpha halves the red byte as well.
    px = render(node);
    uint32_t half = at(px, 18, 34);
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 2);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 255), 128, 2);
    node->findSlot("red")->getColor().a = 0;
    node->setOpacity(128);
    node->setColor(Color3B(255, 0, 0));
    px = render(node);
    EXPECT_EQ(at(px, 18, 34), 0u);  // hidden slot draws nothing
    uint32_t blue = at(px, 12, 14);
    EXPECT_NEAR(static_cast<int>(blue >> 24), 128, 2);
    EXPECT_EQ(blue & 0xff, 0u);  // blue times a red tint is black
}

TEST_F(SkeletonNode, SlotAlphaSetByCodeSurvivesSetAnimationAndFrames) {
    SkeletonAnimation* node = paint();
    node->retain();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    scene->addChild(node);
    // No animation of this skeleton keys the colour of halves, so nothing may write it back.
    node->findSlot("halves")->getColor().a = 0;  // hidden by game code
    node->setAnimation(1, "fade", false);
    // 0.5 s into fade, whose alpha falls from 1 to 0 in 1 s.
    for (int i = 0; i < 30; i++) Director::getInstance()->mainLoop();
    EXPECT_FLOAT_EQ(node->findSlot("halves")->getColor().a, 0);
    EXPECT_NEAR(node->findSlot("red")->getColor().a, 0.5f, 0.02f);  // keyed: the animation drives it
    node->setAnimation(1, "once", false);
    node->addAnimation(1, "loop", true);
    for (int i = 0; i < 90; i++) Director::getInstance()->mainLoop();
    EXPECT_FLOAT_EQ(node->findSlot("halves")->getColor().a, 0);
    node->findSlot("red")->getColor().a = 1;
    node->setAnimation(1, "once", false);
    // 1 s is longer than once, and nothing is queued behind it, so the track ends up empty.
    for (int i = 0; i < 60; i++) Director::getInstance()->mainLoop();
    EXPECT_EQ(node->getCurrent(1), nullptr);  // played out
    EXPECT_FLOAT_EQ(node->findSlot("red")->getColor().a, 1);
    node->removeFromParent();
    node->release();
}
