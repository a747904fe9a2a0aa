/*
 * Checks the shared random generator through fixed seeds, so each run sees the same numbers and
 * the statistical limits cannot fail by chance. The generator has one global state, which is why
 * the tests seed it before drawing.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/Random.h"

using namespace plat;

TEST(Random, TheSameSeedGivesTheSameSequenceAndOtherSeedsDiffer) {
    auto draw = [](uint32_t seed) {
        setRandomSeed(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 16; ++i) v.push_back(random32());
        return v;
    };
    EXPECT_EQ(draw(kDefaultRandomSeed), draw(kDefaultRandomSeed));
    EXPECT_NE(draw(1), draw(2));
    // Seed 0 is a sequence of its own and not another way to ask for the default.
    EXPECT_NE(draw(0), draw(kDefaultRandomSeed));
}

TEST(Random, OutputCoversTheWholeRangeEvenly) {
    setRandomSeed(99);
    // A bit stuck at 0 would be missing from orBits, and one stuck at 1 would remain in andBits.
    uint32_t orBits = 0, andBits = ~0u;
    int buckets[16] = {};
    const int n = 64000;
    for (int i = 0; i < n; ++i) {
        uint32_t r = random32();
        orBits |= r;
        andBits &= r;
        // The top four bits choose one of 16 buckets, each expected to get 4000 of the 64000
        // draws, give or take 400.
        ++buckets[r >> 28];
    }
    EXPECT_EQ(orBits, ~0u);
    EXPECT_EQ(andBits, 0u);
    for (int b : buckets) EXPECT_NEAR(b, n / 16, n / 16 / 10);  // within 10 %
    // The "r mod 3" pick of the idle animations reaches every entry.
    std::set<uint32_t> picks;
    for (int i = 0; i < 100; ++i) picks.insert(random32() % 3);
    EXPECT_EQ(picks.size(), 3u);
}

TEST(Random, FloatsStayBelowOneAndIntsInsideTheirBounds) {
    setRandomSeed(7);
    float lo = 1, hi = 0;
    std::set<int> ints;
    for (int i = 0; i < 20000; ++i) {
        float f = randomFloat01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        int k = randomInt(-2, 2);
        ASSERT_GE(k, -2);
        ASSERT_LE(k, 2);
        ints.insert(k);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(ints.size(), 5u);
    EXPECT_EQ(randomInt(4, 4), 4);
    // With the bounds reversed the first one is returned.
    EXPECT_EQ(randomInt(5, 1), 5);
    int full = randomInt(INT32_MIN, INT32_MAX);  // span of 2^32 must not overflow
    (void)full;
}
