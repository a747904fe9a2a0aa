/*
 * Checks how labels measure, wrap, align, fall back to another font and draw, using real font
 * rendering rather than stored pictures. Each test builds labels while a font copied into a
 * temporary search directory is available, then looks at the content size, the line count, the
 * coverage bitmap or a rendered frame. The fixture also captures trace lines, so a test can tell
 * whether a font lookup was reported as missing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Trace.h"
#include "draw/Renderer.h"
#include "ui/Label.h"

using namespace plat;

namespace {

// Columns (or rows) of the coverage that hold any ink.
struct Ink {
    // All four stay at -1 when no pixel passes the threshold; otherwise they are zero-based
    // indexes, with row 0 at the top.
    int left = -1, right = -1, top = -1, bottom = -1;
};

Ink inkOf(Label* l) {
    Ink ink;
    // Coverage holds one value per pixel, row after row without padding. Values of 64 or less are
    // skipped, so faint glyph edges do not move the measured bounds.
    int w = l->getCoverageWidth(), h = l->getCoverageHeight();
    const auto& c = l->getCoverage();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c[static_cast<size_t>(y) * w + x] > 64) {
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.top < 0 || y < ink.top) ink.top = y;
                if (y > ink.bottom) ink.bottom = y;
            }
    return ink;
}

class Labels : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
        // The tests' font file is the default face under another name.
        dir = std::filesystem::temp_directory_path() / ("mw_labels_" + std::to_string(::getpid()));
        // The process id in the name keeps test processes running side by side apart, and a
        // directory or font file already there is accepted.
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(Label::defaultFontPath(), dir / "Chunkfive.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        FileUtils::getInstance()->setSearchPaths({dir.string()});
    }
    void TearDown() override {
        Trace::get().setCapture(false);
        AutoreleasePool::getInstance().clear();
        std::filesystem::remove_all(dir);
        setLogEcho(true);
    }
    bool traced(const std::string& fragment) const {
        for (auto& l : Trace::get().captured())
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Labels, SizeFollowsTheText) {
    RefPtr<Label> narrow = Label::createWithTTF("iii", "Chunkfive.ttf", 40);
    RefPtr<Label> wide = Label::createWithTTF("WWW", "Chunkfive.ttf", 40);
    RefPtr<Label> twoLines = Label::createWithTTF("WWW\nW", "Chunkfive.ttf", 40);
    RefPtr<Label> big = Label::createWithTTF("WWW", "Chunkfive.ttf", 80);
    EXPECT_GT(narrow->getContentSize().width, 0);
    EXPECT_GT(wide->getContentSize().width, narrow->getContentSize().width);
    EXPECT_EQ(twoLines->getStringNumLines(), 2);
    // The widest line sets the width, so the short second line "W" adds only height.
    EXPECT_EQ(twoLines->getContentSize().width, wide->getContentSize().width);
    EXPECT_NEAR(twoLines->getContentSize().height, 2 * wide->getContentSize().height, 2);
    EXPECT_NEAR(big->getContentSize().width, 2 * wide->getContentSize().width, 4);
    EXPECT_GE(wide->getContentSize().height, 40);
    EXPECT_LE(wide->getContentSize().height, 60);
    EXPECT_EQ(wide->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_NE(inkOf(wide).left, -1);
    EXPECT_FALSE(traced("\"ev\":\"missing\""));
}

TEST_F(Labels, AlignmentInsideFixedDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        bool left, right, top, bottom;  // where the ink must be
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, true, false, true, false},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, true, false, true},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, false, false, false, false},
    };
    // The box is 300 by 200, so ink at the left means a column below 20 and at the right one above
    // 280. The centred case must reach none of the four margins.
    for (auto& c : cases) {
        RefPtr<Label> l = Label::createWithTTF("Hi", "Chunkfive.ttf", 20, Size(300, 200), c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(300, 200));
        Ink ink = inkOf(l);
        ASSERT_NE(ink.left, -1);
        EXPECT_EQ(ink.left < 20, c.left);
        EXPECT_EQ(ink.right > 280, c.right);
        EXPECT_EQ(ink.top < 30, c.top);
        EXPECT_EQ(ink.bottom > 170, c.bottom);
        if (c.h == TextHAlignment::CENTER) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 6);
        }
        if (c.v == TextVAlignment::CENTER) {
            // The vertical tolerance is wider because "Hi" has no descenders, so its ink need not
            // sit in the middle of the line's height.
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100, 12);
        }
    }
}

TEST_F(Labels, WrapsAtTheGivenWidth) {
    RefPtr<Label> l = Label::createWithTTF("one two three four five six", "Chunkfive.ttf", 20, Size(120, 0));
    EXPECT_GT(l->getStringNumLines(), 1);
    // The given width becomes the content width even where the wrapped lines are shorter.
    EXPECT_EQ(l->getContentSize().width, 120);
    Ink ink = inkOf(l);
    EXPECT_LT(ink.right, 120);
    // The config form wraps the same way.
    RefPtr<Label> c = Label::createWithTTF(TTFConfig("Chunkfive.ttf", 20), "one two three four five six",
                                           TextHAlignment::LEFT, 120);
    EXPECT_EQ(c->getStringNumLines(), l->getStringNumLines());
    // A single word wider than the line is broken, not lost.
    RefPtr<Label> w = Label::createWithTTF("Supercalifragilistic", "Chunkfive.ttf", 20, Size(60, 0));
    EXPECT_GT(w->getStringNumLines(), 1);
    EXPECT_LT(inkOf(w).right, 60);
}

TEST_F(Labels, MissingFontFallsBackToTheDefaultFace) {
    RefPtr<Label> l = Label::createWithTTF("Level failed \n  try again!", "NoSuchFont.ttf", 30);
    EXPECT_TRUE(traced("\"ev\":\"missing\",\"file\":\"NoSuchFont.ttf\""));
    EXPECT_EQ(l->getFontPath(), Label::defaultFontPath());
    EXPECT_EQ(l->getStringNumLines(), 2);
    EXPECT_GT(l->getContentSize().width, 0);
}

TEST_F(Labels, SystemFontUsesTheDefaultFaceWithoutComplaint) {
    RefPtr<Label> l = Label::createWithSystemFont("Score 12", "Arial", 24);
    EXPECT_EQ(l->getFontPath(), Label::defaultFontPath());
    EXPECT_GT(l->getContentSize().width, 0);
    // Unlike a font file that cannot be found, a system font name that ends up on the default face
    // reports nothing.
    EXPECT_FALSE(traced("\"ev\":\"missing\""));
}

TEST_F(Labels, SetStringAndColour) {
    RefPtr<Label> l = Label::createWithTTF("", "Chunkfive.ttf", 20);
    EXPECT_EQ(l->getContentSize().width, 0);
    EXPECT_EQ(l->getStringNumLines(), 0);
    l->setString("42");
    EXPECT_EQ(l->getString(), "42");
    EXPECT_GT(l->getContentSize().width, 0);
    l->setTextColor(Color4B(0, 0, 0, 255));
    EXPECT_EQ(l->getTextColor(), Color4B(0, 0, 0, 255));
    // Broken UTF-8 is drawn as replacement marks, not read past its end.
    l->setString(std::string("ab\xe2\x82", 4));
    // E2 opens a three-byte sequence but only 82 follows; the explicit length of 4 ends the string
    // there.
    EXPECT_GT(l->getContentSize().width, 0);
}

TEST_F(Labels, DrawnInItsTextColour) {
    RefPtr<Label> l = Label::createWithTTF("H", "Chunkfive.ttf", 40);
    l->setTextColor(Color4B(255, 0, 0, 255));
    // With this anchor at (10, 10), the label's box runs from there up and to the right by its
    // content size.
    l->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    l->setPosition(Vec2(10, 10));
    Renderer r;
    r.beginFrame(100, 100);
    l->visit(&r, r.rootTransform(), 0);
    r.endFrame();
    int red = 0, other = 0;
    Size cs = l->getContentSize();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            uint32_t p = r.framePixels()[static_cast<size_t>(y) * 100 + x];
            // Row 0 of the frame is the top while design y grows upward: row 89 is design y 10,
            // the label's lowest row.
            int dy = 99 - y;  // design y
            bool inside = x >= 10 && x < 10 + cs.width && dy >= 10 && dy < 10 + cs.height;
            // Pixels hold alpha, red, green and blue from the high byte down, so this is full red
            // and 0xff000000 is the black background.
            if (p == 0xffff0000u) {
                ++red;
                EXPECT_TRUE(inside) << x << "," << dy;
            } else if (p != 0xff000000u) {
                ++other;  // edges of the glyph: some red over black
                // The low 16 bits are green and blue, which must stay zero however much red was
                // blended in.
                EXPECT_EQ(p & 0x0000ffffu, 0u);
            }
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(other, 0);
}
