// Line pictures for fill tests and benchmarks: black (0, 0, 0, 255) line
// cells and white (255, 255, 255, 255) area cells, as the paint-fill sprite
// leaves a region picture after loading it. Row-major, cell (x, y) at y*w + x.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace fillpics {

constexpr uint8_t kLine = 0;
constexpr uint8_t kArea = 1;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> area;  // kLine or kArea per cell
    Picture(int w_, int h_, uint8_t fill) : w(w_), h(h_), area(static_cast<size_t>(w_) * h_, fill) {}
    uint8_t& at(int x, int y) { return area[static_cast<size_t>(y) * w + x]; }
};

inline Picture open(int w, int h) { return Picture(w, h, kArea); }

// One long corridor snaking row by row: every other row is a line with a gap
// at alternating ends.
inline Picture horizontalSerpentine(int w, int h) {
    Picture p(w, h, kArea);
    for (int y = 1; y < h; y += 2) {
        for (int x = 0; x < w; ++x) p.at(x, y) = kLine;
        p.at(((y / 2) % 2) ? 0 : w - 1, y) = kArea;
    }
    return p;
}

// The same snaking column by column: hundreds of thousands of one-cell runs.
inline Picture verticalSerpentine(int w, int h) {
    Picture p(w, h, kArea);
    for (int x = 1; x < w; x += 2) {
        for (int y = 0; y < h; ++y) p.at(x, y) = kLine;
        p.at(x, ((x / 2) % 2) ? 0 : h - 1) = kArea;
    }
    return p;
}

// Random line cells with probability `lineChance`, fixed seed.
inline Picture noise(int w, int h, double lineChance, uint32_t seed) {
    Picture p(w, h, kArea);
    std::mt19937 rng(seed);
    std::bernoulli_distribution line(lineChance);
    for (auto& c : p.area) c = line(rng) ? kLine : kArea;
    return p;
}

// A grid of cell x cell areas separated by one-cell lines.
inline Picture grid(int w, int h, int cell) {
    Picture p(w, h, kArea);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x % (cell + 1) == cell || y % (cell + 1) == cell) p.at(x, y) = kLine;
    return p;
}

}  // namespace fillpics
