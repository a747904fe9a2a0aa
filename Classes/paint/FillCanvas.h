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
    // The fill works in two passes. The search finds the area on bit masks,
    // one bit a cell and 64 cells a word, so walking a column touches a few
    // bytes a row instead of the cells' and the texture's cache lines; the
    // paint pass then writes the area row by row.
    //
    // The search takes whole runs of a word at once (bit arithmetic finds
    // every run of open cells that touches a reached cell of the row above
    // or below), and what waits on its stack is a word of a row, not a run:
    // many short runs of a detailed picture cost one step.
    //
    // The masks are stored word column by word column (word k of row y at
    // k * height + y), so that a walk down a column of the picture reads
    // consecutive words as a walk along a row does.
    //
    // A word of masks is worked out from the cells when the search first
    // reaches it (`_known`), so a small fill reads only the cells around it.
    // `_match` holds the cells matching the start cell's colour; `_open`
    // those of them the search has not reached yet. Since no cell is painted
    // before the search ends, paint of the start cell's own colour (the
    // eraser's white on a white area) needs no extra care.
    //
    // A word of the masks waiting on the stack: row * 32 + word.
    using Word = uint32_t;
    void learnWord(int y, int k, uint32_t seed);
    long search(int x, int y, uint32_t seed, RowSpan& rows);
    void paint(const RowSpan& rows, uint32_t paint, uint32_t texPaint, uint32_t* tex);

    int _w = 0, _h = 0;
    int _words = 0;  // mask words per row
    std::vector<uint32_t> _cells;
    std::vector<uint64_t> _match, _open;
    // Bit k of row y's entry: word k of the row's masks is worked out. Only
    // the rows a fill touched are cleared after it.
    std::vector<uint32_t> _known;
    // Bit k of row y's entry: word k of row y is on the stack. A word is on
    // it at most once, so the stack never holds more than all the words.
    std::vector<uint32_t> _pending;
    std::unique_ptr<Word[]> _stack;
};
