// Drawing node trees: sprites, z order, mirroring, opacity, missing pictures,
// the texture cache, render textures, bar timers and PNG files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SoftwareHueProgram.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Node.h"
#include "draw/GLES.h"
#include "draw/GLProgram.h"
#include "draw/Image.h"
#include "draw/LayerColor.h"
#include "draw/ProgressTimer.h"
#include "draw/RenderTexture.h"
#include "draw/Renderer.h"
#include "draw/Sprite.h"
#include "draw/SpriteFrame.h"
#include "draw/SpriteFrameCache.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

struct Px {
    int r, g, b, a;
};
Px unpack(uint32_t v) {
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255),
            static_cast<int>(v >> 24)};
}

#define EXPECT_PX(p, R, G, B, A, tol)                                                 \
    do {                                                                              \
        Px _p = (p);                                                                  \
        EXPECT_TRUE(std::abs(_p.r - (R)) <= (tol) && std::abs(_p.g - (G)) <= (tol) && \
                    std::abs(_p.b - (B)) <= (tol) && std::abs(_p.a - (A)) <= (tol))   \
            << "got (" << _p.r << "," << _p.g << "," << _p.b << "," << _p.a << ")"   \
            << " want (" << (R) << "," << (G) << "," << (B) << "," << (A) << ")";     \
    } while (0)

// A folder of small pictures, on the search path, which is also the writable folder.
class DrawScene : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        char tmpl[] = "/tmp/mw_draw_XXXXXX";
        dir_ = mkdtemp(tmpl);
        FileUtils::getInstance()->setSearchPaths({dir_ + "/"});
        FileUtils::getInstance()->setWritablePath(dir_ + "/");
        TextureCache::getInstance()->removeAllTextures();
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
        writePng("red4.png", 4, 4, {255, 0, 0, 255});
        writePng("green4.png", 4, 4, {0, 255, 0, 255});
        writePng("blue4.png", 4, 4, {0, 0, 255, 255});
        writePng("white4.png", 4, 4, {255, 255, 255, 255});
        // 4 x 2: left half red, right half green.
        writePicture("halves.png", 4, 2, [](int x, int) {
            return x < 2 ? std::vector<uint8_t>{255, 0, 0, 255} : std::vector<uint8_t>{0, 255, 0, 255};
        });
    }
    void TearDown() override {
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Trace::get().setCapture(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    template <class F>
    void writePicture(const std::string& name, int w, int h, F f) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto c = f(x, y);
                px.insert(px.end(), c.begin(), c.end());
            }
        RefPtr<Image> img;
        img.reset(new Image());
        img->release();
        ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
        ASSERT_TRUE(img->saveToFile(dir_ + "/" + name, false));
    }
    void writePng(const std::string& name, int w, int h, std::vector<uint8_t> c) {
        writePicture(name, w, h, [c](int, int) { return c; });
    }
    // Draws `root` into a fresh w x h frame.
    void drawTree(Node* root, int w, int h) {
        r_.beginFrame(w, h);
        root->visit(&r_, r_.rootTransform(), 0);
        r_.endFrame();
    }
    Px px(int x, int y) const { return unpack(r_.framePixels()[y * r_.frameWidth() + x]); }
    std::vector<std::string> events(const std::string& ev) const {
        std::vector<std::string> out;
        for (auto& l : Trace::get().captured())
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

    std::string dir_;
    Renderer r_;
};

Sprite* at(Sprite* s, float x, float y) {
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(x, y);
    return s;
}

}  // namespace

TEST_F(DrawScene, ZOrderTiesAndNegativeZ) {
    Node* root = Node::create();
    Sprite* parent = at(Sprite::create("red4.png"), 0, 0);
    root->addChild(parent);
    // Both z 1: the later arrival draws on top. z -1 draws under the parent.
    parent->addChild(at(Sprite::create("green4.png"), 2, 0), 1);
    parent->addChild(at(Sprite::create("blue4.png"), 2, 0), 1);
    parent->addChild(at(Sprite::create("white4.png"), -2, 0), -1);
    drawTree(root, 8, 4);
    EXPECT_PX(px(0, 0), 255, 0, 0, 255, 0);     // parent over the z -1 child
    EXPECT_PX(px(3, 0), 0, 0, 255, 255, 0);     // the tie went to the later child
    EXPECT_PX(px(5, 3), 0, 0, 255, 255, 0);
    EXPECT_PX(px(7, 0), 0, 0, 0, 255, 0);

    // A higher z wins whatever the order of arrival.
    root->removeAllChildren();
    root->addChild(at(Sprite::create("green4.png"), 0, 0), 5);
    root->addChild(at(Sprite::create("blue4.png"), 0, 0), 2);
    drawTree(root, 4, 4);
    EXPECT_PX(px(1, 1), 0, 255, 0, 255, 0);

    // Global z draws after everything else, whatever the tree says.
    Sprite* low = at(Sprite::create("red4.png"), 0, 0);
    low->setGlobalZOrder(1);
    root->addChild(low, -100);
    drawTree(root, 4, 4);
    EXPECT_PX(px(1, 1), 255, 0, 0, 255, 0);
}

TEST_F(DrawScene, MirroringByScaleAndFlippingTheTexture) {
    Node* root = Node::create();
    Sprite* s = Sprite::create("halves.png");  // anchor centre, 4 x 2
    s->setPosition(4, 1);
    root->addChild(s);
    drawTree(root, 8, 2);
    EXPECT_PX(px(2, 0), 255, 0, 0, 255, 0);
    EXPECT_PX(px(5, 1), 0, 255, 0, 255, 0);

    Rect box = s->getBoundingBox();
    s->setFlippedX(true);
    EXPECT_TRUE(s->getBoundingBox().equals(box));  // flipping leaves the node alone
    drawTree(root, 8, 2);
    EXPECT_PX(px(2, 0), 0, 255, 0, 255, 0);
    EXPECT_PX(px(5, 1), 255, 0, 0, 255, 0);

    // A layer mirrored with scale -1 mirrors its content about its anchor.
    s->setFlippedX(false);
    Node* mirror = Node::create();
    mirror->setContentSize(Size(8, 2));
    mirror->setAnchorPoint(Vec2(0.5f, 0.5f));
    mirror->setPosition(4, 1);
    mirror->setScaleX(-1);
    root->removeAllChildren();
    root->addChild(mirror);
    Sprite* left = at(Sprite::create("halves.png"), 0, 0);
    mirror->addChild(left);
    drawTree(root, 8, 2);
    EXPECT_PX(px(7, 0), 255, 0, 0, 255, 0);
    EXPECT_PX(px(4, 0), 0, 255, 0, 255, 0);
    EXPECT_PX(px(1, 0), 0, 0, 0, 255, 0);
}

TEST_F(DrawScene, OpacityAndTintDoNotCascadeUnlessAsked) {
    Node* root = Node::create();
    Sprite* parent = at(Sprite::create("white4.png"), 0, 0);
    Sprite* child = at(Sprite::create("white4.png"), 4, 0);
    parent->addChild(child);
    root->addChild(parent);
    parent->setOpacity(128);
    drawTree(root, 8, 4);
    EXPECT_PX(px(1, 1), 128, 128, 128, 255, 1);
    EXPECT_PX(px(5, 1), 255, 255, 255, 255, 0);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    drawTree(root, 8, 4);
    EXPECT_PX(px(5, 1), 128, 128, 128, 255, 1);

    child->setColor(Color3B(255, 0, 128));
    drawTree(root, 8, 4);
    EXPECT_PX(px(5, 1), 128, 0, 64, 255, 1);
}

TEST_F(DrawScene, MissingOrBrokenPictureGivesAnInertSprite) {
    {
        FILE* f = std::fopen((dir_ + "/broken.png").c_str(), "wb");
        std::fputs("\x89PNG\r\n\x1a\nnot really", f);
        std::fclose(f);
    }
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        Trace::get().clearCaptured();
        Sprite* s = Sprite::create(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size::ZERO);
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_FALSE(s->getBoundingBox().containsPoint(s->getPosition()));
        auto missing = events("missing");
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_NE(missing[0].find(std::string("\"file\":\"") + name + "\""), std::string::npos) << missing[0];
        // Even with a rectangle set it draws nothing.
        s->setTextureRect(Rect(0, 0, 4, 4));
        s->setPosition(2, 2);
        drawTree(s, 4, 4);
        EXPECT_PX(px(2, 2), 0, 0, 0, 255, 0);
    }
    Sprite* byFrame = Sprite::createWithSpriteFrameName("no_such_frame");
    ASSERT_NE(byFrame, nullptr);
    EXPECT_EQ(byFrame->getContentSize(), Size::ZERO);

    // Replacing a picture by a missing one empties the sprite.
    Sprite* s = Sprite::create("red4.png");
    s->setTexture("nowhere.png");
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    EXPECT_EQ(s->getTexture(), nullptr);
}

// A PNG header declaring a huge picture: a small file that would decode to
// gigabytes. The decoded size is bounded per side and in all; the refusal is
// logged with the picture's size and gives an inert sprite.
TEST_F(DrawScene, PicturesTooLargeToHoldAreRefusedAndLogged) {
    auto headerOnly = [&](const std::string& name, uint32_t w, uint32_t h) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        auto be32 = [&](uint32_t v) {
            for (int sh = 24; sh >= 0; sh -= 8) png.push_back(static_cast<uint8_t>(v >> sh));
        };
        std::vector<uint8_t> ihdr = {'I', 'H', 'D', 'R'};
        for (uint32_t v : {w, h})
            for (int sh = 24; sh >= 0; sh -= 8) ihdr.push_back(static_cast<uint8_t>(v >> sh));
        ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
        be32(13);
        png.insert(png.end(), ihdr.begin(), ihdr.end());
        be32(static_cast<uint32_t>(crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()))));
        FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    };
    struct Case {
        const char* name;
        uint32_t w, h;
        const char* logText;
    } cases[] = {
        {"square16k.png", 16384, 16384, "16384 x 16384 pixels, more than"},
        {"tall.png", 5000, 4000, "5000 x 4000 pixels, more than"},
        {"wide.png", 20000, 1, "wide.png (Invalid IHDR data: Image width exceeds user limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headerOnly(c.name, c.w, c.h);
        Trace::get().clearCaptured();
        Sprite* sp = Sprite::create(c.name);
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(sp->getContentSize(), Size::ZERO);
        bool logged = false;
        for (auto& l : Trace::get().captured()) logged |= l.find(c.logText) != std::string::npos;
        EXPECT_TRUE(logged);
    }
    // Within the bounds a picture still loads.
    writePng("fine.png", 300, 200, {1, 2, 3, 255});
    EXPECT_EQ(Sprite::create("fine.png")->getContentSize(), Size(300, 200));
}

TEST_F(DrawScene, SetTextureAdoptsThePictureSizeAndBlendDefaults) {
    Sprite* s = Sprite::create("red4.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    s->setTexture("halves.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getFileName(), "halves.png");
    // A texture made from raw data is not premultiplied: straight-alpha blending.
    std::vector<uint8_t> raw(4 * 4, 255);
    auto* tex = new Texture2D();
    tex->initWithData(raw.data(), raw.size(), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
    Sprite* fromData = Sprite::createWithTexture(tex);
    tex->release();
    EXPECT_EQ(fromData->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(fromData->getContentSize(), Size(2, 2));
    // An empty sprite with a rectangle draws its colour.
    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    empty->setTextureRect(Rect(0, 0, 2, 2));
    empty->setColor(Color3B(0, 0, 255));
    empty->setPosition(1, 1);
    drawTree(empty, 2, 2);
    EXPECT_PX(px(0, 0), 0, 0, 255, 255, 0);
}

TEST_F(DrawScene, SpriteFramesShowTheirRegion) {
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create("halves.png", Rect(2, 0, 2, 2)));
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    s->setPosition(1, 1);
    drawTree(s, 2, 2);
    EXPECT_PX(px(0, 0), 0, 255, 0, 255, 0);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("halves.png", Rect(0, 0, 2, 2)), "left");
    s->setSpriteFrame("left");
    drawTree(s, 2, 2);
    EXPECT_PX(px(1, 1), 255, 0, 0, 255, 0);
    Sprite* named = Sprite::createWithSpriteFrameName("left");
    EXPECT_TRUE(named->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("left")));
}

TEST_F(DrawScene, TextureCachePurgeWhileSpritesHoldTextures) {
    Sprite* held = Sprite::create("red4.png");
    held->retain();
    Texture2D* first = TextureCache::getInstance()->addImage("red4.png");
    EXPECT_EQ(held->getTexture(), first);
    EXPECT_EQ(TextureCache::getInstance()->addImage("red4.png"), first);  // keyed by the resolved path
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(dir_ + "/red4.png"), first);

    // The picture changes on disk; the cache still answers with the old texture.
    writePng("red4.png", 4, 4, {0, 0, 255, 255});
    EXPECT_EQ(TextureCache::getInstance()->addImage("red4.png"), first);

    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("red4.png"), nullptr);
    // The held sprite keeps drawing its texture.
    held->setPosition(2, 2);
    drawTree(held, 4, 4);
    EXPECT_PX(px(1, 1), 255, 0, 0, 255, 0);
    // Loading the name again reads the file afresh.
    Sprite* fresh = Sprite::create("red4.png");
    EXPECT_NE(fresh->getTexture(), held->getTexture());
    fresh->setPosition(2, 2);
    drawTree(fresh, 4, 4);
    EXPECT_PX(px(1, 1), 0, 0, 255, 255, 0);

    // Unused entries go, held ones stay.
    TextureCache::getInstance()->addImage("green4.png");
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("green4.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("red4.png"), fresh->getTexture());
    held->release();
}

TEST_F(DrawScene, RenderTextureCaptureIsUprightAndIgnoresParents) {
    // A scene squeezed horizontally and vertically, holding a layer with two
    // pictures: red at the bottom-left, green at the top-right.
    Node* scene = Node::create();
    scene->setScale(0.8f, 0.9f);
    Node* layer = Node::create();
    layer->setContentSize(Size(8, 4));
    scene->addChild(layer);
    layer->addChild(at(Sprite::create("red4.png"), 0, 0));
    layer->addChild(at(Sprite::create("green4.png"), 4, 2));

    RenderTexture* rt = RenderTexture::create(8, 6);
    rt->retain();
    {
        Image* blank = rt->newImage();
        EXPECT_EQ(blank->getData()[3], 0);  // starts transparent
        blank->release();
    }
    rt->begin();
    rt->visitInto(layer);
    rt->end();
    Image* img = rt->newImage(true);
    ASSERT_EQ(img->getWidth(), 8);
    ASSERT_EQ(img->getHeight(), 6);
    auto at = [img](int x, int y) {
        const unsigned char* p = img->getData() + (y * img->getWidth() + x) * 4;
        return Px{p[0], p[1], p[2], p[3]};
    };
    // Row 0 is the top: green's top edge is at design y 6, red's bottom at 0.
    EXPECT_PX(at(5, 0), 0, 255, 0, 255, 0);
    EXPECT_PX(at(7, 3), 0, 255, 0, 255, 0);
    EXPECT_PX(at(0, 5), 255, 0, 0, 255, 0);
    EXPECT_PX(at(3, 2), 255, 0, 0, 255, 0);
    EXPECT_PX(at(0, 0), 0, 0, 0, 0, 0);
    EXPECT_PX(at(7, 5), 0, 0, 0, 0, 0);
    img->release();
    // Unflipped, rows come bottom-up.
    Image* raw = rt->newImage(false);
    EXPECT_EQ(raw->getData()[0], 255);
    raw->release();

    // Shown as a sprite centred on the render texture's position.
    Node* root = Node::create();
    rt->setPosition(4, 3);
    root->addChild(rt);
    drawTree(root, 8, 6);
    EXPECT_PX(px(0, 5), 255, 0, 0, 255, 0);
    EXPECT_PX(px(5, 0), 0, 255, 0, 255, 0);
    EXPECT_PX(px(0, 0), 0, 0, 0, 255, 0);

    // Clearing, and a clear at begin.
    rt->beginWithClear(0, 0, 1, 1);
    rt->end();
    Image* blue = rt->newImage();
    EXPECT_EQ(blue->getData()[2], 255);
    EXPECT_EQ(blue->getData()[3], 255);
    blue->release();
    root->removeAllChildren();
    rt->release();
}

TEST_F(DrawScene, RenderTextureSavesCompletelyIntoTheWritableFolder) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->beginWithClear(0, 0, 0, 0);
    Sprite* s = at(Sprite::create("red4.png"), 0, 0);
    s->setScale(0.5f);
    rt->visitInto(s);
    rt->end();
    Trace::get().clearCaptured();
    ASSERT_TRUE(rt->saveToFile("Shot.png", Image::Format::PNG, false));
    auto files = events("file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("\"name\":\"Shot.png\""), std::string::npos) << files[0];
    for (auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);

    RefPtr<Image> back;
    back.reset(new Image());
    back->release();
    ASSERT_TRUE(back->initWithImageFile(dir_ + "/Shot.png"));
    // Saved without alpha: the empty part is opaque black.
    const unsigned char* p = back->getData();
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(p[0], 0);
    const unsigned char* q = back->getData() + (3 * 4 + 0) * 4;  // bottom-left: red
    EXPECT_EQ(q[0], 255);

    ASSERT_TRUE(rt->saveToFile("ShotAlpha.png", true));
    ASSERT_TRUE(back->initWithImageFile(dir_ + "/ShotAlpha.png"));
    EXPECT_EQ(back->getData()[3], 0);
    // A folder that does not exist fails and says so.
    EXPECT_FALSE(rt->saveToFile("no/such/dir/x.png", true));
}

TEST_F(DrawScene, PngRoundTripWithAndWithoutAlpha) {
    // Straight RGBA pixels with partial alpha.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 200, 100, 50, 64};
    RefPtr<Image> img;
    img.reset(new Image());
    img->release();
    ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), 2, 2));
    ASSERT_TRUE(img->saveToFile(dir_ + "/rgba.png", false));
    ASSERT_TRUE(img->saveToFile(dir_ + "/rgb.png", true));

    RefPtr<Image> a;
    a.reset(new Image());
    a->release();
    ASSERT_TRUE(a->initWithImageFile("rgba.png"));
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    ASSERT_EQ(a->getWidth(), 2);
    // Loaded premultiplied: (0, 255, 0, 128) reads as (0, 128, 0, 128).
    const unsigned char* d = a->getData();
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[3], 255);
    EXPECT_EQ(d[5], 128);
    EXPECT_EQ(d[7], 128);
    EXPECT_EQ(d[11], 0);
    EXPECT_NEAR(d[12], 50, 1);
    EXPECT_EQ(d[15], 64);
    // Saving a premultiplied image stores straight alpha again.
    ASSERT_TRUE(a->saveToFile(dir_ + "/again.png", false));
    RefPtr<Image> b;
    b.reset(new Image());
    b->release();
    ASSERT_TRUE(b->initWithImageFile("again.png"));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(b->getData()[i], a->getData()[i], 2) << i;

    RefPtr<Image> c;
    c.reset(new Image());
    c->release();
    ASSERT_TRUE(c->initWithImageFile("rgb.png"));
    const unsigned char* e = c->getData();
    EXPECT_EQ(e[3], 255);
    EXPECT_EQ(e[7], 255);
    EXPECT_NEAR(e[5], 128, 1);  // the colour as it looks over black
    EXPECT_EQ(e[10], 0);

    // takeData gives up a malloc'ed buffer.
    unsigned char* buf = c->takeData();
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(c->getData(), nullptr);
    std::free(buf);
}

TEST_F(DrawScene, BarTimerShowsItsPercentage) {
    writePicture("bar.png", 10, 10, [](int, int) { return std::vector<uint8_t>{255, 255, 255, 255}; });
    struct Case {
        Vec2 mid, rate;
        float pct;
        Rect shown;  // design rect the bar covers (content space)
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 50, {0, 0, 5, 10}},     // from the left edge
        {{0, 0.5f}, {1, 0}, 100, {0, 0, 10, 10}},
        {{1, 0}, {0, 1}, 30, {0, 0, 10, 3}},        // upwards
        {{0, 1}, {1, 0}, 70, {0, 0, 7, 10}},        // keeps the left part
        {{0.5f, 0.5f}, {1, 0}, 40, {3, 0, 4, 10}},  // from the middle out
        {{0, 0.5f}, {1, 0}, 0, {0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pct " << c.pct << " mid " << c.mid.x << "," << c.mid.y);
        ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(c.mid);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.pct);
        EXPECT_EQ(bar->getPercentage(), c.pct);
        bar->setPosition(5, 5);
        drawTree(bar, 10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                float dx = x + 0.5f, dy = 9.5f - y;  // design point of the pixel centre
                bool in = dx >= c.shown.getMinX() && dx < c.shown.getMaxX() && dy >= c.shown.getMinY() &&
                          dy < c.shown.getMaxY();
                ASSERT_EQ(px(x, y).r, in ? 255 : 0) << x << "," << y;
            }
    }
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setPercentage(140);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-3);
    EXPECT_EQ(bar->getPercentage(), 0);
    // Accumulated small steps stay floats.
    float p = 0;
    for (int i = 0; i < 10; ++i) p = static_cast<float>(static_cast<double>(bar->getPercentage()) + 0.4),
                                 bar->setPercentage(p);
    EXPECT_FLOAT_EQ(bar->getPercentage(), p);
    // Children sit in the timer's content space; the sprite can be replaced.
    EXPECT_EQ(bar->getContentSize(), Size(10, 10));
    Sprite* child = at(Sprite::create("red4.png"), 0, 0);
    bar->addChild(child);
    bar->setPosition(5, 5);
    bar->setSprite(Sprite::create("halves.png"));
    EXPECT_EQ(bar->getContentSize(), Size(4, 2));
    drawTree(bar, 10, 10);
    EXPECT_PX(px(3, 5), 255, 0, 0, 255, 0);  // child at the timer's content origin (3, 4)
    EXPECT_PX(px(2, 5), 0, 0, 0, 255, 0);
    ProgressTimer* none = ProgressTimer::create(nullptr);
    ASSERT_NE(none, nullptr);
    drawTree(none, 2, 2);
}

TEST_F(DrawScene, LayerColorFillsItsBoxWithOpacity) {
    LayerColor* l = LayerColor::create(Color4B(255, 0, 0, 128), 4, 2);
    l->setPosition(1, 1);
    drawTree(l, 6, 4);
    EXPECT_PX(px(1, 2), 128, 0, 0, 255, 1);
    EXPECT_PX(px(4, 1), 128, 0, 0, 255, 1);
    EXPECT_PX(px(0, 0), 0, 0, 0, 255, 0);
    EXPECT_PX(px(5, 3), 0, 0, 0, 255, 0);
    l->setOpacity(255);
    l->setColor(Color3B(0, 255, 0));
    drawTree(l, 6, 4);
    EXPECT_PX(px(2, 2), 0, 255, 0, 255, 0);
}

TEST_F(DrawScene, EraserAndWindowBlendsInARenderTexture) {
    // The ironing texture: a picture erased where the eraser is opaque.
    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->begin();
    rt->visitInto(at(Sprite::create("white4.png"), 0, 0));
    Sprite* eraser = at(Sprite::create("red4.png"), 2, 0);
    eraser->setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    rt->visitInto(eraser);
    rt->end();
    Image* img = rt->newImage();
    EXPECT_EQ(img->getData()[3], 255);                 // top-left kept
    EXPECT_EQ(img->getData()[(0 * 4 + 3) * 4 + 3], 0);  // erased
    img->release();
    // A white mask with (ZERO, ONE_MINUS_SRC_COLOR) cuts a transparent window.
    rt->begin();
    rt->visitInto(at(Sprite::create("green4.png"), 0, 0));
    Sprite* mask = at(Sprite::create("white4.png"), 0, 2);
    mask->setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_COLOR});
    rt->visitInto(mask);
    rt->end();
    img = rt->newImage();
    EXPECT_EQ(img->getData()[3], 0);                     // top row: window
    EXPECT_EQ(img->getData()[(3 * 4) * 4 + 1], 255);     // bottom row: green
    img->release();
}

TEST_F(DrawScene, ReadBackBufferFeedsAWritableTextureShownFlipped) {
    // Capture a picture, hand the read-back buffer to a texture, change a
    // texel, upload it again and show it flipped so texel (x, y) sits at layer
    // point (x, y): the writable-texture round trip.
    RenderTexture* rt = RenderTexture::create(4, 2);
    rt->begin();
    Sprite* pic = at(Sprite::create("halves.png"), 0, 0);
    pic->setFlippedY(true);
    rt->visitInto(pic);
    rt->end();
    Image* img = rt->newImage(true);
    unsigned char* buf = img->takeData();
    img->release();
    ASSERT_NE(buf, nullptr);
    auto* tex = new Texture2D();
    ASSERT_TRUE(tex->initWithData(buf, Texture2D::PixelFormat::RGBA8888, 4, 2, Size(4, 2)));
    // Texel (3, 0): blue, opaque; uploaded through the GL subset.
    unsigned char* t30 = buf + (0 * 4 + 3) * 4;
    t30[0] = 0, t30[1] = 0, t30[2] = 255, t30[3] = 255;
    glBindTexture(GL_TEXTURE_2D, tex->getName());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    glBindTexture(GL_TEXTURE_2D, 0);
    Sprite* shown = at(Sprite::createWithTexture(tex), 0, 0);
    shown->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    shown->setFlippedY(true);
    tex->release();
    drawTree(shown, 4, 2);
    // Layer point (3, 0) is the bottom-right pixel.
    EXPECT_PX(px(3, 1), 0, 0, 255, 255, 0);
    EXPECT_PX(px(2, 1), 0, 255, 0, 255, 0);
    EXPECT_PX(px(0, 0), 255, 0, 0, 255, 0);
    std::free(buf);  // the texture copied the texels; the buffer stays the caller's
}

TEST_F(DrawScene, HueProgramStateOnASpriteIsRetainedAndApplied) {
    GLProgram* p = softwareHueProgram();
    Sprite* s = at(Sprite::create("red4.png"), 0, 0);
    s->setGLProgramState(GLProgramState::getOrCreateWithGLProgram(p));
    // A permutation matrix: red goes to green (row vector times matrix).
    static const float m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    s->getGLProgramState()->setUniformCallback(
        "u_hue", [](GLProgram* prog, Uniform* u) { prog->setUniformLocationWithMatrix3fv(u->location, m, 1); });
    s->getGLProgramState()->setUniformFloat("u_alpha", 1);
    s->retain();
    AutoreleasePool::getInstance().clear();  // the node keeps its state
    drawTree(s, 4, 4);
    EXPECT_PX(px(1, 1), 0, 255, 0, 255, 0);
    s->release();
}

TEST_F(DrawScene, RenderTextureFormatsKeepWhatTheyCanHold) {
    writePng("odd.png", 1, 1, {100, 50, 201, 128});
    struct Case {
        Texture2D::PixelFormat format;
        Px blank, drawn;  // as read back (RGBA bytes)
    } cases[] = {
        {Texture2D::PixelFormat::RGBA8888, {0, 0, 0, 0}, {50, 25, 101, 128}},
        {Texture2D::PixelFormat::RGB565, {0, 0, 0, 255}, {49, 24, 99, 255}},
        {Texture2D::PixelFormat::RGB888, {0, 0, 0, 255}, {50, 25, 101, 255}},
        {Texture2D::PixelFormat::RGBA4444, {0, 0, 0, 0}, {51, 17, 102, 136}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        RenderTexture* rt = RenderTexture::create(2, 1, c.format);
        rt->begin();
        rt->visitInto(at(Sprite::create("odd.png"), 0, 0));
        rt->end();
        Image* img = rt->newImage();
        const unsigned char* d = img->getData();
        EXPECT_PX((Px{d[0], d[1], d[2], d[3]}), c.drawn.r, c.drawn.g, c.drawn.b, c.drawn.a, 1);
        EXPECT_PX((Px{d[4], d[5], d[6], d[7]}), c.blank.r, c.blank.g, c.blank.b, c.blank.a, 0);
        img->release();
    }
}
