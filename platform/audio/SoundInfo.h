// What the headless audio backend needs to know about a sound file without
// decoding it: whether it looks decodable and how long it plays. MP3 lengths
// come from walking the frame headers (ID3 tags skipped), WAV lengths from the
// RIFF header; Ogg files are accepted with an unknown length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct SoundInfo {
    bool decodable = false;
    // Seconds; negative when the format does not tell (plays until stopped).
    double duration = -1;
};

SoundInfo probeSoundData(const uint8_t* data, size_t size);
// Reads the file at an absolute path ("" or a missing file: not decodable).
SoundInfo probeSoundFile(const std::string& path);

}  // namespace plat
