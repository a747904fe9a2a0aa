#include "base/Random.h"

#include <mutex>

namespace plat {

namespace {

// PCG-XSH-RR 64/32 (O'Neill): a 64-bit LCG whose output is a permuted 32-bit
// slice of the state. Small, fast and statistically sound for game use.
struct Pcg32 {
    uint64_t state = 0;
    uint64_t inc = 0;

    void seed(uint32_t s) {
        state = 0;
        inc = (static_cast<uint64_t>(0x5851f42du) << 32 | 0x4c957f2du) | 1u;
        next();
        state += 0x853c49e6748fea9bULL ^ s;
        next();
    }

    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

std::mutex g_mutex;

Pcg32& generator() {
    static Pcg32 g = [] {
        Pcg32 p;
        p.seed(kDefaultRandomSeed);
        return p;
    }();
    return g;
}

}  // namespace

uint32_t random32() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return generator().next();
}

void setRandomSeed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    generator().seed(seed);
}

float randomFloat01() {
    // 24 random bits: every value is exactly representable and below 1.
    return static_cast<float>(random32() >> 8) * (1.0f / 16777216.0f);
}

int randomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the result unbiased for any span.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do {
        r = random32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
}

}  // namespace plat
