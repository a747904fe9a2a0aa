// Every built level scene survives a seeded random play of a few hundred
// inputs (taps, drags, several fingers, back keys, background and
// foreground): the simulator exits 0 with no sanitizer report, no missing
// file and no error in the log. A failure prints the play's script, which
// reproduces it with `maplewhisk --headless --script`.
#include <gtest/gtest.h>

#include "MonkeyScript.h"
#include "SimRun.h"
#include "TraceText.h"

#include <filesystem>

namespace {

class RandomPlay : public ::testing::TestWithParam<monkey::Scene> {};

TEST_P(RandomPlay, Survives) {
    const monkey::Scene& scene = GetParam();
    const std::string source = tracetext::env("MW_SOURCE");
    ASSERT_FALSE(source.empty());
    // short pauses: a few hundred inputs in under two simulated minutes
    const monkey::Play play = monkey::write(scene, 20261227, 250, std::filesystem::path(source) / "tests/levels",
                                            {.brisk = true});
    simrun::Options o;
    if (!scene.defaultSeed) o.args = "--seed 11";
    const simrun::Result r = simrun::run(play.script, o);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(r.trace.empty());
    for (const std::string& fault : monkey::check(r.trace, r.output)) ADD_FAILURE() << fault;
    if (HasFailure()) ADD_FAILURE() << "the play (" << play.seconds << " s simulated):\n" << play.script;
}

INSTANTIATE_TEST_SUITE_P(Monkey, RandomPlay, ::testing::ValuesIn(monkey::scenes()),
                         [](const ::testing::TestParamInfo<monkey::Scene>& i) { return i.param.name; });

}  // namespace
