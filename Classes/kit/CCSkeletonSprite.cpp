/*
 * Makes a sprite follow a bone. Creation loads the texture, schedules the per-frame update and
 * adds the sprite to the skeleton; AttachBone then looks up the bone and stores the offsets, and
 * update combines the two. Until a bone is attached, update leaves the sprite where it is.
 */
#include "CCSkeletonSprite.h"

#include <new>

using namespace plat;

CCSkeletonSprite* CCSkeletonSprite::create(const std::string& file, SkeletonAnimation* skeleton) {
    CCSkeletonSprite* s = new (std::nothrow) CCSkeletonSprite();
    if (s && s->initWithFile(file, skeleton)) {
        s->autorelease();
        if (skeleton) skeleton->addChild(s, 0);
        return s;
    }
    delete s;
    return nullptr;
}

CCSkeletonSprite::~CCSkeletonSprite() = default;

bool CCSkeletonSprite::initWithFile(const std::string& file, SkeletonAnimation* skeleton) {
    if (file.empty()) {
        logAssert("Invalid filename for sprite");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    const Size size = texture->getContentSize();
    return initWithFile(file, Rect(0, 0, size.width, size.height), skeleton);
}

bool CCSkeletonSprite::initWithFile(const std::string& file, const Rect& rect, SkeletonAnimation* skeleton) {
    if (file.empty()) {
        logAssert("Invalid filename for sprite");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    // Kept as a plain pointer, without a retain.
    _skeleton = skeleton;
    scheduleUpdate();
    return initWithTexture(texture, rect);
}

// On failure nothing is changed, so an earlier bone and its offsets stay in force; the AttachBone
// overloads rely on this and return before storing theirs.
bool CCSkeletonSprite::attach(const std::string& name) {
    Bone* bone = _skeleton ? _skeleton->findBone(name) : nullptr;
    if (!bone) {
        logAssert("Argument must be non-NULL, Can not find Bone");
        return false;
    }
    _bone = bone;
    _boneName = name;
    return true;
}

// Offsets set earlier are kept.
void CCSkeletonSprite::AttachBone(const std::string& name) { attach(name); }

void CCSkeletonSprite::AttachBone(const std::string& name, float x, float y) {
    if (!attach(name)) return;
    _offsetX = x;
    _offsetY = y;
}

void CCSkeletonSprite::AttachBone(const std::string& name, float x, float y, float rotation, float scaleX,
                                  float scaleY) {
    if (!attach(name)) return;
    _offsetX = x;
    _offsetY = y;
    _offsetRotation = rotation;
    _offsetScaleX = scaleX;
    _offsetScaleY = scaleY;
}

void CCSkeletonSprite::update(float) {
    if (!_bone) return;
    if (_followScaling) {
        // Crossed on purpose: the picture is laid along the bone.
        setScaleX(_bone->getWorldScaleY() + _offsetScaleY);
        // Scale offsets are added, not multiplied: a bone scale of 1 with an offset of 0.5 gives
        // 1.5, and an offset of 0 keeps the bone's scale.
        setScaleY(_bone->getWorldScaleX() + _offsetScaleX);
    }
    // The bone's angle is subtracted because the two turn in opposite senses: offset 90 and bone
    // 30 give 60.
    if (_followRotation) setRotation(_offsetRotation - _bone->getRotation());
    // Bone coordinates are relative to the skeleton node, so they fit only while the sprite is its
    // direct child.
    if (_followPosition) setPosition(Vec2(_bone->getWorldX() + _offsetX, _bone->getWorldY() + _offsetY));
}
