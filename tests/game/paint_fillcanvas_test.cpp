#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

#include "FillCanvas.h"
#include "FillPictures.h"

using plat::Color4B;

namespace {

const Color4B kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

void load(FillCanvas& c, const fillpics::Picture& p) {
    c.reset(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) c.setCell(x, y, p.area[static_cast<size_t>(y) * p.w + x] ? kWhite : kBlack);
}

// A plain breadth-first fill over a copy of the cells: the set of cells
// 4-connected to (x, y) with the same r, g, b.
std::vector<bool> referenceArea(const FillCanvas& c, int x0, int y0) {
    int w = c.width(), h = c.height();
    std::vector<bool> in(static_cast<size_t>(w) * h, false);
    Color4B s = c.cell(x0, y0);
    auto same = [&](int x, int y) {
        Color4B k = c.cell(x, y);
        return k.r == s.r && k.g == s.g && k.b == s.b;
    };
    std::deque<std::pair<int, int>> q{{x0, y0}};
    in[static_cast<size_t>(y0) * w + x0] = true;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            size_t i = static_cast<size_t>(ny) * w + nx;
            if (in[i] || !same(nx, ny)) continue;
            in[i] = true;
            q.push_back({nx, ny});
        }
    }
    return in;
}

// Fills at (x, y) and checks canvas and texture against the reference area.
void expectFillMatches(FillCanvas& c, int x, int y, Color4B colour, bool eraser) {
    int w = c.width(), h = c.height();
    std::vector<Color4B> before(static_cast<size_t>(w) * h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) before[static_cast<size_t>(yy) * w + xx] = c.cell(xx, yy);
    auto area = referenceArea(c, x, y);
    std::vector<uint8_t> tex(static_cast<size_t>(w) * h * 4, 7);
    long painted = 0;
    ASSERT_EQ(c.fill(x, y, colour, eraser, tex.data(), &painted), FillCanvas::FillResult::Filled);
    long expected = 0;
    Color4B paint = eraser ? Color4B(255, 255, 255, 0) : Color4B(colour.r, colour.g, colour.b, 255);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            size_t i = static_cast<size_t>(yy) * w + xx;
            const uint8_t* t = &tex[i * 4];
            if (area[i]) {
                ++expected;
                ASSERT_EQ(c.cell(xx, yy), paint) << xx << "," << yy;
                Color4B shown = eraser ? Color4B(0, 0, 0, 0) : paint;
                ASSERT_EQ(Color4B(t[0], t[1], t[2], t[3]), shown) << xx << "," << yy;
            } else {
                ASSERT_EQ(c.cell(xx, yy), before[i]) << xx << "," << yy;
                ASSERT_EQ(t[0], 7) << "texel outside the area written at " << xx << "," << yy;
            }
        }
    }
    EXPECT_EQ(painted, expected);
}

}  // namespace

TEST(FillCanvas, MatchesBreadthFirstFillOnBenchmarkPictures) {
    struct Case {
        const char* name;
        fillpics::Picture pic;
        int x, y;
    };
    std::vector<Case> cases = {
        {"open", fillpics::open(256, 192), 100, 100},
        {"horizontal serpentine", fillpics::horizontalSerpentine(256, 192), 5, 0},
        {"vertical serpentine", fillpics::verticalSerpentine(256, 192), 0, 5},
        {"noise", fillpics::noise(256, 192, 0.35, 12345), 0, 0},
        {"grid", fillpics::grid(256, 192, 7), 10, 10},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        FillCanvas c;
        load(c, k.pic);
        if (c.cell(k.x, k.y) == kBlack) c.setCell(k.x, k.y, kWhite);
        expectFillMatches(c, k.x, k.y, Color4B(200, 30, 40, 255), false);
        // A repaint of the painted area with another colour covers it again.
        expectFillMatches(c, k.x, k.y, Color4B(10, 200, 90, 255), false);
    }
}

TEST(FillCanvas, MatchesBreadthFirstFillOnRandomPictures) {
    std::mt19937 rng(2026);
    for (int round = 0; round < 400; ++round) {
        // Small pictures, and wider ones whose rows span several 64-cell
        // words of the fill's masks.
        int w = round % 2 ? 1 + rng() % 24 : 40 + rng() % 160, h = 1 + rng() % 24;
        fillpics::Picture p = fillpics::noise(w, h, (rng() % 60) / 100.0, rng());
        FillCanvas c;
        load(c, p);
        // Some earlier paint of a few colours, and now and then the eraser.
        for (int k = 0; k < 4; ++k) {
            int x = rng() % w, y = rng() % h;
            Color4B col(static_cast<uint8_t>(20 + rng() % 200), static_cast<uint8_t>(rng() % 256), 128, 255);
            if (c.fill(x, y, col, rng() % 5 == 0, nullptr) == FillCanvas::FillResult::Filled) continue;
        }
        int x = rng() % w, y = rng() % h;
        Color4B s = c.cell(x, y);
        if (s.r <= 9 && s.g <= 9 && s.b <= 9) continue;
        Color4B col(static_cast<uint8_t>(30 + rng() % 220), 77, static_cast<uint8_t>(rng() % 256), 255);
        if (col.r == s.r && col.g == s.g && col.b == s.b) continue;
        SCOPED_TRACE(testing::Message() << "round " << round << " " << w << "x" << h);
        expectFillMatches(c, x, y, col, rng() % 4 == 0);
    }
}

// One-cell corridors down every other column (starting at column `phase`),
// their walls broken at random (`gap`), and random line cells in them
// (`block`): long columns of one-cell runs that end, branch and turn at
// every horizontal position, the ends of the fill's 64-cell words included.
fillpics::Picture corridors(int w, int h, int phase, double gap, double block, uint32_t seed) {
    fillpics::Picture p(w, h, fillpics::kArea);
    std::mt19937 rng(seed);
    std::bernoulli_distribution isGap(gap), isBlock(block);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            bool wall = (x + phase) % 2 == 1;
            bool line = wall ? !isGap(rng) : isBlock(rng);
            p.at(x, y) = line ? fillpics::kLine : fillpics::kArea;
        }
    return p;
}

TEST(FillCanvas, MatchesBreadthFirstFillOnNarrowCorridors) {
    std::mt19937 rng(77);
    const int widths[] = {2, 63, 64, 65, 127, 128, 129, 200};
    for (int w : widths) {
        for (int round = 0; round < 12; ++round) {
            int h = 1 + rng() % 40;
            FillCanvas c;
            load(c, corridors(w, h, round % 2, (round % 4) * 0.04, (round % 3) * 0.03, rng()));
            // A start cell at a word's edge now and then.
            int x = round % 3 == 0 ? std::min(w - 1, 63 + (round % 2)) : static_cast<int>(rng() % w);
            int y = rng() % h;
            if (c.cell(x, y) == kBlack) c.setCell(x, y, kWhite);
            SCOPED_TRACE(testing::Message() << w << "x" << h << " round " << round << " from " << x << "," << y);
            // The eraser's white keeps matching the white it paints over.
            bool eraser = round % 5 == 4;
            expectFillMatches(c, x, y, Color4B(200, 30, 40, 255), eraser);
            if (!eraser) expectFillMatches(c, x, y, Color4B(20, 130, 40, 255), false);
        }
    }
}

TEST(FillCanvas, WholeSerpentinesFillAtEveryWordWidth) {
    // The benchmark's pictures at widths around the 64-cell words: one long
    // corridor, so any cell the fill loses at a word's edge shows.
    for (int w : {63, 64, 65, 128, 131}) {
        SCOPED_TRACE(w);
        FillCanvas v, hz;
        load(v, fillpics::verticalSerpentine(w, 37));
        expectFillMatches(v, 0, 0, Color4B(200, 30, 40, 255), false);
        load(hz, fillpics::horizontalSerpentine(w, 37));
        expectFillMatches(hz, 0, 0, Color4B(200, 30, 40, 255), true);
    }
}

TEST(FillCanvas, DiagonalContactStaysSeparate) {
    // Two white cells touching only at a corner.
    FillCanvas c;
    c.reset(2, 2);
    c.setCell(0, 0, kWhite);
    c.setCell(1, 1, kWhite);
    c.setCell(1, 0, kBlack);
    c.setCell(0, 1, kBlack);
    long n = 0;
    ASSERT_EQ(c.fill(0, 0, Color4B(255, 0, 0, 255), false, nullptr, &n), FillCanvas::FillResult::Filled);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(c.cell(1, 1), kWhite);
}

TEST(FillCanvas, RefusesLinesNearBlackAndSameColour) {
    FillCanvas c;
    c.reset(3, 1);
    c.setCell(0, 0, kBlack);
    c.setCell(1, 0, Color4B(9, 9, 9, 255));
    c.setCell(2, 0, Color4B(40, 50, 60, 255));
    EXPECT_EQ(c.fill(0, 0, Color4B(255, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Line);
    EXPECT_EQ(c.fill(1, 0, Color4B(255, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Refused);
    EXPECT_EQ(c.fill(2, 0, Color4B(40, 50, 60, 0), false, nullptr), FillCanvas::FillResult::Refused);
    EXPECT_EQ(c.fill(3, 0, Color4B(255, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Outside);
    EXPECT_EQ(c.fill(-1, 0, Color4B(255, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Outside);
    // A near-black fill colour turns the area into something later taps refuse,
    // and black turns it into line.
    c.setCell(1, 0, kWhite);
    EXPECT_EQ(c.fill(1, 0, Color4B(5, 5, 5, 255), false, nullptr), FillCanvas::FillResult::Filled);
    EXPECT_EQ(c.fill(1, 0, Color4B(255, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Refused);
    EXPECT_EQ(c.fill(2, 0, Color4B(0, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Filled);
    EXPECT_EQ(c.fill(2, 0, Color4B(255, 0, 0, 255), false, nullptr), FillCanvas::FillResult::Line);
}

TEST(FillCanvas, OneCellCanvasAndEdgesFill) {
    FillCanvas c;
    c.reset(1, 1);
    c.setCell(0, 0, kWhite);
    long n = 0;
    EXPECT_EQ(c.fill(0, 0, Color4B(1, 200, 3, 255), false, nullptr, &n), FillCanvas::FillResult::Filled);
    EXPECT_EQ(n, 1);
}

TEST(FillCanvas, EraserOnWhiteAreaPaintsEachCellOnceAndShowsNothing) {
    FillCanvas c;
    load(c, fillpics::grid(40, 30, 5));
    expectFillMatches(c, 2, 2, Color4B(90, 0, 0, 255), true);
    // The erased area (white, alpha 0) joins a white neighbour for later fills.
    expectFillMatches(c, 2, 2, Color4B(90, 90, 200, 255), false);
}

TEST(FillCanvas, WiderThanTheWindowFillsToItsOwnRightEdge) {
    FillCanvas c;
    load(c, fillpics::open(1250, 4));
    long n = 0;
    ASSERT_EQ(c.fill(0, 0, Color4B(200, 0, 0, 255), false, nullptr, &n), FillCanvas::FillResult::Filled);
    EXPECT_EQ(n, 1250 * 4);
    EXPECT_EQ(c.cell(1249, 3), Color4B(200, 0, 0, 255));
}

TEST(FillCanvas, OversizedPictureIsClampedToCapacity) {
    FillCanvas c;
    EXPECT_FALSE(c.reset(5000, 900));
    EXPECT_EQ(c.width(), FillCanvas::kMaxWidth);
    EXPECT_EQ(c.height(), FillCanvas::kMaxHeight);
    c.setCell(FillCanvas::kMaxWidth, 0, kWhite);  // ignored, not written past the array
    EXPECT_EQ(c.cell(FillCanvas::kMaxWidth, 0), Color4B(0, 0, 0, 0));
}
