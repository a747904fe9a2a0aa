// Sound lengths the headless backend reads from file headers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundInfo.h"

using namespace plat;

namespace {

// MPEG-1 layer III, 128 kbit/s, 32 kHz, no padding: 576-byte frames of 36 ms.
std::vector<uint8_t> mp3Frames(int frames) {
    std::vector<uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        // Everything after the four header bytes stays zero, so the first frame carries no Xing or
        // Info tag unless a test writes one into it.
        std::vector<uint8_t> f(576, 0);
        f[0] = 0xFF;
        f[1] = 0xFB;
        f[2] = 0x98;  // bitrate index 9 (128), rate index 2 (32000)
        f[3] = 0xC4;  // mono
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

std::vector<uint8_t> id3v2(size_t body) {
    // ID3v2 stores the size as four groups of seven bits, highest first. A body of 300 bytes is 2
    // * 128 + 44 and is written as 0, 0, 2, 44.
    std::vector<uint8_t> t = {'I', 'D', '3', 3, 0, 0,
                              uint8_t((body >> 21) & 0x7F), uint8_t((body >> 14) & 0x7F),
                              uint8_t((body >> 7) & 0x7F), uint8_t(body & 0x7F)};
    // Body bytes that look like frame syncs must not be taken for audio.
    for (size_t i = 0; i < body; ++i) t.push_back(i % 3 ? 0xFF : 0xFB);
    return t;
}

// Builds a 44-byte header and the samples as 8-bit mono PCM. One sample is one byte, so the sample
// rate and the byte rate are the same number and the length is dataBytes / byteRate.
std::vector<uint8_t> wav(uint32_t byteRate, uint32_t dataBytes) {
    std::vector<uint8_t> w;
    // RIFF numbers are little-endian, so the low byte goes first.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { w.push_back(uint8_t(v)); w.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* s) { w.insert(w.end(), s, s + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(byteRate);
    put32(byteRate);
    put16(1);
    put16(8);
    tag("data");
    put32(dataBytes);
    // 0x80 is silence in unsigned 8-bit samples.
    w.resize(w.size() + dataBytes, 0x80);
    return w;
}

}  // namespace

TEST(SoundInfo, Mp3LengthIsTheSumOfItsFrames) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool decodable;
        double seconds;
    };
    std::vector<uint8_t> tagged = id3v2(300);
    auto frames = mp3Frames(25);
    tagged.insert(tagged.end(), frames.begin(), frames.end());
    std::vector<uint8_t> withV1 = mp3Frames(10);
    std::vector<uint8_t> v1(128, 0);
    v1[0] = 'T', v1[1] = 'A', v1[2] = 'G';
    withV1.insert(withV1.end(), v1.begin(), v1.end());
    std::vector<uint8_t> truncated = mp3Frames(4);
    // A cut frame counts for the share that is there: 3 * 0.036 + 0.018 = 0.126 s.
    truncated.resize(truncated.size() - 288);  // half of the last frame
    std::vector<uint8_t> junk(5000);
    // Lower-case letters never contain 0xFF, so no frame sync can be found in them.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = uint8_t('a' + i % 26);
    std::vector<Case> cases = {
        {"plain", mp3Frames(25), true, 0.9},
        {"behind an ID3v2 tag", tagged, true, 0.9},
        {"with an ID3v1 tag", withV1, true, 0.36},
        {"last frame cut", truncated, true, 0.126},
        {"one frame", mp3Frames(1), true, 0.036},
        {"text", junk, false, -1},
        {"empty", {}, false, -1},
    };
    for (const auto& c : cases) {
        // The empty case passes a size of 0, and data() of an empty vector may be null.
        SoundInfo i = probeSoundData(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(i.decodable, c.decodable) << c.name;
        if (c.decodable) {
            EXPECT_NEAR(i.duration, c.seconds, 1e-6) << c.name;
        }
    }
}

TEST(SoundInfo, XingFrameCountGivesTheLengthAndIsNotAudio) {
    auto bytes = mp3Frames(5);
    // Mono MPEG-1: the tag sits 4 + 17 bytes into the first frame.
    const uint8_t tag[12] = {'I', 'n', 'f', 'o', 0, 0, 0, 1, 0, 0, 0, 100};
    // Bytes 21 to 24 hold the tag name, 25 to 28 the flags and 29 to 32 the frame count. The
    // lowest flag bit says that the count is present, so 100 frames are believed although the data
    // holds five. Clearing byte 28 withdraws the count.
    std::copy(tag, tag + 12, bytes.begin() + 21);
    SoundInfo i = probeSoundData(bytes.data(), bytes.size());
    ASSERT_TRUE(i.decodable);
    EXPECT_NEAR(i.duration, 100 * 0.036, 1e-9);
    // Without the count the tag frame is skipped: 4 frames of audio.
    bytes[28] = 0;
    i = probeSoundData(bytes.data(), bytes.size());
    ASSERT_TRUE(i.decodable);
    EXPECT_NEAR(i.duration, 4 * 0.036, 1e-9);
}

TEST(SoundInfo, WavAndOgg) {
    auto w = wav(8000, 4000);
    SoundInfo i = probeSoundData(w.data(), w.size());
    EXPECT_TRUE(i.decodable);
    // 4000 bytes at 8000 bytes a second.
    EXPECT_NEAR(i.duration, 0.5, 1e-9);
    // A byte rate of 0 gives no length to compute, so the data must be refused rather than divided
    // by zero.
    auto broken = wav(0, 4000);
    EXPECT_FALSE(probeSoundData(broken.data(), broken.size()).decodable);
    const uint8_t ogg[] = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
    i = probeSoundData(ogg, sizeof ogg);
    EXPECT_TRUE(i.decodable);
    // The OggS mark is enough to be decodable, but a negative duration says that the length is not
    // known.
    EXPECT_LT(i.duration, 0);
}

// Runs on real files only where MW_ASSETS names a folder; otherwise it is skipped, not failed. The
// bounds are wide because the lengths of those files are not known here.
TEST(SoundInfo, EncodedVoiceLinesOfTheAssetPackHaveTheirLength) {
    const char* assets = std::getenv("MW_ASSETS");
    if (!assets) GTEST_SKIP() << "MW_ASSETS not set";
    int seen = 0;
    std::error_code ec;
    // With the error_code a folder that cannot be opened gives an empty range, which ends in the
    // skip below.
    for (auto& e : std::filesystem::recursive_directory_iterator(assets, ec)) {
        if (e.path().extension() != ".mp3") continue;
        SoundInfo i = probeSoundFile(e.path().string());
        EXPECT_TRUE(i.decodable) << e.path();
        EXPECT_GT(i.duration, 0.05) << e.path();
        EXPECT_LT(i.duration, 60) << e.path();
        // Twenty files are enough, so a large pack does not slow the run.
        if (++seen == 20) break;
    }
    if (seen == 0) GTEST_SKIP() << "no mp3 in the pack";
    EXPECT_FALSE(probeSoundFile(std::string(assets) + "/no such file.mp3").decodable);
}
