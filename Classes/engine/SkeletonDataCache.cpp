/*
 * Shares loaded skeleton data between nodes through a fixed table of slots, one per atlas name.
 * install routes SkeletonAnimation's file loading into load, which finds the slot number in
 * UserDefault and then checks it against the table in memory. The stored numbers outlive the
 * process and the table does not, so launchReset must run before the first load. The owned flag in
 * each result tells the node whether the data is its own or the cache's.
 */
#include "SkeletonDataCache.h"

using namespace plat;

namespace {
std::string flagKey(const std::string& atlas) { return "SpineDataFlag_" + atlas; }
std::string indexKey(const std::string& atlas) { return "SpineDataIndexNumber_" + atlas; }
}  // namespace

SkeletonDataCache& SkeletonDataCache::getInstance() {
    static SkeletonDataCache cache;
    return cache;
}

// Cached data lives until the process ends; nothing is freed at exit.
SkeletonDataCache::~SkeletonDataCache() = default;

void SkeletonDataCache::install() {
    SkeletonAnimation::setFileLoader([](const std::string& json, const std::string& atlas, float scale) {
        return getInstance().load(json, atlas, scale);
    });
}

void SkeletonDataCache::launchReset() {
    // "SpineResetData" holds the next free name key, so after two cached atlases the loop visits
    // kFirstNameKey and the key after it.
    UserDefault* store = UserDefault::getInstance();
    // Only the numbers this cache can have written: one per slot.
    for (int i = kFirstNameKey; i < kFirstNameKey + kSlots - 1 && i < store->getIntegerForKey("SpineResetData"); ++i) {
        const std::string atlas = store->getStringForKey(std::to_string(i).c_str());
        if (atlas.empty()) continue;
        store->setBoolForKey(flagKey(atlas).c_str(), false);
        store->flush();
    }
    // Slots count from 1; slot 0 is never filled.
    store->setIntegerForKey("SpineIndex", 1);
    store->flush();
    store->setBoolForKey("IsAppOpenFirsTime_Spine", false);
    store->flush();
    store->setIntegerForKey("SpineResetData", kFirstNameKey);
    store->flush();
}

bool SkeletonDataCache::slotHolds(int n, const std::string& atlas) const {
    // A stored number alone proves nothing, as it may date from an earlier run: the slot must be
    // in range, filled and hold this very atlas.
    return n >= 1 && n < kSlots && _mydata[n].data && _mydata[n].atlasName == atlas;
}

int SkeletonDataCache::cachedCount() const {
    int count = 0;
    for (int i = 1; i < kSlots; ++i)
        if (_mydata[i].data) ++count;
    return count;
}

LoadedSkeleton SkeletonDataCache::load(const std::string& json, const std::string& atlas, float scale) {
    UserDefault* store = UserDefault::getInstance();
    if (store->getBoolForKey(flagKey(atlas).c_str())) {
        const int n = store->getIntegerForKey(indexKey(atlas).c_str());
        if (slotHolds(n, atlas)) {
            plat::log("%s Created From Cache Animations ", atlas.c_str());
            LoadedSkeleton cached;
            cached.data = _mydata[n].data;
            cached.atlas = _mydata[n].atlas;
            cached.owned = false;
            return cached;
        }
    }

    std::string error;
    LoadedSkeleton fresh = SkeletonAnimation::loadFromFiles(json, atlas, scale, &error);
    // Nothing has been stored at this point, so a later call for the same atlas tries the files
    // again.
    if (!fresh.data) {
        // "Error reading atlas file.", the reader's text, or the generic one,
        // with the files it concerns.
        logAssert(SkeletonAnimation::loadErrorText(error, json, atlas).c_str());
        return LoadedSkeleton();
    }

    const int n = store->getIntegerForKey("SpineIndex");
    // A filled slot is never overwritten, because nodes may still be using its data.
    if (n < 1 || n >= kSlots || _mydata[n].data) {
        // Table full (or the stored counter points nowhere usable): the node
        // owns what it loaded.
        fresh.owned = true;
        return fresh;
    }
    store->setBoolForKey(flagKey(atlas).c_str(), true);
    store->flush();
    _mydata[n].data = fresh.data;
    _mydata[n].atlas = fresh.atlas;
    _mydata[n].atlasName = atlas;
    // The first atlas after a reset gets slot 1 and moves "SpineIndex" to 2 for the next one.
    store->setIntegerForKey(indexKey(atlas).c_str(), n);
    store->flush();
    store->setIntegerForKey("SpineIndex", n + 1);
    store->flush();
    const int m = store->getIntegerForKey("SpineResetData");
    store->setStringForKey(std::to_string(m).c_str(), atlas);
    store->flush();
    store->setIntegerForKey("SpineResetData", m + 1);
    store->flush();
    fresh.owned = false;
    return fresh;
}

// Nodes given unowned data still point into these slots, so none may be alive when this runs. The
// stored counter is left alone, so later loads go on from the next slot number.
void SkeletonDataCache::clear() {
    for (Entry& e : _mydata) {
        delete e.data;
        delete e.atlas;
        e = Entry();
    }
}
