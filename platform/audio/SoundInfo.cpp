/*
 * Decides from raw bytes whether a sound looks playable and for how long. The file variant loads
 * the whole file and passes it to probeSoundData, which picks a format by signature: RIFF/WAVE,
 * Ogg, or MP3 for the rest. MP3 data has its leading tags skipped, then its frames are walked with
 * parseFrame unless a frame count near the start gives the length at once. Nothing is kept between
 * calls.
 */
#include "audio/SoundInfo.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

namespace {

struct FrameHeader {
    int length = 0;       // bytes, header included
    int samples = 0;      // per channel
    int sampleRate = 0;
};

// Decodes an MPEG audio frame header at p (4 bytes available).
bool parseFrame(const uint8_t* p, FrameHeader& h) {
    // A header starts with eleven set bits. Failures up to the reserved-value check below leave h
    // as it was.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int version = (p[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: MPEG2, 3: MPEG1
    int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    int bitrateIndex = (p[2] >> 4) & 15;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    // Reserved values are refused, and so is bitrate index 0 (free format), since no frame length
    // can be computed from it.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int rates[3] = {44100, 48000, 32000};
    int sampleRate = rates[rateIndex];
    if (version == 2) sampleRate /= 2;
    if (version == 0) sampleRate /= 4;
    static const int v1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // layer III
    };
    static const int v2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},  // layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},       // layers II, III
    };
    int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    int kbps = version == 3 ? v1[layerIndex][bitrateIndex] : v2[layerIndex == 0 ? 0 : 1][bitrateIndex];
    int bitrate = kbps * 1000;
    if (layerIndex == 0) {
        h.samples = 384;
        h.length = (12 * bitrate / sampleRate + padding) * 4;
    } else if (layerIndex == 1 || version == 3) {
        h.samples = 1152;
        // Bytes FF FB 90 mean MPEG1 layer III, 128 kbps, 44100 Hz: 144 * 128000 / 44100 gives 417
        // bytes, or 418 with padding.
        h.length = 144 * bitrate / sampleRate + padding;
    } else {
        h.samples = 576;
        h.length = 72 * bitrate / sampleRate + padding;
    }
    h.sampleRate = sampleRate;
    return h.length >= 4;
}

size_t skipId3v2(const uint8_t* d, size_t n) {
    size_t pos = 0;
    // Several tags may follow one another.
    while (n - pos >= 10 && std::memcmp(d + pos, "ID3", 3) == 0) {
        const uint8_t* s = d + pos + 6;
        // Tag sizes use seven bits per byte, so a set high bit means this is no valid tag. Size
        // bytes 00 00 02 01 give 2 * 128 + 1 = 257.
        if ((s[0] | s[1] | s[2] | s[3]) & 0x80) break;
        size_t size = (size_t(s[0]) << 21) | (size_t(s[1]) << 14) | (size_t(s[2]) << 7) | size_t(s[3]);
        size_t footer = (d[pos + 5] & 0x10) ? 10 : 0;
        pos += 10 + size + footer;
        // A tag that claims more than the data holds ends the search. The check also keeps pos <=
        // n, without which n - pos in the loop condition would wrap.
        if (pos > n) return n;
    }
    return pos;
}

SoundInfo probeMp3(const uint8_t* d, size_t n) {
    SoundInfo info;
    size_t pos = skipId3v2(d, n);
    // Find the first frame: a header whose successor is a header too (or
    // that ends exactly at the end of the data), so junk is not taken.
    FrameHeader h;
    size_t first = n;
    // The scan covers at most 64 KiB after the tags; first == n afterwards means that no frame was
    // found.
    for (size_t p = pos; p + 4 <= n && p < pos + 64 * 1024; ++p) {
        if (!parseFrame(d + p, h)) continue;
        size_t next = p + size_t(h.length);
        FrameHeader h2;
        if (next == n || (next + 4 <= n && parseFrame(d + next, h2) && h2.sampleRate == h.sampleRate) ||
            (next + 3 <= n && std::memcmp(d + next, "TAG", 3) == 0)) {
            first = p;
            break;
        }
    }
    if (first == n) return info;
    double seconds = 0;
    size_t p = first;
    // A Xing/Info frame (written by VBR encoders and LAME) carries no audio;
    // with its frame count the length is known at once.
    parseFrame(d + p, h);
    bool mpeg1 = ((d[p + 1] >> 3) & 3) == 3;
    bool mono = ((d[p + 3] >> 6) & 3) == 3;
    // The tag sits behind the 4-byte header and the side information, whose size depends on
    // version and channel mode: 36 bytes into an MPEG1 stereo frame.
    size_t tag = p + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (tag + 12 <= n && tag + 12 <= p + size_t(h.length) &&
        (std::memcmp(d + tag, "Xing", 4) == 0 || std::memcmp(d + tag, "Info", 4) == 0)) {
        uint32_t flags = uint32_t(d[tag + 4]) << 24 | uint32_t(d[tag + 5]) << 16 | uint32_t(d[tag + 6]) << 8 | d[tag + 7];
        // Bit 0 says that a frame count follows. A count of 1000 at 1152 samples and 44100 Hz
        // gives about 26.1 seconds; a count of 0 falls through to the walk.
        if (flags & 1) {
            uint32_t count = uint32_t(d[tag + 8]) << 24 | uint32_t(d[tag + 9]) << 16 | uint32_t(d[tag + 10]) << 8 | d[tag + 11];
            info.decodable = count > 0;
            info.duration = double(count) * h.samples / h.sampleRate;
            if (info.decodable) return info;
        }
        p += size_t(h.length);
    }
    int frames = 0;
    while (p + 4 <= n) {
        if (!parseFrame(d + p, h)) {
            if (p + 3 <= n && std::memcmp(d + p, "TAG", 3) == 0) break;  // ID3v1 at the end
            // Lost sync: look for the next header a little further on.
            size_t q = p + 1;
            while (q + 4 <= n && q < p + 4096 && !parseFrame(d + q, h)) ++q;
            // No header within 4096 bytes or before the end of the data: the length is what was
            // summed so far.
            if (q + 4 > n || q >= p + 4096) break;
            p = q;
            continue;
        }
        // Half a frame of 1152 samples at 44100 Hz adds about 13 ms. It is not counted in frames,
        // so a partial frame alone does not make the data decodable.
        if (p + size_t(h.length) > n) {
            // A truncated last frame still plays what it holds.
            seconds += double(h.samples) / h.sampleRate * double(n - p) / h.length;
            break;
        }
        seconds += double(h.samples) / h.sampleRate;
        ++frames;
        p += size_t(h.length);
    }
    info.decodable = frames > 0;
    info.duration = seconds;
    return info;
}

// Built byte by byte, so neither the alignment of p nor the host's byte order matters.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

SoundInfo probeWav(const uint8_t* d, size_t n) {
    SoundInfo info;
    uint32_t byteRate = 0;
    // Chunks start after "RIFF", the 4-byte size and "WAVE".
    size_t pos = 12;
    while (pos + 8 <= n) {
        uint32_t size = le32(d + pos + 4);
        const uint8_t* body = d + pos + 8;
        if (std::memcmp(d + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= n) {
            byteRate = le32(body + 8);
            if (le16(body + 2) == 0) return info;  // no channels
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            // The byte rate comes from "fmt ", so that chunk must precede "data"; otherwise the
            // result is not decodable.
            if (byteRate == 0) return info;
            // The declared size is capped at the bytes present, so a cut-off file gets its real
            // length: 88200 bytes at 176400 bytes per second last 0.5 seconds.
            size_t bytes = std::min<size_t>(size, n - pos - 8);
            info.decodable = true;
            info.duration = double(bytes) / byteRate;
            return info;
        }
        // Chunks are padded to an even size: one of 5 bytes advances pos by 8 + 5 + 1 = 14.
        pos += 8 + size_t(size) + (size & 1);
    }
    return info;
}

}  // namespace

SoundInfo probeSoundData(const uint8_t* data, size_t size) {
    if (!data || size < 4) return {};
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return probeWav(data, size);
    if (std::memcmp(data, "OggS", 4) == 0) {
        SoundInfo info;
        // The duration keeps its default of -1, meaning unknown.
        info.decodable = true;
        return info;
    }
    return probeMp3(data, size);
}

SoundInfo probeSoundFile(const std::string& path) {
    if (path.empty()) return {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
    std::fclose(f);
    // An empty file may yield a null data pointer; probeSoundData turns it away.
    return probeSoundData(bytes.data(), bytes.size());
}

}  // namespace plat
