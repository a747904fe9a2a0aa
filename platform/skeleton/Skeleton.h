// The live pose of a skeleton: bones with their local transforms and world
// transforms, slots with colour and attachment, and the drawing order. Made
// from shared SkeletonData, which it only borrows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "skeleton/SkeletonData.h"

namespace plat {
namespace spine {

class Skeleton;

class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& getData() const { return _data; }
    Bone* getParent() const { return _parent; }
    const std::vector<Bone*>& getChildren() const { return _children; }
    Skeleton& getSkeleton() const { return _skeleton; }

    void setToSetupPose();
    // From the local pose and the parent's world transform (the parent must
    // be up to date).
    void updateWorldTransform();

    // Local pose (relative to the parent bone), read and written by animations.
    float getX() const { return x; }
    float getY() const { return y; }
    float getRotation() const { return rotation; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    float getShearX() const { return shearX; }
    float getShearY() const { return shearY; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setRotation(float v) { rotation = v; }
    void setScaleX(float v) { scaleX = v; }
    void setScaleY(float v) { scaleY = v; }

    // World transform in skeleton space: world = [a b; c d] * local + (worldX, worldY).
    float getA() const { return a; }
    float getB() const { return b; }
    float getC() const { return c; }
    float getD() const { return d; }
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    float getWorldRotationX() const;
    float getWorldRotationY() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(const Vec2& local) const;
    Vec2 worldToLocal(const Vec2& world) const;
    // The world transform as an affine transform of the platform.
    AffineTransform getWorldTransform() const { return {a, c, b, d, worldX, worldY}; }

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

private:
    friend class Skeleton;
    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
    std::vector<Bone*> _children;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }
    // r, g, b, a in [0, 1]; written by colour timelines where they are keyed
    // and by game code (hiding a slot sets a to 0).
    Color4F& getColor() { return _color; }
    const Color4F& getColor() const { return _color; }
    Attachment* getAttachment() const { return _attachment; }
    void setAttachment(Attachment* a) { _attachment = a; }
    // Name of the current attachment, "" when there is none.
    const std::string& getAttachmentName() const;
    void setToSetupPose();

private:
    const SlotData& _data;
    Bone& _bone;
    Color4F _color;
    Attachment* _attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    // Parent-first order (as in the data).
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    // Setup order.
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, attachments and the drawing order back to setup.
    void setSlotsToSetupPose();

    // Exact names; null when absent.
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;

    // Skin: attachments are looked up in it first, then in the default skin.
    // Returns false (and changes nothing) for an unknown name; "" clears it.
    bool setSkin(const std::string& name);
    void setSkin(Skin* skin);
    Skin* getSkin() const { return _skin; }
    Attachment* getAttachment(int slotIndex, const std::string& key) const;
    // Shows the named attachment on the named slot ("" hides); false when
    // either is unknown.
    bool setAttachment(const std::string& slotName, const std::string& key);

    // Axis-aligned box of every region attachment shown, in skeleton space;
    // empty (all zero) when there is none.
    Rect getBounds() const;

private:
    const SkeletonData* _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    Skin* _skin = nullptr;
};

}  // namespace spine

using spine::Bone;
using spine::Skeleton;
using spine::Slot;

}  // namespace plat
