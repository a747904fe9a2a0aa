// The CPU canvas behind the paint-fill sprite: one RGBA cell per design unit
// and the scan-line flood fill over it.
//
// Cells are stored row by row (cell (x, y) at y * width + x), the same layout
// as the paint texture's texels, so a horizontal run of the fill is one
// contiguous stretch of both buffers. The fill is exact: it spreads over the
// 4-connected cells whose red, green and blue equal the start cell's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plat.h"

class FillCanvas {
public:
    // Capacity of the canvas; larger pictures are clamped to it.
    static constexpr int kMaxWidth = 1250;
    static constexpr int kMaxHeight = 770;

    enum class FillResult {
        Outside,  // the point is not on the canvas: nothing happens
        Line,     // the start cell is black (a line): nothing happens
        Refused,  // near-black start cell, or the area already has the colour
        Filled,   // the area was painted
    };

    FillCanvas();

    // Sets the canvas to w x h cells, all (0, 0, 0, 0). Sizes beyond the
    // capacity are clamped to it (logged); returns false when it clamped.
    bool reset(int w, int h);
    int width() const { return _w; }
    int height() const { return _h; }

    plat::Color4B cell(int x, int y) const;
    void setCell(int x, int y, const plat::Color4B& c);
    // Row-major cells as bytes r, g, b, a.
    uint8_t* data() { return reinterpret_cast<uint8_t*>(_cells.data()); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(_cells.data()); }

    // Fills the area under cell (x, y) with `colour` (alpha forced to 255),
    // or with (255, 255, 255, 0) when `eraser` is set. Each painted cell is
    // also written into `texture` (RGBA 8-8-8-8, texel (x, y) at y * w + x;
    // may be null): the paint colour, or (0, 0, 0, 0) for the eraser so that
    // erased texels show nothing under a premultiplied blend.
    // `painted`, when given, receives the number of cells painted, and
    // `rows` the first and last row painted (so the upload can be limited).
    struct RowSpan {
        int first = 0, last = -1;
    };
    FillResult fill(int x, int y, const plat::Color4B& colour, bool eraser, uint8_t* texture,
                    long* painted = nullptr, RowSpan* rows = nullptr);

private:
    // A painted run, with the extent of the run it grew from (its parent, on
    // row y - dir; dir 0 for the first run): the parent's row needs scanning
    // only outside that extent, where the parent did not already paint.
    struct Range {
        int xLeft, xRight, y;
        int parentLeft, parentRight, dir;
    };

    template <bool kVisited>
    long spread(int x, int y, uint32_t seed, uint32_t paint, uint32_t texPaint, uint32_t* tex, RowSpan& rows);

    int _w = 0, _h = 0;
    std::vector<uint32_t> _cells;
    // Generation stamps: a cell is visited by the running fill when its stamp
    // equals `_generation`, so no fill clears the flags of the last one.
    std::vector<uint32_t> _visited;
    uint32_t _generation = 0;
    // Runs still to be examined; w * h + 1 records, allocated with the canvas
    // and left uninitialised (only the part a fill uses is ever touched).
    std::unique_ptr<Range[]> _stack;
};
