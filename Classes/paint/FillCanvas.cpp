#include "FillCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

inline int ctz(uint64_t v) { return __builtin_ctzll(v); }
inline int clz(uint64_t v) { return __builtin_clzll(v); }

// Writes `v` into the cells of p[0..n) (n <= 64) whose bit is set in `bits`.
inline void paintMasked(uint32_t* p, int n, uint64_t bits, uint32_t v) {
#if MW_CELLMASK_SSE2
    const __m128i pv = _mm_set1_epi32(static_cast<int>(v));
    if (n == 64 && bits == ~0ull) {
        for (int i = 0; i < 64; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), pv);
        return;
    }
    // Four cells at a time over the nibbles that hold bits, and one by one
    // where the row ends inside a nibble.
    int i = cellmask::firstNibbleCell(bits), end = cellmask::endNibbleCell(bits);
    for (; i < end && i + 4 <= n; i += 4) {
        __m128i sel = cellmask::lanes(static_cast<unsigned>(bits >> i));
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        __m128i d = _mm_loadu_si128(q);
        _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(sel, pv), _mm_andnot_si128(sel, d)));
    }
    bits = i < 64 ? bits >> i << i : 0;
#endif
    for (; bits; bits &= bits - 1) p[ctz(bits)] = v;
    (void)n;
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
    _pending.assign(_h, 0);
    _stack.reset(new Word[static_cast<size_t>(_words) * _h + 1]);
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
#if MW_CELLMASK_SSE2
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
    }
#endif
    for (; i < n; ++i)
        if ((p[i] & kRgbMask) == seed) bits |= 1ull << i;
    size_t at = static_cast<size_t>(k) * _h + y;
    _match[at] = _open[at] = bits;
    _known[y] |= 1u << k;
}

namespace {

// The runs of `open` that hold a bit of `seeds` (seeds within open), within
// the word: upward by a carry through them, downward by doubling shifts.
inline uint64_t runsThrough(uint64_t open, uint64_t seeds) {
    uint64_t up = (((open + seeds) ^ open) | seeds) & open;
    uint64_t g = seeds, p = open;
    g |= p & (g >> 1);
    p &= p >> 1;
    g |= p & (g >> 2);
    p &= p >> 2;
    g |= p & (g >> 4);
    p &= p >> 4;
    g |= p & (g >> 8);
    p &= p >> 8;
    g |= p & (g >> 16);
    p &= p >> 16;
    g |= p & (g >> 32);
    return up | g;
}

}  // namespace

long FillCanvas::search(int x0, int y0, uint32_t seed, RowSpan& rows) {
    const int h = _h, words = _words;
    uint64_t* const open = _open.data();
    const uint64_t* const match = _match.data();
    uint32_t* const known = _known.data();
    uint32_t* const pending = _pending.data();
    Word* const base = _stack.get();
    Word* top = base;
    long count = 0;
    int firstRow = rows.first, lastRow = rows.last;

    auto learn = [&](int y, int k) __attribute__((always_inline)) {
        if (!(known[y] >> k & 1)) learnWord(y, k, seed);
    };
    // Word k of row y waits to have its reached cells' neighbours in the rows
    // above and below examined (once, however many cells it gains meanwhile).
    auto wait = [&](int y, int k) __attribute__((always_inline)) {
        if (pending[y] >> k & 1) return;
        pending[y] |= 1u << k;
        *top++ = static_cast<Word>(y) << 5 | static_cast<Word>(k);
    };
    // Takes the runs of open cells of row y that hold a cell of `seeds` (open
    // cells of word k): through word k and on into its neighbours.
    // `dir` is the row they were reached from (+1 or -1; 0 for the start).
    // A one-cell run often goes on as a column of one-cell runs (a narrow
    // vertical corridor): those are taken at once, down the column, as long
    // as each is closed on both sides; only the column's last cell waits to
    // have its next row examined (every other cell of it has its neighbours
    // taken or closed).
    auto take = [&](int y, int k, uint64_t seeds, int dir) __attribute__((always_inline)) {
        uint64_t* col = open + static_cast<size_t>(k) * h;
        const uint64_t o = col[y];
        const uint64_t got = runsThrough(o, seeds);
        col[y] = o & ~got;
        count += __builtin_popcountll(got);
        firstRow = std::min(firstRow, y);
        lastRow = std::max(lastRow, y);
        if (dir != 0 && !(got & (got - 1)) && !(got & (1ull | 1ull << 63))) {
            const uint64_t around = got | got << 1 | got >> 1;
            const int from = y;
            for (int ny = y + dir; ny >= 0 && ny < h; ny += dir) {
                learn(ny, k);
                if ((col[ny] & around) != got) break;
                col[ny] &= ~got;
                y = ny;
            }
            count += std::abs(y - from);
            firstRow = std::min(firstRow, y);
            lastRow = std::max(lastRow, y);
            wait(y, k);
            return;
        }
        wait(y, k);
        if (got >> 63) {
            for (int kk = k + 1; kk < words; ++kk) {
                learn(y, kk);
                uint64_t& v = open[static_cast<size_t>(kk) * h + y];
                if (!(v & 1)) break;
                const int len = ~v ? ctz(~v) : 64;
                v &= ~(len == 64 ? ~0ull : (1ull << len) - 1);
                count += len;
                wait(y, kk);
                if (len < 64) break;
            }
        }
        if (got & 1) {
            for (int kk = k - 1; kk >= 0; --kk) {
                learn(y, kk);
                uint64_t& v = open[static_cast<size_t>(kk) * h + y];
                if (!(v >> 63)) break;
                const int len = ~v ? clz(~v) : 64;
                v &= ~(len == 64 ? ~0ull : ~0ull << (64 - len));
                count += len;
                wait(y, kk);
                if (len < 64) break;
            }
        }
    };

    learn(y0, x0 >> 6);
    take(y0, x0 >> 6, 1ull << (x0 & 63), 0);
    while (top != base) {
        const Word item = *--top;
        const int y = static_cast<int>(item >> 5), k = static_cast<int>(item & 31);
        pending[y] &= ~(1u << k);
        const size_t at = static_cast<size_t>(k) * h + y;
        // Every reached cell of the word, not only the newest: the others'
        // neighbours are taken or closed, so looking again costs nothing.
        const uint64_t reached = match[at] ^ open[at];
        if (y > 0) {
            learn(y - 1, k);
            if (uint64_t s = open[at - 1] & reached) take(y - 1, k, s, -1);
        }
        if (y + 1 < h) {
            learn(y + 1, k);
            if (uint64_t s = open[at + 1] & reached) take(y + 1, k, s, 1);
        }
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
