#include "FillCanvas.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "plat.h"

using plat::Color4B;

namespace {

// Cells are four bytes r, g, b, a; on a little-endian machine the packed
// value's low three bytes are the colour.
constexpr uint32_t kRgbMask = 0x00ffffffu;

inline uint32_t pack(const Color4B& c) {
    uint32_t v;
    const uint8_t b[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(&v, b, 4);
    return v;
}

inline Color4B unpack(uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    return Color4B(b[0], b[1], b[2], b[3]);
}

// Row searches, four cells at a time. A cell "matches" when its colour is
// the seed's.

// Mask of the four cells at `p` that match (bit i for cell i).
inline int matches4(const uint32_t* p, __m128i rgbMask, __m128i seed) {
    __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), rgbMask);
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, seed)));
}

// The first x in [x, end) whose cell matches (kWant) or does not match
// (!kWant); `end` when there is none.
template <bool kWant>
inline int findInRow(const uint32_t* row, int x, int end, uint32_t seed) {
    const __m128i rgbMask = _mm_set1_epi32(static_cast<int>(kRgbMask)), sv = _mm_set1_epi32(static_cast<int>(seed));
    for (; x + 4 <= end; x += 4) {
        int m = matches4(row + x, rgbMask, sv);
        if (!kWant) m = ~m & 0xF;
        if (m) return x + __builtin_ctz(static_cast<unsigned>(m));
    }
    for (; x < end; ++x)
        if (((row[x] & kRgbMask) == seed) == kWant) return x;
    return end;
}

// The left end of the run of matching cells that ends at x (x matches).
inline int runLeftEnd(const uint32_t* row, int x, uint32_t seed) {
    const __m128i rgbMask = _mm_set1_epi32(static_cast<int>(kRgbMask)), sv = _mm_set1_epi32(static_cast<int>(seed));
    int l = x;  // cells [l, x] match
    while (l >= 4) {
        int miss = ~matches4(row + l - 4, rgbMask, sv) & 0xF;
        if (miss) return l - 4 + (32 - __builtin_clz(static_cast<unsigned>(miss)));
        l -= 4;
    }
    while (l > 0 && (row[l - 1] & kRgbMask) == seed) --l;
    return l;
}

}  // namespace

FillCanvas::FillCanvas() { reset(0, 0); }

bool FillCanvas::reset(int w, int h) {
    bool fits = true;
    if (w > kMaxWidth || h > kMaxHeight) {
        plat::log("Fill canvas of %d x %d exceeds %d x %d; clamped", w, h, kMaxWidth, kMaxHeight);
        fits = false;
    }
    _w = std::clamp(w, 0, kMaxWidth);
    _h = std::clamp(h, 0, kMaxHeight);
    size_t n = static_cast<size_t>(_w) * _h;
    _cells.assign(n, 0);
    _visited.assign(n, 0);
    _generation = 0;
    _stack.reset(new Range[n + 1]);
    return fits;
}

Color4B FillCanvas::cell(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color4B(0, 0, 0, 0);
    return unpack(_cells[static_cast<size_t>(y) * _w + x]);
}

void FillCanvas::setCell(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    _cells[static_cast<size_t>(y) * _w + x] = pack(c);
}

FillCanvas::FillResult FillCanvas::fill(int x, int y, const Color4B& colour, bool eraser, uint8_t* texture,
                                        long* painted, RowSpan* rows) {
    if (painted) *painted = 0;
    RowSpan span{y, y};
    if (rows) *rows = RowSpan{};
    if (x < 0 || y < 0 || x >= _w || y >= _h) return FillResult::Outside;
    uint32_t seedCell = _cells[static_cast<size_t>(y) * _w + x];
    Color4B seed = unpack(seedCell);
    if (seed.r == 0 && seed.g == 0 && seed.b == 0) return FillResult::Line;
    if (seed.r <= 9 && seed.g <= 9 && seed.b <= 9) return FillResult::Refused;
    if (seed.r == colour.r && seed.g == colour.g && seed.b == colour.b) return FillResult::Refused;

    uint32_t paint = eraser ? pack(Color4B(255, 255, 255, 0)) : pack(Color4B(colour.r, colour.g, colour.b, 255));
    uint32_t texPaint = eraser ? 0u : paint;
    uint32_t seedRgb = seedCell & kRgbMask;
    uint32_t* tex = reinterpret_cast<uint32_t*>(texture);
    long n;
    // A painted cell keeps matching the seed only when the paint has the
    // seed's colour (the eraser's white on a white area); only then must the
    // fill remember which cells it has painted.
    if ((paint & kRgbMask) == seedRgb) {
        if (++_generation == 0) {  // stamps wrapped: start them afresh
            std::fill(_visited.begin(), _visited.end(), 0);
            _generation = 1;
        }
        n = spread<true>(x, y, seedRgb, paint, texPaint, tex, span);
    } else {
        n = spread<false>(x, y, seedRgb, paint, texPaint, tex, span);
    }
    if (painted) *painted = n;
    if (rows) *rows = span;
    return FillResult::Filled;
}

template <bool kVisited>
long FillCanvas::spread(int x0, int y0, uint32_t seed, uint32_t paint, uint32_t texPaint, uint32_t* tex,
                        RowSpan& rows) {
    const int w = _w, h = _h;
    uint32_t* cells = _cells.data();
    uint32_t* visited = _visited.data();
    const uint32_t gen = _generation;
    Range* const base = _stack.get();
    Range* top = base;
    long count = 0;

    auto open = [&](size_t i) __attribute__((always_inline)) {
        if ((cells[i] & kRgbMask) != seed) return false;
        if constexpr (kVisited) return visited[i] != gen;
        return true;
    };
    // Paints cells [xl, xr] of row y in both buffers and records the run.
    auto paintRun = [&](int xl, int xr, int y, int pl, int pr, int dir) __attribute__((always_inline)) {
        size_t row = static_cast<size_t>(y) * w;
        std::fill(cells + row + xl, cells + row + xr + 1, paint);
        if (tex) std::fill(tex + row + xl, tex + row + xr + 1, texPaint);
        if constexpr (kVisited) std::fill(visited + row + xl, visited + row + xr + 1, gen);
        count += xr - xl + 1;
        rows.first = std::min(rows.first, y);
        rows.last = std::max(rows.last, y);
        *top++ = Range{xl, xr, y, pl, pr, dir};
    };
    // The run through an open cell x of row y: extends left and right over
    // open cells.
    auto runFrom = [&](int x, int y, const Range* parent) __attribute__((always_inline)) {
        size_t row = static_cast<size_t>(y) * w;
        int xl = x, xr = x;
        if constexpr (kVisited) {
            while (xl > 0 && open(row + xl - 1)) --xl;
            while (xr + 1 < w && open(row + xr + 1)) ++xr;
        } else {
            // The next cell decides first: most runs of a detailed picture
            // are short, and a search of four at a time only pays past it.
            const uint32_t* r = cells + row;
            if (xl > 0 && (r[xl - 1] & kRgbMask) == seed) xl = runLeftEnd(r, xl - 1, seed);
            if (xr + 1 < w && (r[xr + 1] & kRgbMask) == seed) xr = findInRow<false>(r, xr + 2, w, seed) - 1;
        }
        if (parent)
            paintRun(xl, xr, y, parent->xLeft, parent->xRight, y - parent->y);
        else
            paintRun(xl, xr, y, 0, -1, 0);
        return xr;
    };
    // Starts runs at the open cells of row ny between x0 and x1.
    auto scan = [&](const Range& r, int ny, int x0, int x1) __attribute__((always_inline)) {
        if (ny < 0 || ny >= h) return;
        size_t row = static_cast<size_t>(ny) * w;
        if (kVisited || x1 - x0 < 8) {
            for (int x = x0; x <= x1; ++x)
                if (open(row + x)) x = runFrom(x, ny, &r) + 1;
        } else {
            // Past each run the next cell does not match, so the search
            // starts one further on.
            for (int x = findInRow<true>(cells + row, x0, x1 + 1, seed); x <= x1;
                 x = findInRow<true>(cells + row, runFrom(x, ny, &r) + 2, x1 + 1, seed)) {
            }
        }
    };

    runFrom(x0, y0, nullptr);
    while (top != base) {
        Range r = *--top;
        if (r.dir == 0) {
            scan(r, r.y - 1, r.xLeft, r.xRight);
            scan(r, r.y + 1, r.xLeft, r.xRight);
        } else {
            scan(r, r.y + r.dir, r.xLeft, r.xRight);
            // Back towards the parent's row: only beyond the parent's ends.
            scan(r, r.y - r.dir, r.xLeft, std::min(r.xRight, r.parentLeft - 1));
            scan(r, r.y - r.dir, std::max(r.xLeft, r.parentRight + 1), r.xRight);
        }
    }
    return count;
}
