// The CPU side of the reveal sprite: the hidden pattern, one RGBA cell per
// design unit, and the brush stamps that copy it into the paint texture.
//
// Cells are stored row by row (cell (x, y) at y * width + x), the layout of
// the paint texture's texels, so one brush row is one contiguous copy.
#pragma once

#include <cstdint>
#include <vector>

#include "plat.h"

class RevealCanvas {
public:
    // Capacity of the pattern; larger designs are clamped to it.
    static constexpr int kMaxWidth = 768;
    static constexpr int kMaxHeight = 1024;

    // Sets the pattern to w x h cells, all (0, 0, 0, 0); clamps (and logs)
    // sizes beyond the capacity and returns false when it clamped.
    bool reset(int w, int h);
    int width() const { return _w; }
    int height() const { return _h; }

    plat::Color4B cell(int x, int y) const;
    void setCell(int x, int y, const plat::Color4B& c);
    uint8_t* data() { return reinterpret_cast<uint8_t*>(_cells.data()); }

    // One stamp of a bw x bh brush whose lower-left corner is (sx, sy): every
    // cell (trunc(bx + sx), trunc(by + sy)) on the canvas whose pattern alpha
    // is not 0 is copied into `texture` (RGBA 8-8-8-8, w x h, row-major).
    void stamp(float sx, float sy, int bw, int bh, uint8_t* texture);
    // The stamps of one brush movement, one at each corner, with the texture
    // left as stamping them one after the other leaves it: a stamp only ever
    // copies the pattern, so a cell under several of them is copied once.
    // Returns the first and last canvas row under them (so the upload can be
    // limited); first > last when they miss the canvas.
    struct RowSpan {
        int first = 0, last = -1;
    };
    RowSpan stamps(const std::vector<plat::Vec2>& corners, int bw, int bh, uint8_t* texture);

private:
    int _w = 0, _h = 0;
    int _words = 0;  // words of `_cover` per row
    std::vector<uint32_t> _cells;
    // The cells under the stamps being applied, one bit a cell, row by row;
    // all clear between calls.
    std::vector<uint64_t> _cover;
    std::vector<uint64_t> _columns;  // one stamp's columns, as a row of `_cover`
};
