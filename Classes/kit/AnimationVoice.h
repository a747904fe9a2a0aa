// The animation voice of a skeleton: each frame a scene hands it the
// skeleton; when the name of the animation now current on the track differs
// from the last one it voiced, it records the name and plays the file that
// the format makes of it (the name in place of its "%s": "mom_%s.mp3",
// "%s.mp3"), once, as a plain effect,
// if the file utilities report that the file exists. A track with no
// current animation changes nothing. One voice per skeleton: skeletons are
// voiced independently of each other.
//
//   AnimationVoice voice("mom_%s.mp3");
//   void Scene::update(float) { voice.update(Mom); }
#pragma once

#include <string>

#include "plat.h"

class AnimationVoice {
public:
    explicit AnimationVoice(std::string format = "mom_%s.mp3", int track = 1)
        : format_(std::move(format)), track_(track) {}

    // Plays the voice of a new current animation; the sound id, 0 when
    // nothing played.
    unsigned update(plat::SkeletonAnimation* skeleton);
    // The name last recorded ("" before the first).
    const std::string& last() const { return last_; }

private:
    std::string format_;
    int track_;
    std::string last_;
};
