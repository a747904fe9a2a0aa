// Named sprite frames, shared by the sprites and frame animations that use them.
#pragma once

#include <map>
#include <string>

#include "base/Ref.h"
#include "draw/SpriteFrame.h"

namespace plat {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and a log line) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Forgets frames nobody else holds.
    void removeUnusedSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace plat
