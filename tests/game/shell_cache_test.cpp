// The skeleton-data cache: one parse per atlas and process, the store keys it
// keeps across launches, and the checks on what the store says.
#include <chrono>

#include "ShellFixture.h"
#include "SkeletonDataCache.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Makes skeleton nodes through make() and judges the cache from outside in three ways: whether two
// nodes hold the same data pointer, how many cache-hit lines the log has, and what UserDefault
// holds. SetUp empties the table, installs the cache and runs the launch reset before a node is
// made, so numbering starts at slot 1 and name key 1000. The store outlives relaunch(), which lets
// a test play two runs in one process.
class CacheTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        SkeletonDataCache::getInstance().clear();
        SkeletonDataCache::install();
        SkeletonDataCache::launchReset();
        files = shelltest::writeSkeleton(folder);
        scene = Scene::create();
        show(scene);
        // Drops what the setup itself traced, so cacheHits() and the store events start from
        // nothing.
        plat::Trace::get().clearCaptured();
    }
    void TearDown() override {
        // Unhooks the loader, or later tests in this process would still load their skeletons
        // through the cache.
        SkeletonAnimation::setFileLoader(nullptr);
        ShellTest::TearDown();
    }
    UserDefault* store() { return UserDefault::getInstance(); }
    // Counts hits by their log line, and only those since the last clearCaptured().
    int cacheHits() {
        int n = 0;
        for (const auto& e : events("log"))
            if (e["text"].find("Created From Cache Animations") != std::string::npos) ++n;
        return n;
    }
    SkeletonAnimation* make(const std::string& json, const std::string& atlas) {
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(json, atlas);
        scene->addChild(s);
        return s;
    }
    // Simulates the next process on the same data folder: empty table, launch reset.
    void relaunch() {
        SkeletonDataCache::getInstance().clear();
        SkeletonDataCache::launchReset();
    }
    // The json path first, the atlas path second. The atlas path is also the suffix of the store
    // keys.
    std::pair<std::string, std::string> files;
    Scene* scene = nullptr;
};

TEST_F(CacheTest, FirstNodeParsesLaterNodesShare) {
    SkeletonAnimation* a = make(files.first, files.second);
    ASSERT_FALSE(a->isEmpty());
    EXPECT_EQ(cacheHits(), 0);
    EXPECT_TRUE(store()->getBoolForKey(("SpineDataFlag_" + files.second).c_str()));
    // SpineIndex is the next slot to hand out and SpineResetData the next name key. One parse
    // takes slot 1 and name key 1000, leaving 2 and 1001.
    EXPECT_EQ(store()->getIntegerForKey(("SpineDataIndexNumber_" + files.second).c_str()), 1);
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 2);
    EXPECT_EQ(store()->getStringForKey("1000"), files.second);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1001);

    SkeletonAnimation* b = make(files.first, files.second);
    EXPECT_EQ(cacheHits(), 1);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    // A hit uses up no slot, so the counter stays at 2.
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 2);

    // The first node goes; the second still animates on the shared data.
    a->removeFromParent();
    // If the data went away with the first node, the animation calls below would work on freed
    // memory.
    frames(2);
    ASSERT_NE(b->setAnimation(0, "Swim", true), nullptr);
    seconds(0.5);
    EXPECT_NE(b->getCurrent(0), nullptr);

    // A scene entered again takes its skeletons from the cache.
    SkeletonAnimation* c = make(files.first, files.second);
    EXPECT_EQ(c->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(cacheHits(), 2);
}

TEST_F(CacheTest, TheAtlasNameIsTheKey) {
    auto other = shelltest::writeSkeleton(folder, "Other");
    SkeletonAnimation* a = make(files.first, files.second);
    SkeletonAnimation* b = make(other.first, files.second);  // another json, the same atlas
    // The second json is never looked at: its atlas already has a slot, so the node gets the data
    // parsed for the first pair.
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    SkeletonAnimation* c = make(other.first, other.second);
    EXPECT_NE(c->getSkeletonData(), a->getSkeletonData());
    // Only two parses took place for three nodes, so the new atlas gets slot 2 and name key 1001.
    EXPECT_EQ(store()->getIntegerForKey(("SpineDataIndexNumber_" + other.second).c_str()), 2);
    EXPECT_EQ(store()->getStringForKey("1001"), other.second);
}

TEST_F(CacheTest, StoredSlotNumbersAreCheckedBeforeUse) {
    SkeletonAnimation* first = make(files.first, files.second);  // slot 1
    auto other = shelltest::writeSkeleton(folder, "Other");
    const std::string flag = "SpineDataFlag_" + other.second;
    const std::string index = "SpineDataIndexNumber_" + other.second;
    // The store claims "Other" is cached: in a slot out of range, in slot 0,
    // and in slot 1, which holds another atlas. None of it is believed.
    for (int claimed : {250, -3, 0, 1}) {
        SCOPED_TRACE(claimed);
        store()->setBoolForKey(flag.c_str(), true);
        store()->setIntegerForKey(index.c_str(), claimed);
        // Starts the numbering again in each round, so the first atlas is back in slot 1 and
        // "Other" is due slot 2.
        SkeletonDataCache::getInstance().clear();
        SkeletonDataCache::launchReset();
        first = make(files.first, files.second);
        plat::Trace::get().clearCaptured();
        // The claim is written a second time because the launch reset lowers the flags of atlases
        // it finds under the name keys. From the second round on "Other" is one of them, listed
        // under 1001.
        store()->setBoolForKey(flag.c_str(), true);
        store()->setIntegerForKey(index.c_str(), claimed);
        SkeletonAnimation* s = make(other.first, other.second);
        EXPECT_EQ(cacheHits(), 0);
        ASSERT_FALSE(s->isEmpty());
        // For a claim of 1, equal pointers would mean that "Other" was drawn with the first
        // atlas's skeleton.
        EXPECT_NE(s->getSkeletonData(), first->getSkeletonData());
        // The wrong number is replaced by the next free slot, whatever was claimed.
        EXPECT_TRUE(SkeletonDataCache::getInstance().slotHolds(2, other.second));
    }
}

TEST_F(CacheTest, UnreadableFilesAreReportedAndNothingIsStored) {
    SkeletonAnimation* s = make(files.first, folder + "/missing.atlas");
    EXPECT_TRUE(s->isEmpty());
    bool reported = false;
    for (const auto& e : events("log"))
        if (e["text"].find("Error reading atlas file.") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(store()->getBoolForKey(("SpineDataFlag_" + folder + "/missing.atlas").c_str()));
    // The failed load took no slot. Had it raised the flag, later nodes would be sent to a slot
    // with no data.
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);

    // Now the atlas is good and the json is missing. The flag must stay down here too, because the
    // next node uses this same atlas.
    SkeletonAnimation* broken = make(folder + "/missing.json", files.second);
    EXPECT_TRUE(broken->isEmpty());
    EXPECT_FALSE(store()->getBoolForKey(("SpineDataFlag_" + files.second).c_str()));
    // The next node made from good files loads them.
    SkeletonAnimation* good = make(files.first, files.second);
    EXPECT_FALSE(good->isEmpty());
    EXPECT_TRUE(store()->getBoolForKey(("SpineDataFlag_" + files.second).c_str()));
}

TEST_F(CacheTest, FullTableHandsTheDataToTheNode) {
    // Set after SetUp, whose launch reset puts the counter back to 1. At 200 no slot is left to
    // give.
    store()->setIntegerForKey("SpineIndex", 200);
    SkeletonAnimation* a = make(files.first, files.second);
    SkeletonAnimation* b = make(files.first, files.second);
    EXPECT_FALSE(a->isEmpty());
    EXPECT_NE(a->getSkeletonData(), b->getSkeletonData());  // each parsed its own
    EXPECT_FALSE(store()->getBoolForKey(("SpineDataFlag_" + files.second).c_str()));
    EXPECT_EQ(SkeletonDataCache::getInstance().cachedCount(), 0);
    a->removeFromParent();  // owned data freed with the node (no leak, no crash)
    frames(2);
}

TEST_F(CacheTest, TwoLaunchesOnOneDataFolder) {
    relaunch();  // fresh install: nothing to clear
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
    EXPECT_FALSE(store()->getBoolForKey("IsAppOpenFirsTime_Spine"));

    std::vector<std::string> atlases;
    // Three atlases take slots 1 to 3 and name keys 1000 to 1002, so the next name key is 1003.
    for (const char* stem : {"A", "B", "C"}) {
        auto f = shelltest::writeSkeleton(folder, stem);
        make(f.first, f.second);
        atlases.push_back(f.second);
    }
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1003);
    EXPECT_EQ(store()->getStringForKey("1002"), atlases[2]);
    store()->flush();

    // Leaves only the writes of the coming reset in the trace, for the exact comparison of keys
    // below.
    plat::Trace::get().clearCaptured();
    relaunch();
    for (const std::string& a : atlases) EXPECT_FALSE(store()->getBoolForKey(("SpineDataFlag_" + a).c_str())) << a;
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
    // Written in the launch order, each flushed.
    std::vector<std::string> keys;
    for (const auto& e : events("store")) keys.push_back(e["key"]);
    // The flags go down in name key order and SpineResetData comes last. A launch killed halfway
    // therefore still has 1003 stored, and the next one can find the same names again.
    EXPECT_EQ(keys, (std::vector<std::string>{"SpineDataFlag_" + atlases[0], "SpineDataFlag_" + atlases[1],
                                              "SpineDataFlag_" + atlases[2], "SpineIndex",
                                              "IsAppOpenFirsTime_Spine", "SpineResetData"}));

    // The second run caches again from slot 1 and name key 1000.
    make(files.first, files.second);
    // Key 1000 held atlas A in the first run and is overwritten, so name keys are used again and
    // do not grow from launch to launch.
    EXPECT_EQ(store()->getStringForKey("1000"), files.second);
    EXPECT_EQ(store()->getIntegerForKey(("SpineDataIndexNumber_" + files.second).c_str()), 1);
}

TEST_F(CacheTest, ResetVisitsOnlyTheNumbersTheCacheCanHaveWritten) {
    // A reset that trusted this number would walk about two billion keys, from 1000 up.
    store()->setIntegerForKey("SpineResetData", 2000000000);
    plat::Trace::get().clearCaptured();
    // The steady clock cannot jump with the system time. The limit of five seconds is wide and
    // only has to catch an unbounded walk.
    const auto start = std::chrono::steady_clock::now();
    SkeletonDataCache::launchReset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    size_t flags = 0;
    for (const auto& e : events("store"))
        if (e["key"].rfind("SpineDataFlag_", 0) == 0) ++flags;
    // Slots run from 1 to 199, so the names can only sit under keys 1000 to 1198.
    EXPECT_LE(flags, 199u);
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
}

}  // namespace
