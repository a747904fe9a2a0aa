// A zero-length action that queues an animation on track 0 of a skeleton
// node (it follows the track's current entry). The action keeps its own copy
// of the name and a reference to the skeleton node.
#pragma once

#include <string>

#include "plat.h"

class CCAddAnimation : public plat::ActionInterval {
public:
    static CCAddAnimation* create(plat::SkeletonAnimation* skeleton, const std::string& name, bool loop);
    ~CCAddAnimation() override;

    void startWithTarget(plat::Node* target) override;
    void update(float t) override;

    const std::string& getAnimationName() const { return _name; }
    bool init(plat::SkeletonAnimation* skeleton, const std::string& name, bool loop);

protected:
    CCAddAnimation() = default;
    plat::SkeletonAnimation* _skeleton = nullptr;
    std::string _name;
    bool _loop = false;
    bool _queued = false;
};
