// Bounded-time mutation fuzzing of the atlas and skeleton json readers, and
// of posing whatever they accept. Run under the sanitizer build: any memory
// fault or undefined behaviour fails the test. MW_FUZZ_SECONDS sets the time
// per target (default 2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "../fuzz/MutationFuzzer.h"
#include "base/Log.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonJson.h"

using namespace plat;
using fuzz::Bytes;
using fuzz::MutationFuzzer;

namespace {

// A file that cannot be opened gives an empty string instead of an error. Without MW_SOURCE the
// path is relative to the working directory, so the tests then have to start from the source root.
std::string readData(const std::string& name) {
    const char* src = std::getenv("MW_SOURCE");
    std::ifstream in(std::string(src ? src : ".") + "/tests/data/skeleton/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Echo is switched off because a run feeds the readers a long stream of broken input, and switched
// back on since the setting outlives the fixture.
class SkeletonFuzz : public ::testing::Test {
protected:
    void SetUp() override { setLogEcho(false); }
    void TearDown() override { setLogEcho(true); }
};

// Poses every animation at a few times through a track, as a node would.
void exercise(const SkeletonData& data) {
    Skeleton skeleton(&data);
    AnimationState state;
    for (const auto& a : data.getAnimations()) {
        // One state serves all the animations, so each pass replaces a track 0 entry that has
        // already been playing, while track 1 is only ever added to.
        state.setAnimation(0, a.get(), true);
        state.addAnimation(1, a.get(), false);
        // These are steps, not absolute times: within one animation the state has advanced by 0,
        // 0.1, 0.47, 1.47 and 4.47 in total.
        for (float dt : {0.0f, 0.1f, 0.37f, 1.0f, 3.0f}) {
            state.update(dt);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    // Skins are switched after the posing, so the bounds are taken once, with the last skin set.
    for (const auto& s : data.getSkins()) skeleton.setSkin(s.get());
    (void)skeleton.getBounds();
}

}  // namespace

TEST_F(SkeletonFuzz, AtlasReaderSurvivesMutatedInput) {
    MutationFuzzer f(0x5EED0A71);
    f.addSeed(fuzz::bytesOf(readData("rig.atlas")));
    f.addSeed(fuzz::bytesOf(readData("rig-new.atlas")));
    for (const char* t : {"\n", "\n\n", "\t", ":", ",", "rotate: ", "true", "90", "270", "xy: ", "size: ",
                          "bounds: ", "offsets: ", "orig: ", "offset: ", "index: ", "filter: ", "repeat: xy",
                          "-2147483648", "99999999999999", "0, 0", "page.png\n"})
        f.addToken(t);
    auto st = f.run(
        [](const Bytes& b) {
            std::string text(b.begin(), b.end());
            std::unique_ptr<Atlas> a(Atlas::createFromString(text, "", nullptr, false));
            if (!a) return false;
            // Mutation can leave names empty or repeated; the result is dropped because only a
            // fault in the lookup matters here.
            for (const auto& r : a->getRegions()) (void)a->findRegion(r->name);
            return true;
        },
        MutationFuzzer::secondsPerTarget());
    // Keeps the test from passing without doing anything: at least one input must have parsed, or
    // the region lookups never ran.
    EXPECT_GT(st.runs, 100u);
    EXPECT_GT(st.accepted, 0u);
}

TEST_F(SkeletonFuzz, JsonReaderSurvivesMutatedInput) {
    // Parsed once from the unmutated file and shared by every run, so only the json varies.
    std::unique_ptr<Atlas> atlas(Atlas::createFromString(readData("rig.atlas"), "", nullptr, false));
    ASSERT_TRUE(atlas);
    MutationFuzzer f(0x5EED0B0E);
    f.addSeed(fuzz::bytesOf(readData("rig.json")));
    f.addSeed(fuzz::bytesOf(readData("rig-array.json")));
    // The numbers straddle the limits: 1e38 fits a float, -1e39 only a double, and 1e400 neither.
    for (const char* t : {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "1e38", "-1e39", "1e400",
                          "-0", "\"curve\": \"stepped\",", "\"curve\": [0.25, 0, 0.75, 1],", "\"curve\": 0.3,",
                          "\"c2\": 2,", "\"parent\": \"root\",", "\"offset\": -1", "\"offset\": 1e9",
                          "\"type\": \"mesh\",", "\"drawOrder\": [{\"offsets\": [{\"slot\": \"arm\", \"offset\": 1}]}],",
                          "\"time\": 0.5,", "\"time\": -3,", "\"transform\": \"noScale\",",
                          "\"transform\": \"noRotationOrReflection\",", "\"color\": \"zz\",", "\"angle\": 720,"})
        f.addToken(t);
    auto st = f.run(
        [&](const Bytes& b) {
            // A new reader for each input, so an error text found below cannot be left over from
            // an earlier one.
            SkeletonJson reader(atlas.get());
            reader.setScale(0.5f);
            std::unique_ptr<SkeletonData> d(reader.readSkeletonData(reinterpret_cast<const char*>(b.data()), b.size()));
            if (!d) {
                // A refusal has to come with a reason; a null result with an empty error fails the
                // test.
                EXPECT_FALSE(reader.getError().empty());
                return false;
            }
            exercise(*d);
            return true;
        },
        MutationFuzzer::secondsPerTarget());
    EXPECT_GT(st.runs, 100u);
    EXPECT_GT(st.accepted, 0u);
}
