// Bit masks over rows of RGBA cells, one bit a cell and 64 cells a word, as
// the fill and the reveal brush keep them, and the SSE2 lane masks that
// apply four of those bits to four cells at once (where there is SSE2: the
// code that uses them falls back to a cell at a time elsewhere).
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#define MW_CELLMASK_SSE2 1
#include <emmintrin.h>
#endif

namespace cellmask {

// Bits lo..hi (0 <= lo <= hi <= 63) of a word.
inline uint64_t bitsFromTo(int lo, int hi) { return ((2ull << hi) - 1) & (~0ull << lo); }

#if MW_CELLMASK_SSE2
// The 32-bit lanes that the four bits of `nibble` select (bit i, lane i).
struct LaneTable {
    alignas(16) int32_t lane[16][4];
};
inline constexpr LaneTable kLaneTable = [] {
    LaneTable t{};
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 4; ++j) t.lane[i][j] = (i >> j & 1) ? -1 : 0;
    return t;
}();
inline __m128i lanes(unsigned nibble) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneTable.lane[nibble & 15]));
}
#endif

// The first and one past the last cell of the nibbles of `bits` that hold a
// bit (bits != 0): the part of a word worth looking at.
inline int firstNibbleCell(uint64_t bits) { return __builtin_ctzll(bits) & ~3; }
inline int endNibbleCell(uint64_t bits) { return 64 - (__builtin_clzll(bits) & ~3); }

}  // namespace cellmask
