// The header of a PNG file a run wrote: its size and colour type, read
// straight from the file's first chunk (no image library needed).
#pragma once

#include <filesystem>
#include <fstream>

namespace pngheader {

struct PngHeader {
    int width = 0, height = 0, colourType = -1;  // 2 RGB, 6 RGBA
};

// The header of `path`; colour type -1 when the file is shorter than one.
inline PngHeader readHeader(const std::filesystem::path& path) {
    PngHeader h;
    std::ifstream in(path, std::ios::binary);
    unsigned char b[26] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return h;
    auto be32 = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    h.width = be32(16);
    h.height = be32(20);
    h.colourType = b[25];
    return h;
}

}  // namespace pngheader
