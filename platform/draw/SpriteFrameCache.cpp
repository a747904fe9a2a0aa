/*
 * Keeps one process-wide map from names to frames, where each entry holds a reference that keeps
 * its frame alive until it is removed or replaced.
 */
#include "draw/SpriteFrameCache.h"

#include "base/Log.h"

namespace plat {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame already stored under this name is replaced and its reference dropped.
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        log("SpriteFrameCache: Frame '%s' isn't found", name.c_str());
        return nullptr;
    }
    // The pointer is borrowed: retain it if it must outlive the entry.
    return it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() { _frames.clear(); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means the map's own reference is the last. erase returns the next entry, so
        // the loop stays valid.
        if (it->second->getReferenceCount() == 1) it = _frames.erase(it);
        else ++it;
    }
}

}  // namespace plat
