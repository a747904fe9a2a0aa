// Skeleton data: the immutable part of a skeletal animation as read from its
// json file (bones, slots, skins with their attachments, animations). One
// SkeletonData may be shared by any number of Skeleton instances; the atlas
// its region attachments point into must outlive it.
//
// Coordinates follow the skeleton editor: y up, angles in degrees,
// counter-clockwise positive.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Types.h"

namespace plat {
namespace spine {

class Skeleton;
class Bone;
struct AtlasRegion;

// How a bone takes over the transform of its parent.
enum class TransformMode : uint8_t {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection,
};

enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

class BoneData {
public:
    const std::string& getName() const { return name; }
    int getIndex() const { return index; }
    const BoneData* getParent() const { return parent; }

    int index = 0;
    std::string name;
    BoneData* parent = nullptr;
    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

class SlotData {
public:
    const std::string& getName() const { return name; }
    int getIndex() const { return index; }
    const BoneData& getBoneData() const { return *boneData; }

    int index = 0;
    std::string name;
    BoneData* boneData = nullptr;
    Color4F color{1, 1, 1, 1};
    std::string attachmentName;  // setup attachment (skin key), "" for none
    BlendMode blendMode = BlendMode::Normal;
};

enum class AttachmentType : uint8_t { Region };

class Attachment {
public:
    explicit Attachment(std::string name, AttachmentType type) : _name(std::move(name)), _type(type) {}
    virtual ~Attachment() = default;
    const std::string& getName() const { return _name; }
    AttachmentType getType() const { return _type; }

private:
    std::string _name;
    AttachmentType _type;
};

// A textured quad placed in its bone's space.
class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    // Recomputes the local quad from the placement fields and the region.
    void updateOffset();
    // The four corners in skeleton space (bottom-left, top-left, top-right,
    // bottom-right; x, y pairs).
    void computeWorldVertices(const Bone& bone, float out[8]) const;
    // Maps the region's packed rectangle (0, 0)-(regionWidth, regionHeight),
    // y up, into the bone's space.
    AffineTransform getLocalTransform() const;

    std::string path;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color4F color{1, 1, 1, 1};
    const AtlasRegion* region = nullptr;

    // Derived by updateOffset.
    float offset[8] = {};
    float regionScaleX = 1, regionScaleY = 1;
    float localX = 0, localY = 0;
};

class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }
    // Takes ownership; a second attachment under the same key replaces the first.
    void setAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& key) const;
    // (slot index, skin key) -> attachment, ordered by slot.
    const std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>>& getAttachments() const {
        return _attachments;
    }

private:
    std::string _name;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> _attachments;
};

// ---- animations ----------------------------------------------------------

enum class CurveType : uint8_t { Linear, Stepped, Bezier };

// The easing from one key to the next.
struct Curve {
    CurveType type = CurveType::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Eased fraction for the linear fraction `x` in [0, 1].
    float apply(float x) const;
};

enum class TimelineKind : uint8_t { Rotate, Translate, Scale, Shear, Attachment, Color, DrawOrder };

class Timeline {
public:
    explicit Timeline(TimelineKind kind, int target) : _kind(kind), _target(target) {}
    virtual ~Timeline() = default;
    // Poses the skeleton at `time` (seconds from the animation's start).
    // Before the first key a timeline leaves slots alone and puts its bone
    // property at the setup value.
    virtual void apply(Skeleton& skeleton, float time) const = 0;
    // Bone or slot index (-1 for draw order).
    int getTarget() const { return _target; }
    TimelineKind getKind() const { return _kind; }
    const std::vector<float>& getTimes() const { return times; }
    size_t getFrameCount() const { return times.size(); }

    std::vector<float> times;

protected:
    // Index of the last key at or before `time`, -1 before the first.
    int frameAt(float time) const;

private:
    TimelineKind _kind;
    int _target;
};

// Rotate (one value a key: degrees relative to setup), translate (x, y
// added to setup), scale (x, y multiplying setup) or shear (x, y added).
class BoneTimeline : public Timeline {
public:
    BoneTimeline(TimelineKind kind, int boneIndex) : Timeline(kind, boneIndex) {}
    void apply(Skeleton& skeleton, float time) const override;
    int valuesPerKey() const { return getKind() == TimelineKind::Rotate ? 1 : 2; }
    // Interpolated keyed values at `time` (time at or after the first key).
    void sample(float time, float out[2]) const;

    std::vector<float> values;  // valuesPerKey() per key
    std::vector<Curve> curves;  // one per key: from that key to the next
};

class ColorTimeline : public Timeline {
public:
    explicit ColorTimeline(int slotIndex) : Timeline(TimelineKind::Color, slotIndex) {}
    void apply(Skeleton& skeleton, float time) const override;
    Color4F sample(float time) const;

    std::vector<Color4F> colors;
    std::vector<Curve> curves;
};

class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slotIndex) : Timeline(TimelineKind::Attachment, slotIndex) {}
    void apply(Skeleton& skeleton, float time) const override;

    std::vector<std::string> names;  // "" hides the attachment
};

class DrawOrderTimeline : public Timeline {
public:
    DrawOrderTimeline() : Timeline(TimelineKind::DrawOrder, -1) {}
    void apply(Skeleton& skeleton, float time) const override;

    std::vector<std::vector<int>> orders;  // slot indices in drawing order; empty = setup order
};

class Animation {
public:
    Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}
    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    void addTimeline(std::unique_ptr<Timeline> t) { _timelines.push_back(std::move(t)); }
    // Applies every timeline at `time`.
    void apply(Skeleton& skeleton, float time) const;
    // Whether some timeline of this animation keys the given property.
    bool keys(TimelineKind kind, int target) const;

private:
    std::string _name;
    float _duration;
    std::vector<std::unique_ptr<Timeline>> _timelines;
};

class SkeletonData {
public:
    SkeletonData() = default;
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    const std::vector<std::unique_ptr<BoneData>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<SlotData>>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return _skins; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return _animations; }
    Skin* getDefaultSkin() const { return _defaultSkin; }

    // Exact, case-sensitive names; the first match wins; null when absent.
    BoneData* findBone(const std::string& name) const;
    SlotData* findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;

    float getWidth() const { return width; }
    float getHeight() const { return height; }
    const std::string& getVersion() const { return version; }
    const std::string& getHash() const { return hash; }

    // Building (the json reader).
    BoneData* addBone(std::unique_ptr<BoneData> b);
    SlotData* addSlot(std::unique_ptr<SlotData> s);
    Skin* addSkin(std::unique_ptr<Skin> s);
    Animation* addAnimation(std::unique_ptr<Animation> a);

    std::string version, hash;
    float width = 0, height = 0;

private:
    std::vector<std::unique_ptr<BoneData>> _bones;
    std::vector<std::unique_ptr<SlotData>> _slots;
    std::vector<std::unique_ptr<Skin>> _skins;
    std::vector<std::unique_ptr<Animation>> _animations;
    Skin* _defaultSkin = nullptr;
};

}  // namespace spine

// The runtime's names, reachable through `plat` as well. The skeletal
// animation clip stays `spine::Animation`: `plat::Animation` is the
// frame-by-frame sprite animation.
using spine::Attachment;
using spine::BoneData;
using spine::RegionAttachment;
using spine::SkeletonData;
using spine::Skin;
using spine::SlotData;

}  // namespace plat
