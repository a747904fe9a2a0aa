// Process-wide cache of parsed skeleton data keyed by atlas file name: every
// skeleton node made from files goes through it, so an atlas used by many
// scenes is read and parsed once per process. Its bookkeeping lives in the
// settings store ("SpineDataFlag_%s", "SpineDataIndexNumber_%s", "SpineIndex",
// "SpineResetData" and the numbered name keys "1000", "1001", ...), cleared at
// every launch.
#pragma once

#include <string>

#include "plat.h"

class SkeletonDataCache {
public:
    static constexpr int kSlots = 200;      // slot 0 is never used
    static constexpr int kFirstNameKey = 1000;

    static SkeletonDataCache& getInstance();

    // Makes every skeleton node created from files load through the cache.
    static void install();
    // Launch-time reset: clears the flags cached by the previous run, then
    // "SpineIndex" = 1, "IsAppOpenFirsTime_Spine" = false, "SpineResetData" = 1000.
    static void launchReset();

    // The loader: cached data (borrowed) when this atlas is in the table,
    // otherwise the files are parsed and stored (borrowed) while there is room,
    // or handed to the node (owned) when the table is full. An unreadable file
    // gives no data and stores nothing.
    plat::LoadedSkeleton load(const std::string& json, const std::string& atlas, float scale);

    // Whether slot n holds the data read from this atlas.
    bool slotHolds(int n, const std::string& atlas) const;
    int cachedCount() const;
    // Frees every cached entry (process end and tests).
    void clear();

    ~SkeletonDataCache();

private:
    SkeletonDataCache() = default;
    struct Entry {
        plat::SkeletonData* data = nullptr;
        plat::Atlas* atlas = nullptr;
        std::string atlasName;
    };
    Entry _mydata[kSlots];
};
