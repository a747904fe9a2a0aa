/*
 * Copies pattern cells into a texture wherever a brush rectangle covers them. stamps first ORs the
 * rectangles into a mask of one bit a cell, then walks the marked rows and copies each marked cell
 * once, however many stamps overlap there. Canvas and texture share one index, so the texture must
 * have the canvas's width and height as set by reset. Cells with alpha 0 leave the texture as it
 * was.
 */
#include "RevealCanvas.h"

#include <algorithm>
#include <cstring>

#include "CellMasks.h"
#include "plat.h"

using plat::Color4B;

bool RevealCanvas::reset(int w, int h) {
    bool fits = true;
    if (w > kMaxWidth || h > kMaxHeight) {
        plat::log("Reveal pattern of %d x %d exceeds %d x %d; clamped", w, h, kMaxWidth, kMaxHeight);
        fits = false;
    }
    _w = std::clamp(w, 0, kMaxWidth);
    _h = std::clamp(h, 0, kMaxHeight);
    // Rounded up: a width of 130 takes 3 words, the last holding 2 cells.
    _words = (_w + 63) / 64;
    _cells.assign(static_cast<size_t>(_w) * _h, 0);
    _cover.assign(static_cast<size_t>(_words) * _h, 0);
    _columns.assign(_words, 0);
    return fits;
}

Color4B RevealCanvas::cell(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color4B(0, 0, 0, 0);
    uint8_t b[4];
    std::memcpy(b, &_cells[static_cast<size_t>(y) * _w + x], 4);
    return Color4B(b[0], b[1], b[2], b[3]);
}

void RevealCanvas::setCell(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    const uint8_t b[4] = {c.r, c.g, c.b, c.a};
    // Alpha lands in the fourth byte, which on a little-endian machine is the top byte that
    // copyMasked tests with a shift by 24.
    std::memcpy(&_cells[static_cast<size_t>(y) * _w + x], b, 4);
}

void RevealCanvas::stamp(float sx, float sy, int bw, int bh, uint8_t* texture) {
    stamps({plat::Vec2(sx, sy)}, bw, bh, texture);
}

namespace {

// Copies the cells of src[0..n) (n <= 64) whose bit is set in `bits` and
// whose alpha (the fourth byte) is not 0 into dst.
inline void copyMasked(const uint32_t* src, uint32_t* dst, int n, uint64_t bits) {
#if MW_CELLMASK_SSE2
    const __m128i zero = _mm_setzero_si128();
    // Bits 5 to 9 give the range 4 to 12, two steps of four cells.
    int i = cellmask::firstNibbleCell(bits), end = cellmask::endNibbleCell(bits);
    for (; i < end && i + 4 <= n; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // A lane is all ones where the cell's bit is set and its alpha isn't 0.
        __m128i shown = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero),
                                         cellmask::lanes(static_cast<unsigned>(bits >> i)));
        int m = _mm_movemask_ps(_mm_castsi128_ps(shown));
        if (m == 0) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (m == 0xF) {
            _mm_storeu_si128(out, p);
            continue;
        }
        __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(shown, p), _mm_andnot_si128(shown, d)));
    }
    // Drops the bits already handled, leaving those of a row end shorter than four cells. A shift
    // by 64 is undefined, hence the test.
    bits = i < 64 ? bits >> i << i : 0;
#endif
    for (; bits; bits &= bits - 1) {
        const int i = __builtin_ctzll(bits);
        if (src[i] >> 24) dst[i] = src[i];
    }
    (void)n;
}

}  // namespace

RevealCanvas::RowSpan RevealCanvas::stamps(const std::vector<plat::Vec2>& corners, int bw, int bh, uint8_t* texture) {
    if (!texture || bw <= 0 || bh <= 0 || _w == 0 || _h == 0) return RowSpan{};
    uint32_t* tex = reinterpret_cast<uint32_t*>(texture);
    const int words = _words;
    int firstRow = _h, lastRow = -1;
    // Marks the cells under every stamp.
    for (const plat::Vec2& corner : corners) {
        const float sx = corner.x, sy = corner.y;
        // Canvas column of each brush column, truncated toward zero as the
        // float sum gives it. Away from the lower-left edges these are
        // consecutive and the stamp's columns are one stretch.
        std::fill(_columns.begin(), _columns.end(), 0);
        int kFirst = words, kLast = -1;
        // Clips a stretch of columns to the canvas and marks it word by word: columns 60 to 70 set
        // bits 60 to 63 of word 0 and bits 0 to 6 of word 1.
        auto mark = [&](int x0, int x1) {
            x0 = std::max(x0, 0);
            x1 = std::min(x1, _w - 1);
            if (x0 > x1) return;
            const int k0 = x0 >> 6, k1 = x1 >> 6;
            for (int k = k0; k <= k1; ++k)
                _columns[k] |= cellmask::bitsFromTo(k == k0 ? x0 & 63 : 0, k == k1 ? x1 & 63 : 63);
            kFirst = std::min(kFirst, k0);
            kLast = std::max(kLast, k1);
        };
        const int c0 = static_cast<int>(sx);
        // Truncation toward zero folds columns together around 0: with sx = -1.5 the brush columns
        // land on -1, 0, 0 instead of -1, 0, 1. Such a stamp is marked a column at a time.
        bool consecutive = true;
        for (int bx = 1; bx < bw && consecutive; ++bx)
            consecutive = static_cast<int>(static_cast<float>(bx) + sx) == c0 + bx;
        if (consecutive) {
            mark(c0, c0 + bw - 1);
        } else {
            for (int bx = 0; bx < bw; ++bx) {
                int cx = static_cast<int>(static_cast<float>(bx) + sx);
                mark(cx, cx);
            }
        }
        if (kFirst > kLast) continue;
        for (int by = 0; by < bh; ++by) {
            // Rows truncate the same way, so two brush rows can meet on row 0; the OR makes the
            // second harmless.
            const int cy = static_cast<int>(static_cast<float>(by) + sy);
            if (cy < 0 || cy >= _h) continue;
            uint64_t* row = _cover.data() + static_cast<size_t>(cy) * words;
            for (int k = kFirst; k <= kLast; ++k) row[k] |= _columns[k];
            firstRow = std::min(firstRow, cy);
            lastRow = std::max(lastRow, cy);
        }
    }
    // Copies them, each once, and clears the marks.
    for (int y = firstRow; y <= lastRow; ++y) {
        uint64_t* row = _cover.data() + static_cast<size_t>(y) * words;
        const size_t at = static_cast<size_t>(y) * _w;
        for (int k = 0; k < words; ++k) {
            if (!row[k]) continue;
            copyMasked(_cells.data() + at + k * 64, tex + at + k * 64, std::min(64, _w - k * 64), row[k]);
            // The next call only ORs into the mask, so it has to be all zero again by the end of
            // this one.
            row[k] = 0;
        }
    }
    // With nothing marked, firstRow is still _h and lastRow -1, which gives the empty span 0 to
    // -1. Otherwise the span holds the marked rows, even those whose cells were all skipped for
    // alpha 0.
    return RowSpan{std::min(firstRow, lastRow + 1), lastRow};
}
