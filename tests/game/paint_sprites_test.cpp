// The writable texture, the paint-fill sprite (bucket fill and brush mode) and
// the reveal sprite, on small pictures written by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "CCSpriteFloodFill.h"
#include "CCSpriteFloodFillMahendi.h"
#include "CCTexture2DMutable.h"
#include "ShellFixture.h"

using namespace plat;

namespace {

// Writes a w x h PNG whose pixel (x, y), y counted up from the bottom, is
// colour(x, y).
void writePicture(const std::string& path, int w, int h, const std::function<Color4B(int, int)>& colour) {
    // Four bytes per pixel in r, g, b, a order. The size_t cast comes first so the whole product
    // is computed in size_t.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colour(x, y);
            // Image data starts with the top row, so y is flipped here: in a picture 40 high, y =
            // 0 goes to row 39 and y = 39 to row 0.
            unsigned char* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    auto* img = new Image();
    // ASSERT needs a function that returns void, and a failure ends only this helper, not the test
    // that called it.
    ASSERT_TRUE(img->initWithRawData(rgba.data(), rgba.size(), w, h));
    // The false keeps the alpha channel in the file; the reveal tests need it for the see-through
    // half of their design.
    ASSERT_TRUE(img->saveToFile(path, false));
    img->release();
}

// Adding a half aims at the middle of the texel, so rounding in the float coordinates cannot slip
// to a neighbour.
Color4B texel(CCTexture2DMutable* t, int x, int y) { return t->pixelAt(Vec2(x + 0.5f, y + 0.5f)); }

}  // namespace

// ---------------------------------------------------------------- writable texture

TEST(WritableTexture, PacksEachFormatAsItsTableSays) {
    struct Case {
        Texture2D::PixelFormat format;
        int bytes;
        Color4B written, read;
    };
    // The read values show the rounding of each packing. With 4 bits, 128 becomes 8 and reads back
    // as 8 * 17 = 136. With 5 bits, 255 becomes 31 and reads back as 31 * 8 = 248, not 255. The
    // 6-bit green of RGB565 turns 130 into 32 and then 128. A one-bit alpha reads as 0 or 255, a
    // format without alpha reads as 255, and A8 keeps the alpha alone and reads as white.
    const Case cases[] = {
        {Texture2D::PixelFormat::RGBA8888, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {Texture2D::PixelFormat::RGBA4444, 2, {255, 128, 17, 0}, {255, 136, 17, 0}},
        {Texture2D::PixelFormat::RGB5A1, 2, {255, 64, 8, 1}, {248, 64, 8, 255}},
        {Texture2D::PixelFormat::RGB5A1, 2, {255, 64, 8, 0}, {248, 64, 8, 0}},
        {Texture2D::PixelFormat::RGB565, 2, {255, 130, 9, 7}, {248, 128, 8, 255}},
        {Texture2D::PixelFormat::A8, 1, {10, 20, 30, 99}, {255, 255, 255, 99}},
    };
    for (const auto& k : cases) {
        // Puts the format's number into failure messages, as all cases share the same checks.
        SCOPED_TRACE(static_cast<int>(k.format));
        auto* t = new CCTexture2DMutable();
        // The buffer must come from the malloc family because the texture takes it over and frees
        // it. Zeroed memory also gives the texels a known start.
        void* buf = std::calloc(4 * 3, k.bytes);
        ASSERT_TRUE(t->initWithData(buf, k.format, 4, 3, Size(4, 3)));
        EXPECT_EQ(t->getTexData(), buf) << "the buffer is adopted, not copied";
        // The write at (2.9, 1.2) and the read at (2, 1) must meet in the same texel: fractions
        // are cut off, not rounded to (3, 1).
        EXPECT_TRUE(t->setPixelAt(Vec2(2.9f, 1.2f), k.written));
        EXPECT_TRUE(t->isDirty());
        EXPECT_EQ(t->pixelAt(Vec2(2, 1)), k.read);
        t->apply();
        EXPECT_FALSE(t->isDirty());
        t->release();  // frees the adopted buffer (the leak checker would see otherwise)
    }
}

TEST(WritableTexture, ReadsAndWritesOnlyInsideTheContent) {
    auto* t = new CCTexture2DMutable();
    ASSERT_TRUE(t->initWithData(std::calloc(8 * 2, 4), Texture2D::PixelFormat::RGBA8888, 8, 2, Size(8, 2)));
    ASSERT_TRUE(t->setPixelAt(Vec2(7, 0), Color4B(9, 9, 9, 9)));
    // The content is half open: with a width of 8, x = 7.5 still belongs to the last column and x
    // = 8 is already outside.
    EXPECT_EQ(t->pixelAt(Vec2(7.5f, 0)), Color4B(9, 9, 9, 9));
    EXPECT_EQ(t->pixelAt(Vec2(8, 0)), Color4B(0, 0, 0, 0));
    // A plain cast to int would turn -0.5 into 0 and return column 0, so the range has to be
    // tested before the fraction is dropped.
    EXPECT_EQ(t->pixelAt(Vec2(-0.5f, 0)), Color4B(0, 0, 0, 0));
    // Outside the content a write reports false, while a read gives transparent black, which a
    // caller can't tell from an empty texel.
    EXPECT_FALSE(t->setPixelAt(Vec2(0, 2), Color4B(1, 1, 1, 1)));
    EXPECT_FALSE(t->setPixelAt(Vec2(-1, 0), Color4B(1, 1, 1, 1)));
    t->release();
}

TEST(WritableTexture, RefusedDataStaysTheCallersAndUploadsReachTheTexels) {
    auto* t = new CCTexture2DMutable();
    void* buf = std::malloc(16);
    EXPECT_FALSE(t->initWithData(buf, Texture2D::PixelFormat::NONE, 2, 2, Size(2, 2)));
    EXPECT_EQ(t->getTexData(), nullptr);
    std::free(buf);  // still ours: the texture must not free it too

    ASSERT_TRUE(t->initWithData(std::calloc(4, 4), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    // Compared as a difference, so the test does not depend on whether initWithData itself
    // uploads.
    unsigned before = t->getUploadCount();
    t->setPixelAt(Vec2(1, 1), Color4B(255, 0, 0, 255));
    t->apply();
    EXPECT_EQ(t->getUploadCount(), before + 1);
    // Buffer row 1 is texture row 1; the stored texel is a8r8g8b8.
    EXPECT_EQ(t->texelAt(1, 1), 0xffff0000u);
    // The texel to the left stays zero, so the write hit column 1 only and x was not mixed up with
    // y.
    EXPECT_EQ(t->texelAt(0, 1), 0u);
    t->release();
}

// ---------------------------------------------------------------- paint-fill sprite

class PaintSpriteTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The true puts the test folder in front of the other search paths, so its pictures win
        // over files of the same name.
        FileUtils::getInstance()->addSearchPath(folder, true);
        // 60 x 40: a black line across rows 12 and 13 splits a lower and an
        // upper white area; the right upper quarter has a dark grey (49) box.
        writePicture(folder + "/line.png", 60, 40, [](int x, int y) {
            if (y == 12 || y == 13) return Color4B(0, 0, 0, 255);
            if (x >= 50 && y >= 30) return Color4B(49, 49, 49, 255);
            return Color4B(255, 255, 255, 255);
        });
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        show(scene);
        // These flags live outside the sprite and would carry over from one test to the next, so
        // they are set back before each.
        Eraser_On = false;
        isConfirmation = false;
    }

    // Loads the picture and leaves the sprite in bucket-fill mode. The sprite sits at (100, 100)
    // with that point as the picture's lower left corner, so layer point (105, 105) is cell (5,
    // 5). The brush test changes the section and drawing flags set here after calling this.
    CCSpriteFloodFill* makeSprite() {
        auto* s = CCSpriteFloodFill::create();
        auto* size = Sprite::create("line.png");
        s->createTexture(size, "line.png", "line.png");
        s->Change_Picture("line.png", "line.png", Color4B(0, 0, 0, 255));
        s->setPosition(Vec2(100, 100));
        layer->addChild(s);
        isMultiColorOn = true;
        Selected_Section = 1;
        s->enabledDrawing = false;
        s->setBrushSize(1.0f);
        return s;
    }

    // The colour shown in the frame at window point (x, y).
    uint32_t shown(int x, int y) {
        // Draws first, so the pixels read below include paint applied just before the call.
        Director::getInstance()->drawScene();
        Renderer* r = Director::getInstance()->getRenderer();
        // Frame rows run from the top, so y is flipped. The mask drops the top byte and leaves
        // rrggbb: the paint (200, 20, 30) reads as 0xc8141e.
        return r->framePixels()[static_cast<size_t>(r->frameHeight() - 1 - y) * r->frameWidth() + x] & 0xffffffu;
    }

    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(PaintSpriteTest, LoadingMakesLineAndAreaCellsAndShowsNoPaint) {
    auto* s = makeSprite();
    const FillCanvas& c = s->getCanvas();
    EXPECT_EQ(c.width(), 60);
    EXPECT_EQ(c.height(), 40);
    // The canvas cells sort the picture into areas and lines and are kept apart from the paint
    // texture, which starts out fully transparent.
    EXPECT_EQ(c.cell(5, 5), Color4B(255, 255, 255, 255));
    EXPECT_EQ(c.cell(5, 12), Color4B(0, 0, 0, 255));
    EXPECT_EQ(c.cell(55, 35), Color4B(0, 0, 0, 255)) << "r = g = b = 49 is a line";
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(texel(s->getPaintTexture(), x, y), Color4B(0, 0, 0, 0));
    // Nothing of the paint shows: the line picture's white at an area point.
    EXPECT_EQ(shown(105, 105), 0xffffffu);
}

TEST_F(PaintSpriteTest, TapFillsTheAreaUnderItWithTwoTapSoundsAndOneCompliment) {
    auto* s = makeSprite();
    // Drops what was recorded while the sprite was built, so the counts below belong to the tap
    // alone.
    Trace::get().clearCaptured();
    s->fillFromPoint(Vec2(105, 105), Color4B(200, 20, 30, 255));
    EXPECT_EQ(texel(s->getPaintTexture(), 5, 5), Color4B(200, 20, 30, 255));
    // The far corner of the lower area: the fill spreads through the whole connected area, not
    // just around the tap.
    EXPECT_EQ(texel(s->getPaintTexture(), 59, 0), Color4B(200, 20, 30, 255));
    EXPECT_EQ(texel(s->getPaintTexture(), 5, 20), Color4B(0, 0, 0, 0)) << "the line stops the fill";
    EXPECT_EQ(plays("Color fill tap.mp3").size(), 2u);
    // Summed over all seven files, so the check holds whichever one is picked.
    size_t compliments = 0;
    for (const char* f : {"Good job.mp3", "Great 2.mp3", "Supercool.mp3", "Very good .mp3", "Very pretty.mp3",
                          "Wonderful.mp3", "Welldone.mp3"})
        compliments += plays(f).size();
    EXPECT_EQ(compliments, 1u);
    // The paint shows at the layer point of the texel, upright.
    EXPECT_EQ(shown(105, 105), 0xc8141eu);
    EXPECT_EQ(shown(105, 125), 0xffffffu);

    // The same colour again: one tap sound, no paint, and no compliment
    // within 1.5 s; after it a compliment may come again.
    Trace::get().clearCaptured();
    s->fillFromPoint(Vec2(105, 105), Color4B(200, 20, 30, 255));
    EXPECT_EQ(plays("Color fill tap.mp3").size(), 1u);
    EXPECT_FALSE(s->isVoiceReady());
    // Just past the 1.5 s pause.
    seconds(1.6);
    EXPECT_TRUE(s->isVoiceReady());
}

TEST_F(PaintSpriteTest, TapsOnLinesAndAtTheCanvasEdgeDoNothing) {
    auto* s = makeSprite();
    Trace::get().clearCaptured();
    // Layer y 112.5 is cell row 12, the lower of the two line rows.
    s->fillFromPoint(Vec2(105, 112.5f), Color4B(200, 20, 30, 255));  // the line
    s->fillFromPoint(Vec2(160, 105), Color4B(200, 20, 30, 255));     // x = w
    s->fillFromPoint(Vec2(105, 140), Color4B(200, 20, 30, 255));     // y = h
    s->fillFromPoint(Vec2(99.5f, 105), Color4B(200, 20, 30, 255));   // x < 0
    EXPECT_TRUE(events("sound").empty());
    // Cell (59, 5) is the last one before the refused tap at x = 60, so a tap pulled back to the
    // edge would show up here.
    EXPECT_EQ(texel(s->getPaintTexture(), 59, 5), Color4B(0, 0, 0, 0));
}

TEST_F(PaintSpriteTest, ChangePictureRemovesAllPaint) {
    auto* s = makeSprite();
    s->fillFromPoint(Vec2(105, 105), Color4B(200, 20, 30, 255));
    // Loading the same file again still rebuilds the cells and clears the paint; an unchanged name
    // is no shortcut.
    s->Change_Picture("line.png", "line.png", Color4B(0, 0, 0, 255));
    EXPECT_EQ(texel(s->getPaintTexture(), 5, 5), Color4B(0, 0, 0, 0));
    EXPECT_EQ(s->getCanvas().cell(5, 5), Color4B(255, 255, 255, 255));
}

TEST_F(PaintSpriteTest, EraserLeavesTransparentBlackTexelsThatShowNothing) {
    auto* s = makeSprite();
    s->fillFromPoint(Vec2(105, 105), Color4B(200, 20, 30, 255));
    Eraser_On = true;
    // The colour passed in is not used while erasing. The cell turns white with alpha 0, unlike
    // the alpha 255 of a freshly loaded area, while the texel becomes transparent black.
    s->fillFromPoint(Vec2(105, 105), Color4B(10, 200, 30, 255));
    Eraser_On = false;
    EXPECT_EQ(s->getCanvas().cell(5, 5), Color4B(255, 255, 255, 0));
    EXPECT_EQ(texel(s->getPaintTexture(), 5, 5), Color4B(0, 0, 0, 0));
    EXPECT_EQ(shown(105, 105), 0xffffffu);
}

TEST_F(PaintSpriteTest, PaletteFollowsItsBands) {
    auto* s = makeSprite();
    EXPECT_EQ(s->getPaletteColor(1), Color4B(27, 25, 25, 255));
    // In the first band red climbs by 2 per step, from 27 at 1 to 225 at 100. Bands are 100 wide,
    // so 950 and 1150 below are the same place in bands 10 and 12.
    EXPECT_EQ(s->getPaletteColor(100), Color4B(225, 25, 25, 255));
    EXPECT_EQ(s->getPaletteColor(801), Color4B(223, 26, 225, 255)) << "band 9's green runs with i";
    EXPECT_EQ(s->getPaletteColor(1150), s->getPaletteColor(950)) << "band 12 equals band 10";
}

TEST_F(PaintSpriteTest, BrushMaskSkipsDarkColumnsAndStrokesNeverPaintLines) {
    // A 10 x 10 brush whose first column is dark.
    writePicture(folder + "/Pencil_Brush.png", 10, 10,
                 [](int x, int) { return x == 0 ? Color4B(20, 20, 20, 255) : Color4B(255, 255, 255, 255); });
    // Empties the cache so that pictures just written are read from disk. The brush file must
    // exist before makeSprite, which leads to the mask being built.
    TextureCache::getInstance()->removeAllTextures();
    auto* s = makeSprite();
    EXPECT_EQ(s->getBrushColumnLast(), 9);
    // A column without light pixels is marked by -1 in both values. Column 5 has ten light rows
    // and gives first 0 and count 9, so the count is one less than the number of rows.
    EXPECT_EQ(s->getBrushColumnFirst(0), -1);
    EXPECT_EQ(s->getBrushColumnCount(0), -1);
    EXPECT_EQ(s->getBrushColumnFirst(5), 0);
    EXPECT_EQ(s->getBrushColumnCount(5), 9);

    // A brush stroke across the line (brush mode on, one colour).
    Selected_Section = 2;
    isMultiColorOn = false;
    s->enabledDrawing = true;
    s->change_color(Color4B(10, 220, 40, 200));
    GLView* view = Director::getInstance()->getOpenGLView();
    // Touch y counts down from the top of the 768-high window, so 768 - 100 is layer y 100. The
    // stroke runs from cell (20, 0) to (20, 30), over the line. One frame after each event lets it
    // be handled before the next.
    view->queueTouchBegin(0, 120, 768 - 100);
    frames(1);
    view->queueTouchMove(0, 120, 768 - 130);
    frames(1);
    view->queueTouchEnd(0, 120, 768 - 130);
    frames(1);
    Selected_Section = 1;
    EXPECT_EQ(s->getCanvas().cell(20, 12), Color4B(0, 0, 0, 255)) << "line cells stay";
    EXPECT_EQ(texel(s->getPaintTexture(), 20, 12), Color4B(0, 0, 0, 0));
    EXPECT_EQ(texel(s->getPaintTexture(), 20, 20), Color4B(10, 220, 40, 255)) << "brush alpha becomes 255";
    EXPECT_EQ(s->getBrushColor().a, 255);
}

// ---------------------------------------------------------------- reveal sprite

class RevealSpriteTest : public PaintSpriteTest {
protected:
    void SetUp() override {
        PaintSpriteTest::SetUp();
        // A 40 x 30 design: red where x < 20, transparent elsewhere.
        writePicture(folder + "/design.png", 40, 30,
                     [](int x, int) { return x < 20 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0); });
        // A 4 x 4 brush.
        writePicture(folder + "/drawingBrush.png", 4, 4, [](int, int) { return Color4B(255, 255, 255, 255); });
        // Must follow the writing of the pictures and precede the sprite's creation, or an older
        // texture of the same name could be used.
        TextureCache::getInstance()->removeAllTextures();
        sprite = CCSpriteFloodFillMahendi::create();
        layer->addChild(sprite);
        // At the origin, layer points and pattern cells have the same numbers.
        sprite->setPosition(Vec2(0, 0));
        sprite->createTexture(Sprite::create("design.png"), "design.png");
        sprite->touchAllowed = false;
        sprite->Change_Texture("design.png", Color3B::BLACK, true);
        move_Itme_Face = false;
    }
    // Sends a single move, so everything between the two points has to be filled in by the sprite
    // itself.
    void drag(float x1, float y1, float x2, float y2) {
        GLView* view = Director::getInstance()->getOpenGLView();
        view->queueTouchBegin(0, x1, 768 - y1);
        frames(1);
        view->queueTouchMove(0, x2, 768 - y2);
        frames(1);
        view->queueTouchEnd(0, x2, 768 - y2);
        frames(1);
    }
    // Counts texels with any alpha; paint is only expected on the red half, so at most 20 * 30 =
    // 600.
    int revealed() {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) n += texel(sprite->getPaintTexture(), x, y).a != 0;
        return n;
    }
    CCSpriteFloodFillMahendi* sprite = nullptr;
};

TEST_F(RevealSpriteTest, CopiesOnlyOpaquePatternPixelsWhileAllowed) {
    EXPECT_EQ(sprite->getPattern().cell(5, 5), Color4B(255, 0, 0, 255));
    EXPECT_EQ(sprite->getPattern().cell(30, 5).a, 0);

    sprite->touchAllowed = true;
    move_Itme_Face = false;
    // Runs past x = 20 into the see-through half, which the later drag uses to show that nothing
    // is copied there.
    drag(2, 10, 38, 10);
    EXPECT_EQ(revealed(), 0) << "nothing while the tool flag is off";

    move_Itme_Face = true;
    drag(2, 10, 2.5f, 10);
    EXPECT_EQ(revealed(), 0) << "a move of one unit or less uncovers nothing";

    drag(2, 10, 38, 10);
    EXPECT_GT(revealed(), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x) ASSERT_EQ(texel(sprite->getPaintTexture(), x, y).a, 0) << x << "," << y;
    EXPECT_EQ(texel(sprite->getPaintTexture(), 4, 10), Color4B(255, 0, 0, 255));

    sprite->ClearTexture();
    EXPECT_EQ(revealed(), 0);
}

TEST_F(RevealSpriteTest, TouchThatBeganWhileNotAllowedNeverPaints) {
    move_Itme_Face = true;
    sprite->touchAllowed = false;
    GLView* view = Director::getInstance()->getOpenGLView();
    view->queueTouchBegin(0, 2, 768 - 10);
    frames(1);
    // Allowing touches now comes too late, as the permission counts at the touch's begin.
    sprite->touchAllowed = true;
    // A 16-unit move over the red half would paint if it were accepted, so the zero below comes
    // from the refused begin alone.
    view->queueTouchMove(0, 18, 768 - 10);
    frames(1);
    view->queueTouchEnd(0, 18, 768 - 10);
    frames(1);
    EXPECT_EQ(revealed(), 0);
}
