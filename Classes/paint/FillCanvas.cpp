#include "FillCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

#include "CellMasks.h"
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

using cellmask::bitsFromTo;

inline int ctz(uint64_t v) { return __builtin_ctzll(v); }
inline int clz(uint64_t v) { return __builtin_clzll(v); }

// Writes `v` into the cells of p[0..n) (n <= 64) whose bit is set in `bits`.
inline void paintMasked(uint32_t* p, int n, uint64_t bits, uint32_t v) {
    if (n == 64 && bits == ~0ull) {
        const __m128i pv = _mm_set1_epi32(static_cast<int>(v));
        for (int i = 0; i < 64; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), pv);
        return;
    }
    const __m128i pv = _mm_set1_epi32(static_cast<int>(v));
    // Four cells at a time over the nibbles that hold bits, and one by one
    // where the row ends inside a nibble.
    int i = cellmask::firstNibbleCell(bits), end = cellmask::endNibbleCell(bits);
    for (; i < end && i + 4 <= n; i += 4) {
        __m128i sel = cellmask::lanes(static_cast<unsigned>(bits >> i));
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        __m128i d = _mm_loadu_si128(q);
        _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(sel, pv), _mm_andnot_si128(sel, d)));
    }
    for (; i < end && i < n; ++i)
        if (bits >> i & 1) p[i] = v;
}

}  // namespace

static_assert(FillCanvas::kMaxWidth <= 32 * 64, "a row's known-word flags are one 32-bit word");

FillCanvas::FillCanvas() { reset(0, 0); }

bool FillCanvas::reset(int w, int h) {
    bool fits = true;
    if (w > kMaxWidth || h > kMaxHeight) {
        plat::log("Fill canvas of %d x %d exceeds %d x %d; clamped", w, h, kMaxWidth, kMaxHeight);
        fits = false;
    }
    _w = std::clamp(w, 0, kMaxWidth);
    _h = std::clamp(h, 0, kMaxHeight);
    _words = (_w + 63) / 64;
    size_t n = static_cast<size_t>(_w) * _h;
    _cells.assign(n, 0);
    _match.assign(static_cast<size_t>(_words) * _h, 0);
    _open.assign(static_cast<size_t>(_words) * _h, 0);
    _known.assign(_h, 0);
    _stack.reset(new Run[n + 1]);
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
    if (rows) *rows = RowSpan{};
    if (x < 0 || y < 0 || x >= _w || y >= _h) return FillResult::Outside;
    uint32_t seedCell = _cells[static_cast<size_t>(y) * _w + x];
    Color4B seed = unpack(seedCell);
    if (seed.r == 0 && seed.g == 0 && seed.b == 0) return FillResult::Line;
    if (seed.r <= 9 && seed.g <= 9 && seed.b <= 9) return FillResult::Refused;
    if (seed.r == colour.r && seed.g == colour.g && seed.b == colour.b) return FillResult::Refused;

    uint32_t paintCell = eraser ? pack(Color4B(255, 255, 255, 0)) : pack(Color4B(colour.r, colour.g, colour.b, 255));
    uint32_t texPaint = eraser ? 0u : paintCell;
    RowSpan span{y, y};
    long n = search(x, y, seedCell & kRgbMask, span);
    paint(span, paintCell, texPaint, reinterpret_cast<uint32_t*>(texture));
    if (painted) *painted = n;
    if (rows) *rows = span;
    return FillResult::Filled;
}

void FillCanvas::learnWord(int y, int k, uint32_t seed) {
    const uint32_t* p = _cells.data() + static_cast<size_t>(y) * _w + k * 64;
    const int n = std::min(64, _w - k * 64);
    uint64_t bits = 0;
    int i = 0;
    if (n == 64) {
        // Sixteen cells a step: four compares packed down to one byte a cell.
        const __m128i rgb = _mm_set1_epi32(static_cast<int>(kRgbMask)), sv = _mm_set1_epi32(static_cast<int>(seed));
        auto eq = [&](int j) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
            return _mm_cmpeq_epi32(_mm_and_si128(v, rgb), sv);
        };
        for (; i < 64; i += 16) {
            __m128i lo = _mm_packs_epi32(eq(i), eq(i + 4)), hi = _mm_packs_epi32(eq(i + 8), eq(i + 12));
            bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << i;
        }
    } else {
        for (; i < n; ++i)
            if ((p[i] & kRgbMask) == seed) bits |= 1ull << i;
    }
    size_t at = static_cast<size_t>(k) * _h + y;
    _match[at] = _open[at] = bits;
    _known[y] |= 1u << k;
}

long FillCanvas::search(int x0, int y0, uint32_t seed, RowSpan& rows) {
    const int w = _w, h = _h, words = _words;
    uint64_t* const open = _open.data();
    uint32_t* const known = _known.data();
    Run* const base = _stack.get();
    Run* top = base;
    long count = 0;
    int firstRow = rows.first, lastRow = rows.last;

    auto learn = [&](int y, int k) __attribute__((always_inline)) {
        if (!(known[y] >> k & 1)) learnWord(y, k, seed);
    };
    // The run examined next: the last one taken, kept out of the stack since
    // it is most often the only one (a walk down a narrow column); kNone
    // when there is none.
    constexpr Run kNone = ~0ull;
    Run next = kNone;
    // Takes the run of open cells through open cell x of row y: its bits
    // leave the open mask and it waits for its neighbour rows to be examined.
    // Returns its right end.
    // `dir` is the direction the run was reached in (+1 or -1 row; 0 for the
    // start). A one-cell run often continues as a column of one-cell runs
    // (a narrow vertical corridor): those are taken at once, down the column,
    // as long as each is closed on both sides, and the run left to examine is
    // the column's last cell (every cell before it has its neighbours taken
    // or closed).
    auto take = [&](int x, int y, int dir) __attribute__((always_inline)) {
        // Word k of the row is o[k * h].
        uint64_t* o = open + y;
        const int k = x >> 6, b = x & 63;
        int xr, xl;
        if (uint64_t t = ~o[static_cast<size_t>(k) * h] >> b) {
            xr = x + ctz(t) - 1;
        } else {
            int kk = k + 1;
            for (; kk < words; ++kk) {
                learn(y, kk);
                if (~o[static_cast<size_t>(kk) * h]) break;
            }
            xr = kk < words ? kk * 64 + ctz(~o[static_cast<size_t>(kk) * h]) - 1 : w - 1;
        }
        if (uint64_t t = ~o[static_cast<size_t>(k) * h] << (63 - b)) {
            xl = x - clz(t) + 1;
        } else {
            int kk = k - 1;
            for (; kk >= 0; --kk) {
                learn(y, kk);
                if (~o[static_cast<size_t>(kk) * h]) break;
            }
            xl = kk >= 0 ? kk * 64 + 64 - clz(~o[static_cast<size_t>(kk) * h]) : 0;
        }
        const int kl = xl >> 6, kr = xr >> 6;
        if (kl == kr) {
            o[static_cast<size_t>(kl) * h] &= ~bitsFromTo(xl & 63, xr & 63);
        } else {
            o[static_cast<size_t>(kl) * h] &= ~bitsFromTo(xl & 63, 63);
            for (int kk = kl + 1; kk < kr; ++kk) o[static_cast<size_t>(kk) * h] = 0;
            o[static_cast<size_t>(kr) * h] &= ~bitsFromTo(0, xr & 63);
        }
        count += xr - xl + 1;
        firstRow = std::min(firstRow, y);
        lastRow = std::max(lastRow, y);
        if (xl == xr && dir != 0 && b != 0 && b != 63) {
            uint64_t* col = open + static_cast<size_t>(k) * h;
            const uint64_t bit = 1ull << b, around = bit | bit << 1 | bit >> 1;
            const int y0 = y;
            for (int ny = y + dir; ny >= 0 && ny < h; ny += dir) {
                learn(ny, k);
                if ((col[ny] & around) != bit) break;
                col[ny] &= ~bit;
                y = ny;
            }
            count += std::abs(y - y0);
            firstRow = std::min(firstRow, y);
            lastRow = std::max(lastRow, y);
        }
        if (next != kNone) *top++ = next;
        next = static_cast<uint64_t>(xl) | static_cast<uint64_t>(xr) << 16 | static_cast<uint64_t>(y) << 32;
        return xr;
    };
    // Takes every run with an open cell in x0..x1 of row y.
    auto scan = [&](int y, int x0, int x1, int dir) __attribute__((always_inline)) {
        if (y < 0 || y >= h) return;
        const uint64_t* o = open + y;
        for (int x = x0; x <= x1;) {
            const int k = x >> 6;
            learn(y, k);
            uint64_t c = o[static_cast<size_t>(k) * h] & bitsFromTo(x & 63, std::min(63, x1 - k * 64));
            if (c)
                x = take(k * 64 + ctz(c), y, dir) + 2;  // the cell past a run is closed
            else
                x = k * 64 + 64;
        }
    };

    learn(y0, x0 >> 6);
    take(x0, y0, 0);
    while (next != kNone) {
        const Run r = next;
        next = kNone;
        const int xl = static_cast<int>(r & 0xffff), xr = static_cast<int>(r >> 16 & 0xffff), y = static_cast<int>(r >> 32);
        scan(y - 1, xl, xr, -1);
        scan(y + 1, xl, xr, 1);
        if (next == kNone && top != base) next = *--top;
    }
    rows = RowSpan{firstRow, lastRow};
    return count;
}

void FillCanvas::paint(const RowSpan& rows, uint32_t paintCell, uint32_t texPaint, uint32_t* tex) {
    for (int y = rows.first; y <= rows.last; ++y) {
        const size_t row = static_cast<size_t>(y) * _w;
        for (uint32_t ks = _known[y]; ks; ks &= ks - 1) {
            const int k = __builtin_ctz(ks);
            // Reached cells: those that matched and are no longer open.
            const size_t at = static_cast<size_t>(k) * _h + y;
            const uint64_t bits = _match[at] ^ _open[at];
            if (!bits) continue;
            const int n = std::min(64, _w - k * 64);
            paintMasked(_cells.data() + row + k * 64, n, bits, paintCell);
            if (tex) paintMasked(tex + row + k * 64, n, bits, texPaint);
        }
    }
    // The search worked out words of the painted rows and their neighbours.
    const int first = std::max(rows.first - 1, 0), last = std::min(rows.last + 1, _h - 1);
    std::fill(_known.begin() + first, _known.begin() + last + 1, 0u);
}
