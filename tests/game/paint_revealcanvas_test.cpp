#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "RevealCanvas.h"

using plat::Color4B;
using plat::Vec2;

namespace {

// One stamp as the brush defines it, cell by cell: brush cell (bx, by) lands
// on (trunc(bx + sx), trunc(by + sy)) and copies an opaque pattern cell.
// `rows` grows by the rows the stamp covers on the canvas.
void referenceStamp(const RevealCanvas& r, Vec2 corner, int bw, int bh, std::vector<uint8_t>& tex,
                    RevealCanvas::RowSpan& rows) {
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            int cx = static_cast<int>(static_cast<float>(bx) + corner.x);
            int cy = static_cast<int>(static_cast<float>(by) + corner.y);
            if (cx < 0 || cy < 0 || cx >= r.width() || cy >= r.height()) continue;
            if (rows.first > rows.last) rows = {cy, cy};
            rows.first = std::min(rows.first, cy);
            rows.last = std::max(rows.last, cy);
            Color4B c = r.cell(cx, cy);
            if (c.a == 0) continue;
            uint8_t* t = &tex[(static_cast<size_t>(cy) * r.width() + cx) * 4];
            t[0] = c.r, t[1] = c.g, t[2] = c.b, t[3] = c.a;
        }
}

}  // namespace

TEST(RevealCanvas, StampsOfAMoveLeaveWhatStampingEachInTurnLeaves) {
    std::mt19937 rng(4242);
    // Corners that put brush columns on canvas columns out of step: just
    // below a whole number (the float sum rounds up at some columns and
    // skips one), negative (truncation toward zero lands two on column 0).
    const float awkward[] = {std::nextafter(1.0f, 0.0f), std::nextafter(64.0f, 0.0f), -1.5f, -0.25f, 62.999f};
    for (int round = 0; round < 120; ++round) {
        int w = round % 3 == 0 ? 1 + rng() % 30 : 40 + rng() % 200, h = 1 + rng() % 60;
        if (round == 0) w = 768, h = 200;
        RevealCanvas r;
        r.reset(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r.setCell(x, y, Color4B(rng() % 256, rng() % 256, rng() % 256, rng() % 3 ? 255 : 0));
        // Texels the stamps do not write keep what was there.
        std::vector<uint8_t> ours(static_cast<size_t>(w) * h * 4), expected;
        for (auto& b : ours) b = static_cast<uint8_t>(rng());
        expected = ours;
        for (int move = 0; move < 4; ++move) {
            int bw = 1 + rng() % 70, bh = 1 + rng() % 70;
            std::vector<Vec2> corners;
            RevealCanvas::RowSpan rows;
            int n = rng() % 6;  // a move of one unit or less has no stamp
            Vec2 at(static_cast<float>(rng() % (w + 40)) - 20.5f, static_cast<float>(rng() % (h + 40)) - 20.25f);
            for (int i = 0; i < n; ++i) {
                Vec2 c = at + Vec2(2.8f * i, -1.9f * i);
                if (rng() % 4 == 0) c.x = awkward[rng() % 5];
                if (rng() % 6 == 0) c.y = awkward[rng() % 5];
                corners.push_back(c);
                referenceStamp(r, c, bw, bh, expected, rows);
            }
            RevealCanvas::RowSpan got = r.stamps(corners, bw, bh, ours.data());
            SCOPED_TRACE(testing::Message() << "round " << round << " move " << move << " " << w << "x" << h << " brush "
                                            << bw << "x" << bh);
            ASSERT_EQ(std::memcmp(ours.data(), expected.data(), ours.size()), 0);
            // The rows to upload: exactly those under the stamps.
            if (rows.first > rows.last) {
                EXPECT_GT(got.first, got.last);
            } else {
                EXPECT_EQ(got.first, rows.first);
                EXPECT_EQ(got.last, rows.last);
            }
            // The sprite clears its texture between strokes: what an earlier
            // move copied must not come back with a later one.
            if (move == 1) {
                std::fill(ours.begin(), ours.end(), 0);
                std::fill(expected.begin(), expected.end(), 0);
            }
        }
        // A single stamp does the same as a move of one.
        Vec2 c(awkward[round % 5], static_cast<float>(round % 7) - 3.0f);
        RevealCanvas::RowSpan unused;
        referenceStamp(r, c, 50, 9, expected, unused);
        r.stamp(c.x, c.y, 50, 9, ours.data());
        ASSERT_EQ(std::memcmp(ours.data(), expected.data(), ours.size()), 0) << "single stamp, round " << round;
    }
}

TEST(RevealCanvas, StampOffTheCanvasOrWithoutTextureChangesNothing) {
    RevealCanvas r;
    r.reset(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) r.setCell(x, y, Color4B(1, 2, 3, 255));
    std::vector<uint8_t> tex(400, 9);
    r.stamps({Vec2(-40, 0), Vec2(10, 3), Vec2(0, 10.5f), Vec2(3, -20)}, 8, 8, tex.data());
    r.stamp(2, 2, 0, 5, tex.data());
    r.stamp(2, 2, 4, 4, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(400, 9), tex);
    // The marks of the stamps above are gone: the next stamp copies only its own cells.
    r.stamp(0, 0, 1, 1, tex.data());
    EXPECT_EQ(tex[0], 1);
    EXPECT_EQ(std::count(tex.begin(), tex.end(), 9), 396);
}
