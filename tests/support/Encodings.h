// Encodings tests use to build embedded data: gzip, base64 and WAV sounds.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace encodings {

inline std::vector<uint8_t> gzipOf(const std::vector<uint8_t>& in) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Base64; `wrapLines` breaks the text every 76 characters, as exported files do.
inline std::string base64Of(const std::vector<uint8_t>& in, bool wrapLines = false) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += a[v >> 18];
        out += a[(v >> 12) & 63];
        out += a[(v >> 6) & 63];
        out += a[v & 63];
        if (wrapLines && i % 57 == 54) out += "\n";
    }
    if (i + 1 == in.size()) {
        uint32_t v = in[i] << 16;
        out += a[v >> 18];
        out += a[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += a[v >> 18];
        out += a[(v >> 12) & 63];
        out += a[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A WAV file of 8-bit mono PCM at `rate` samples a second holding `samples`
// (128 is silence); its length is samples.size() / rate seconds.
inline std::vector<uint8_t> pcm8WavOf(const std::vector<uint8_t>& samples, uint32_t rate) {
    std::vector<uint8_t> w;
    auto put32 = [&w](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&w](uint16_t v) {
        w.push_back(static_cast<uint8_t>(v));
        w.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&w](const char* s) { w.insert(w.end(), s, s + 4); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size());
    tag("RIFF");
    put32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    put32(rate);  // bytes a second
    put16(1);
    put16(8);
    tag("data");
    put32(bytes);
    w.insert(w.end(), samples.begin(), samples.end());
    return w;
}

}  // namespace encodings
