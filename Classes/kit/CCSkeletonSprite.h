// A sprite that sticks to one bone of the skeleton node it is a child of:
// every frame it copies the bone's world position, and optionally its scale
// (axes crossed: horizontal from the bone's Y) and its local rotation.
#pragma once

#include <string>

#include "plat.h"

class CCSkeletonSprite : public plat::Sprite {
public:
    // Added to `skeleton` with z 0; null when the picture cannot be loaded.
    static CCSkeletonSprite* create(const std::string& file, plat::SkeletonAnimation* skeleton);
    ~CCSkeletonSprite() override;

    void update(float dt) override;
    virtual bool initWithFile(const std::string& file, plat::SkeletonAnimation* skeleton);
    virtual bool initWithFile(const std::string& file, const plat::Rect& rect, plat::SkeletonAnimation* skeleton);

    std::string getDescription() const override { return "CCSkeletonSprite"; }

    void AttachBone(const std::string& name);
    void AttachBone(const std::string& name, float x, float y);
    void AttachBone(const std::string& name, float x, float y, float rotation, float scaleX, float scaleY);

    void CanUpdateScaling(bool on) { _followScaling = on; }
    void CanUpdateRotation(bool on) { _followRotation = on; }
    void CanUpdatePosition(bool on) { _followPosition = on; }

    plat::Bone* GetBone() const { return _bone; }
    bool GetAttachedScaling() const { return _followScaling; }
    bool GetAttachedRotation() const { return _followRotation; }
    bool GetAttachedPosition() const { return _followPosition; }
    float GetOffsetX() const { return _offsetX; }
    float GetOffsetY() const { return _offsetY; }
    float GetOffsetRotation() const { return _offsetRotation; }
    float GetOffsetScaleX() const { return _offsetScaleX; }
    float GetOffsetScaleY() const { return _offsetScaleY; }
    void SetOffsetPosition(float x, float y) { _offsetX = x; _offsetY = y; }
    void SetOffsetRotation(float r) { _offsetRotation = r; }
    void SetOffsetScaleX(float s) { _offsetScaleX = s; }
    void SetOffsetScaleY(float s) { _offsetScaleY = s; }
    const std::string& GetBoneName() const { return _boneName; }

protected:
    CCSkeletonSprite() = default;
    bool attach(const std::string& name);

    plat::SkeletonAnimation* _skeleton = nullptr;
    std::string _boneName;
    float _offsetX = 0, _offsetY = 0;
    float _offsetScaleX = 0, _offsetScaleY = 0;
    float _offsetRotation = 0;
    bool _followScaling = true;
    bool _followRotation = true;
    bool _followPosition = true;
    plat::Bone* _bone = nullptr;
};
