// The one seedable random source of the program: a PCG32 generator (64-bit
// state, uniform 32-bit output). It starts from a fixed seed so that a run is
// repeatable; the simulator's --seed replaces it.
#pragma once

#include <cstdint>

namespace plat {

// The seed the source starts from when nobody sets one.
constexpr uint32_t kDefaultRandomSeed = 20160601u;

// Uniform over the whole 32-bit range.
uint32_t random32();
// Restarts the sequence; the same seed gives the same sequence.
void setRandomSeed(uint32_t seed);
// Uniform in [0, 1).
float randomFloat01();
// Uniform integer in [lo, hi] (both included); lo when hi < lo.
int randomInt(int lo, int hi);

}  // namespace plat
