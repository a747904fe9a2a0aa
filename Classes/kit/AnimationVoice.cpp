/*
 * Detects a change of animation by comparing names, so the frames within one animation play
 * nothing more.
 */
#include "AnimationVoice.h"

#include "KitHelpers.h"

using namespace plat;

unsigned AnimationVoice::update(SkeletonAnimation* skeleton) {
    if (!skeleton) return 0;
    TrackEntry* entry = skeleton->getCurrent(track_);
    if (!entry || !entry->getAnimation()) return 0;
    const std::string& name = entry->getAnimation()->getName();
    if (name == last_) return 0;
    // Recorded before the file check, so a name without a file is looked up once, not every frame.
    last_ = name;
    // The name in place of the format's "%s".
    std::string file = format_;
    const size_t at = file.find("%s");
    if (at != std::string::npos) file.replace(at, 2, name);
    return FileUtils::getInstance()->isFileExist(file) ? KitPlayOnce(file) : 0;
}
