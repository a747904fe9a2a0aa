// Mutation fuzzing of the file loaders for a bounded time; run under the
// sanitizer build, any memory fault or undefined behaviour fails the test.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "base/Ref.h"
#include "draw/Image.h"
#include "draw/Renderer.h"
#include "draw/TextureCache.h"
#include "ui/ParticleSystem.h"
#include "Encodings.h"
#include "MutationFuzzer.h"
#include "ui/PlistReader.h"

using namespace plat;
using fuzz::Bytes;
using fuzz::MutationFuzzer;

namespace {

// Valid plists, PNGs and particle definitions are built here and handed to a MutationFuzzer as
// seeds, together with tokens typical of each format. Each test passes a callback that runs one
// loader, and its result decides whether an input counts as accepted and may join the pool for
// further mutation. The seeds themselves run first, unmodified. The closing counts make sure that
// inputs really got through the loader rather than all being turned away at the door.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

std::string plistOf(const std::string& body) { return std::string(kHeader) + body + "\n</plist>\n"; }

std::string dictionarySeed() {
    return plistOf(
        "<dict>\n"
        "  <key>en</key><dict><key>hello</key><string>Hello</string><key>n</key><integer>3</integer></dict>\n"
        "  <key>list</key><array><real>1.5</real><false/><true/><string>&lt;x&amp;y&gt;</string></array>\n"
        "  <key>blob</key><data>\n  SGVsbG8gd29ybGQ=\n  </data>\n"
        "  <key>when</key><date>2020-01-01T00:00:00Z</date>\n"
        "  <key>neg</key><integer>-12</integer>\n"
        "  <key>empty</key><dict/>\n"
        "</dict>");
}

void addPlistTokens(MutationFuzzer& f) {
    // Opening and closing tags are separate tokens so that insertions can unbalance the tree. The
    // numbers probe conversions: -9223372036854775809 is one below the smallest signed 64-bit
    // value, and 18446744073709551616 is one above the largest unsigned one.
    for (const char* t : {"<dict>", "</dict>", "<array>", "</array>", "<key>", "</key>", "<string>", "</string>",
                          "<integer>", "</integer>", "<real>", "</real>", "<data>", "</data>", "<true/>", "<false/>",
                          "<dict/>", "<array/>", "<date>", "</date>", "<!--", "-->", "<![CDATA[", "]]>", "&amp;",
                          "&#x41;", "&#65;", "-1", "1e308", "nan", "-9223372036854775809", "18446744073709551616",
                          "</plist>", "<?xml", "?>"})
        f.addToken(t);
}

Bytes pngOf(int w, int h, uint32_t format, uint32_t seed) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = format;
    size_t n = PNG_IMAGE_SIZE(img);
    Bytes px(n);
    // The pixels depend only on position and seed, so the same arguments describe the same picture
    // on every run.
    for (size_t i = 0; i < n; ++i) px[i] = static_cast<uint8_t>((i * 131 + seed * 7) ^ (i >> 3));
    Bytes colormap(256 * 4);
    for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = static_cast<uint8_t>(i * 37);
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        img.colormap_entries = 16;
        // The colormap has 16 entries, so indices are masked to 0 through 15 to stay inside it.
        for (auto& b : px) b &= 15;
    }
    png_alloc_size_t size = 0;
    const void* cmap = (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : nullptr;
    // With no output buffer libpng only reports the size needed. The second call writes the data
    // and updates size, and the vector is then cut to the bytes really written.
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, cmap);
    Bytes out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, cmap);
    out.resize(size);
    return out;
}

// Recomputes every chunk's CRC, so that mutations inside chunks reach the
// decoder instead of stopping at the checksum.
void fixPngCrcs(Bytes& b) {
    // Chunks start after the 8-byte signature, which is left as it is even when a mutation has
    // damaged it.
    size_t p = 8;
    // A chunk takes at least 12 bytes: length, type and checksum, four each. A shorter tail ends
    // the walk.
    while (p + 12 <= b.size()) {
        uint32_t len = (uint32_t(b[p]) << 24) | (uint32_t(b[p + 1]) << 16) | (uint32_t(b[p + 2]) << 8) | b[p + 3];
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids adding to a huge mutated length, which could wrap. A chunk that claims more than
        // is left stops the repair.
        if (len > b.size() - p - 12) break;
        // The checksum covers type and data but not the length field. For a first chunk with 13
        // data bytes it spans 17 bytes from offset 12, is stored at 29, and the next chunk starts
        // at 33.
        uLong crc = crc32(0, b.data() + p + 4, len + 4);
        size_t c = p + 8 + len;
        b[c] = uint8_t(crc >> 24);
        b[c + 1] = uint8_t(crc >> 16);
        b[c + 2] = uint8_t(crc >> 8);
        b[c + 3] = uint8_t(crc);
        p = c + 4;
    }
}

using encodings::gzipOf;

std::string base64Of(const Bytes& in) { return encodings::base64Of(in, true); }

// The texture argument is raw plist text, keys and values, appended as the last entries of the
// dictionary. An empty string gives a definition with no texture keys.
std::string particleSeed(int emitterType, const std::string& texture) {
    std::string keys =
        "<key>maxParticles</key><integer>40</integer><key>duration</key><real>-1</real>"
        "<key>particleLifespan</key><real>0.2</real><key>particleLifespanVariance</key><real>0.1</real>"
        "<key>angle</key><real>90</real><key>angleVariance</key><real>45</real>"
        "<key>speed</key><real>120</real><key>speedVariance</key><real>30</real>"
        "<key>gravityx</key><real>0</real><key>gravityy</key><real>-300</real>"
        "<key>radialAcceleration</key><real>10</real><key>tangentialAcceleration</key><real>-5</real>"
        "<key>maxRadius</key><real>60</real><key>minRadius</key><real>5</real><key>rotatePerSecond</key><real>180</real>"
        "<key>startParticleSize</key><real>12</real><key>finishParticleSize</key><real>-1</real>"
        "<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>360</real>"
        "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
        "<key>startColorVarianceGreen</key><real>0.5</real><key>finishColorBlue</key><real>1</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
        "<key>sourcePositionx</key><real>32</real><key>sourcePositiony</key><real>32</real>"
        "<key>sourcePositionVariancex</key><real>10</real><key>positionType</key><integer>0</integer>"
        "<key>emitterType</key><integer>" + std::to_string(emitterType) + "</integer>" + texture;
    return plistOf("<dict>" + keys + "</dict>");
}

// Mutated input is refused over and over, so log echo is off during a test and switched back on
// afterwards.
class LoaderFuzz : public ::testing::Test {
protected:
    void SetUp() override { setLogEcho(false); }
    void TearDown() override { setLogEcho(true); }
};

}  // namespace

TEST_F(LoaderFuzz, PlistReaderSurvivesMutatedInput) {
    MutationFuzzer f(1);
    f.addSeed(fuzz::bytesOf(dictionarySeed()));
    f.addSeed(fuzz::bytesOf(plistOf("<array><integer>1</integer><array><dict/></array></array>")));
    addPlistTokens(f);
    auto st = f.run(
        [](const Bytes& in) {
            PlistValue v;
            bool ok = PlistReader::parse(in.data(), in.size(), v);
            if (ok) {
                // Walk the tree the way readers do.
                for (auto& kv : v.entries()) {
                    (void)kv.second.asDouble();
                    (void)kv.second.asInt();
                    (void)kv.second.asString();
                }
            }
            return ok;
        },
        MutationFuzzer::secondsPerTarget());
    std::printf("plist: %llu runs, %llu accepted, pool %zu\n", (unsigned long long)st.runs,
                (unsigned long long)st.accepted, st.poolSize);
    EXPECT_GT(st.runs, 100u);
    // The two unmodified seeds are enough to meet this, so a failure means that the reader refuses
    // valid input.
    EXPECT_GT(st.accepted, 1u);
}

TEST_F(LoaderFuzz, PngLoaderSurvivesMutatedInput) {
    MutationFuzzer f(2);
    // The six seeds cover different pixel layouts: colour and gray, with and without alpha, 16-bit
    // samples through the linear flag, and a palette.
    f.addSeed(pngOf(8, 8, PNG_FORMAT_RGBA, 1));
    f.addSeed(pngOf(5, 3, PNG_FORMAT_RGB, 2));
    f.addSeed(pngOf(4, 4, PNG_FORMAT_GRAY, 3));
    f.addSeed(pngOf(3, 2, PNG_FORMAT_GA, 4));
    f.addSeed(pngOf(4, 3, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR, 5));
    f.addSeed(pngOf(6, 6, PNG_FORMAT_RGB_COLORMAP, 6));
    for (const char* t : {"IHDR", "IDAT", "IEND", "PLTE", "tRNS", "gAMA", "iCCP", "sBIT", "\xff\xff\xff\xff"})
        f.addToken(t);
    uint64_t decoded = 0, k = 0;
    auto st = f.run(
        [&](const Bytes& in) {
            Bytes b = in;
            // Every other call repairs the checksums, so both the decoder and the checksum failure
            // path get exercised. The repair works on a copy, and the pool keeps the input as it
            // was before the repair.
            if (++k % 2) fixPngCrcs(b);
            Image* img = new Image();
            bool ok = img->initWithImageData(b.data(), b.size());
            if (ok) {
                ++decoded;
                EXPECT_GT(img->getWidth(), 0);
                EXPECT_GT(img->getHeight(), 0);
                // Decoded images must have four bytes per pixel whatever the source format, so the
                // 5 x 3 RGB seed gives 60 bytes.
                EXPECT_EQ(img->getDataLen(), size_t(img->getWidth()) * img->getHeight() * 4);
                // Touch every byte: a short buffer shows up under the sanitizer.
                unsigned sum = 0;
                for (size_t i = 0; i < img->getDataLen(); ++i) sum += img->getData()[i];
                (void)sum;
            }
            img->release();
            return ok;
        },
        MutationFuzzer::secondsPerTarget());
    std::printf("png: %llu runs, %llu decoded, pool %zu\n", (unsigned long long)st.runs,
                (unsigned long long)decoded, st.poolSize);
    EXPECT_GT(st.runs, 100u);
    // One decode is expected for each of the six seeds. Their checksums are already right, so
    // repairing them changes nothing.
    EXPECT_GE(decoded, 6u);
}

TEST_F(LoaderFuzz, ParticleLoaderSurvivesMutatedDefinitions) {
    Bytes png = pngOf(4, 4, PNG_FORMAT_RGBA, 7);
    MutationFuzzer f(3);
    f.addSeed(fuzz::bytesOf(particleSeed(0, "")));
    f.addSeed(fuzz::bytesOf(particleSeed(1, "<key>yCoordFlipped</key><integer>-1</integer>")));
    // This seed carries its image gzipped and then base64 encoded, while the next one has the PNG
    // in base64 only, so both forms are tried.
    f.addSeed(fuzz::bytesOf(particleSeed(
        0, "<key>textureFileName</key><string>fz.png</string><key>textureImageData</key><string>" +
               base64Of(gzipOf(png)) + "</string>")));
    f.addSeed(fuzz::bytesOf(particleSeed(1, "<key>textureImageData</key><string>" + base64Of(png) + "</string>")));
    addPlistTokens(f);
    for (const char* t : {"<key>textureImageData</key>", "<key>maxParticles</key>", "<key>emitterType</key>",
                          "<key>duration</key>", "<key>particleLifespan</key>", "H4sI", "iVBORw0KGgo", "===="})
        f.addToken(t);
    uint64_t textured = 0;
    Renderer renderer;
    auto st = f.run(
        [&](const Bytes& in) {
            PlistValue dict;
            if (!PlistReader::parse(in.data(), in.size(), dict) || !dict.isDict()) return false;
            // Each input decodes its own texture (no cached one by the same name).
            TextureCache::getInstance()->removeAllTextures();
            RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create();
            ps->initWithDictionary(dict, "");
            if (ps->getTexture()) ++textured;
            renderer.beginFrame(64, 64);
            // Six steps of 1/30 s make 0.2 s, the seeds' particle lifespan, so particles can
            // expire as well as appear before the draw.
            for (int i = 0; i < 6; ++i) ps->update(1.0f / 30);
            ps->visit(&renderer, renderer.rootTransform(), 0);
            renderer.endFrame();
            // No main loop runs here, so the callback drains the pool itself. Otherwise
            // autoreleased objects would pile up over thousands of inputs.
            AutoreleasePool::getInstance().clear();
            // A definition counts as accepted once it parses to a dictionary, even if its texture
            // could not be loaded. Textures are counted separately for that reason.
            return true;
        },
        MutationFuzzer::secondsPerTarget());
    // The last input's textures are still cached at this point and would otherwise carry over into
    // later tests.
    TextureCache::getInstance()->removeAllTextures();
    std::printf("particles: %llu runs, %llu accepted, %llu textured, pool %zu\n", (unsigned long long)st.runs,
                (unsigned long long)st.accepted, (unsigned long long)textured, st.poolSize);
    EXPECT_GT(st.runs, 100u);
    // The two seeds with embedded images are enough to meet this, so a failure points at the
    // texture decoding.
    EXPECT_GT(textured, 1u);
}
