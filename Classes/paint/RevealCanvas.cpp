#include "RevealCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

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
    _cells.assign(static_cast<size_t>(_w) * _h, 0);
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
    std::memcpy(&_cells[static_cast<size_t>(y) * _w + x], b, 4);
}

void RevealCanvas::stamp(float sx, float sy, int bw, int bh, uint8_t* texture) const {
    if (!texture || bw <= 0 || bh <= 0 || _w == 0 || _h == 0) return;
    uint32_t* tex = reinterpret_cast<uint32_t*>(texture);
    // Canvas column of each brush column, truncated toward zero as the float
    // sum gives it. Away from the lower-left edges these are consecutive and a
    // brush row is one contiguous masked copy.
    thread_local std::vector<int> cols, rows;
    cols.resize(bw);
    rows.resize(bh);
    for (int bx = 0; bx < bw; ++bx) cols[bx] = static_cast<int>(static_cast<float>(bx) + sx);
    for (int by = 0; by < bh; ++by) rows[by] = static_cast<int>(static_cast<float>(by) + sy);
    bool consecutive = true;
    for (int bx = 1; bx < bw && consecutive; ++bx) consecutive = cols[bx] == cols[0] + bx;
    int x0 = std::max(cols[0], 0), x1 = std::min(cols[bw - 1], _w - 1);
    for (int by = 0; by < bh; ++by) {
        int cy = rows[by];
        if (cy < 0 || cy >= _h) continue;
        const uint32_t* src = _cells.data() + static_cast<size_t>(cy) * _w;
        uint32_t* dst = tex + static_cast<size_t>(cy) * _w;
        if (consecutive) {
            // Four cells at a time: a cell with alpha (the fourth byte)
            // replaces the texel, a clear one leaves it.
            int cx = x0;
            const __m128i zero = _mm_setzero_si128();
            for (; cx + 4 <= x1 + 1; cx += 4) {
                __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + cx));
                __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero);
                int m = _mm_movemask_ps(_mm_castsi128_ps(clear));
                if (m == 0xF) continue;  // all clear
                __m128i* out = reinterpret_cast<__m128i*>(dst + cx);
                if (m == 0) {
                    _mm_storeu_si128(out, p);
                    continue;
                }
                __m128i d = _mm_loadu_si128(out);
                _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, p)));
            }
            for (; cx <= x1; ++cx) {
                uint32_t p = src[cx];
                if (p >> 24) dst[cx] = p;
            }
        } else {
            for (int bx = 0; bx < bw; ++bx) {
                int cx = cols[bx];
                if (cx < 0 || cx >= _w) continue;
                uint32_t p = src[cx];
                if (p >> 24) dst[cx] = p;
            }
        }
    }
}
