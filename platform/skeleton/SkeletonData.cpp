/*
 * Evaluates keyed animations at a given time, writes them into a skeleton, and works out where an
 * atlas region lies in its bone's space. Animation::apply runs the timelines; each finds its
 * current key with frameAt, and the bone and colour ones ease towards the next key through Curve.
 * Timelines change only the skeleton passed in, so one set of data can pose several skeletons.
 * updateOffset has to run after a change of placement or region, because getLocalTransform and
 * computeWorldVertices read the fields it derives.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"

namespace plat {
namespace spine {

namespace {

float cosDeg(float d) { return std::cos(degreesToRadians(d)); }
float sinDeg(float d) { return std::sin(degreesToRadians(d)); }

// Wraps an angle difference into [-180, 180].
float wrapDegrees(float d) {
    // fmod of an infinity is NaN, which would otherwise spread into the bone's rotation.
    if (!std::isfinite(d)) return 0;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350
    // becomes -10, -270 becomes 90, and 540 becomes 180.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    else if (d < -180) d += 360;
    return d;
}

float bezierCoord(float t, float p1, float p2) {
    float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Linear fraction between key `i` and key `i + 1` at `time`.
float keyFraction(const std::vector<float>& times, int i, float time) {
    // Reads key i + 1, so callers must deal with the last key before coming here.
    float t0 = times[i], t1 = times[i + 1];
    // Keys that share a time would divide by zero; 1 selects the later key.
    if (!(t1 > t0)) return 1;
    float p = (time - t0) / (t1 - t0);
    return std::clamp(p, 0.0f, 1.0f);
}

}  // namespace

float Curve::apply(float x) const {
    switch (type) {
        case CurveType::Linear: return x;
        case CurveType::Stepped: return x >= 1 ? 1.0f : 0.0f;
        case CurveType::Bezier: break;
    }
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // x(t) is monotone for control x in [0, 1]; find t by bisection.
    float p1 = std::clamp(cx1, 0.0f, 1.0f), p2 = std::clamp(cx2, 0.0f, 1.0f);
    float lo = 0, hi = 1, t = x;
    // Thirty halvings narrow t to about a billionth, finer than a float resolves near 1, and the
    // fixed count guarantees an end.
    for (int i = 0; i < 30; i++) {
        t = (lo + hi) / 2;
        float bx = bezierCoord(t, p1, p2);
        if (bx < x) lo = t;
        else hi = t;
    }
    t = (lo + hi) / 2;
    // The y controls are not clamped, so the result can overshoot: with cy1 and cy2 both 2, t =
    // 0.5 gives 1.625. Callers must accept fractions outside [0, 1].
    return bezierCoord(t, cy1, cy2);
}

int Timeline::frameAt(float time) const {
    if (times.empty() || !(time >= times.front())) return -1;
    // Needs ascending times. For keys at 0, 1, 1, 2 and time 1 the first greater key is index 3,
    // so the answer is 2, the last of the equal keys.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

void BoneTimeline::sample(float time, float out[2]) const {
    int n = valuesPerKey();
    int i = frameAt(time);
    if (i < 0) i = 0;
    int last = static_cast<int>(times.size()) - 1;
    // From the last key on its value holds, and no key beyond the end is read. The timeline must
    // have at least one key, which apply checks.
    if (i >= last) {
        for (int k = 0; k < n; k++) out[k] = values[last * n + k];
        return;
    }
    float p = curves[i].apply(keyFraction(times, i, time));
    for (int k = 0; k < n; k++) {
        float v0 = values[i * n + k], v1 = values[(i + 1) * n + k];
        // Rotation takes the short way round: from 170 to -170 the raw difference of -340 wraps to
        // 20, so halfway is 180 and not 0.
        float dv = getKind() == TimelineKind::Rotate ? wrapDegrees(v1 - v0) : v1 - v0;
        out[k] = v0 + dv * p;
    }
}

void BoneTimeline::apply(Skeleton& skeleton, float time) const {
    if (getTarget() < 0 || getTarget() >= static_cast<int>(skeleton.getBones().size()) || times.empty())
        return;
    Bone& bone = *skeleton.getBones()[getTarget()];
    const BoneData& d = bone.getData();
    bool before = frameAt(time) < 0;
    // Before the first key these zeros leave translate and shear at setup, since both add. Scale
    // multiplies, so without its own `before` case the bone would shrink to nothing.
    float v[2] = {0, 0};
    if (!before) sample(time, v);
    switch (getKind()) {
        case TimelineKind::Rotate:
            // Starts from the setup rotation, not the bone's current one, so repeated calls do not
            // accumulate. Setup 30 with a keyed 350 gives 30 - 10 = 20.
            bone.rotation = before ? d.rotation : d.rotation + wrapDegrees(v[0]);
            break;
        case TimelineKind::Translate:
            bone.x = d.x + v[0];
            bone.y = d.y + v[1];
            break;
        case TimelineKind::Scale:
            bone.scaleX = before ? d.scaleX : d.scaleX * v[0];
            bone.scaleY = before ? d.scaleY : d.scaleY * v[1];
            break;
        case TimelineKind::Shear:
            bone.shearX = d.shearX + v[0];
            bone.shearY = d.shearY + v[1];
            break;
        default: break;
    }
}

Color4F ColorTimeline::sample(float time) const {
    int i = frameAt(time);
    if (i < 0) i = 0;
    int last = static_cast<int>(times.size()) - 1;
    if (i >= last) return colors[last];
    float p = curves[i].apply(keyFraction(times, i, time));
    const Color4F &c0 = colors[i], &c1 = colors[i + 1];
    return {c0.r + (c1.r - c0.r) * p, c0.g + (c1.g - c0.g) * p, c0.b + (c1.b - c0.b) * p,
            c0.a + (c1.a - c0.a) * p};
}

void ColorTimeline::apply(Skeleton& skeleton, float time) const {
    if (getTarget() < 0 || getTarget() >= static_cast<int>(skeleton.getSlots().size())) return;
    // Only where keyed: before the first key the slot keeps the colour it has.
    if (frameAt(time) < 0) return;
    // The keyed colour replaces the slot's colour outright; it is not multiplied with the setup
    // colour.
    skeleton.getSlots()[getTarget()]->getColor() = sample(time);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time) const {
    if (getTarget() < 0 || getTarget() >= static_cast<int>(skeleton.getSlots().size())) return;
    // Names cannot be blended, so the key found here holds until the next one.
    int i = frameAt(time);
    if (i < 0) return;
    Slot& slot = *skeleton.getSlots()[getTarget()];
    const std::string& name = names[i];
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(getTarget(), name));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time) const {
    int i = frameAt(time);
    if (i < 0) return;
    auto& drawOrder = skeleton.getDrawOrder();
    const auto& slots = skeleton.getSlots();
    const std::vector<int>& order = orders[i];
    // A list of the wrong length cannot place every slot once, so it falls back to setup order
    // just as an empty one does.
    if (order.empty() || order.size() != slots.size()) {
        for (size_t k = 0; k < slots.size() && k < drawOrder.size(); k++) drawOrder[k] = slots[k].get();
        return;
    }
    // Order {2, 0, 1} over slots A, B, C draws C, A, B. The entries index slots directly, so
    // whoever fills `orders` must keep them within range.
    for (size_t k = 0; k < order.size() && k < drawOrder.size(); k++) drawOrder[k] = slots[order[k]].get();
}

void Animation::apply(Skeleton& skeleton, float time) const {
    for (const auto& t : _timelines) t->apply(skeleton, time);
}

bool Animation::keys(TimelineKind kind, int target) const {
    for (const auto& t : _timelines)
        if (t->getKind() == kind && t->getTarget() == target) return true;
    return false;
}

// ---- skins and attachments -----------------------------------------------

void Skin::setAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment) {
    // Replacing a key destroys the earlier attachment, so pointers to it must be dropped first.
    _attachments[{slotIndex, key}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& key) const {
    auto it = _attachments.find({slotIndex, key});
    return it == _attachments.end() ? nullptr : it->second.get();
}

void RegionAttachment::updateOffset() {
    float rw = region ? static_cast<float>(region->width) : width;
    float rh = region ? static_cast<float>(region->height) : height;
    float ow = region && region->originalWidth > 0 ? static_cast<float>(region->originalWidth) : rw;
    float oh = region && region->originalHeight > 0 ? static_cast<float>(region->originalHeight) : rh;
    float ox = region ? static_cast<float>(region->offsetX) : 0;
    float oy = region ? static_cast<float>(region->offsetY) : 0;
    // Width and height describe the untrimmed picture, while the region may be a trimmed part of
    // it. With original width 100, packed width 80, offsetX 10, width 200 and scaleX 1,
    // regionScaleX is 2 and the quad runs from -100 + 20 = -80 to 80.
    regionScaleX = ow > 0 ? width / ow * scaleX : 0;
    regionScaleY = oh > 0 ? height / oh * scaleY : 0;
    localX = -width / 2 * scaleX + ox * regionScaleX;
    localY = -height / 2 * scaleY + oy * regionScaleY;
    float localX2 = localX + rw * regionScaleX;
    float localY2 = localY + rh * regionScaleY;
    float c = cosDeg(rotation), s = sinDeg(rotation);
    auto put = [&](int i, float lx, float ly) {
        offset[i] = lx * c - ly * s + x;
        offset[i + 1] = lx * s + ly * c + y;
    };
    put(0, localX, localY);    // bottom-left
    put(2, localX, localY2);   // top-left
    put(4, localX2, localY2);  // top-right
    put(6, localX2, localY);   // bottom-right
}

AffineTransform RegionAttachment::getLocalTransform() const {
    float c = cosDeg(rotation), s = sinDeg(rotation);
    // translate(x, y) * rotate * translate(localX, localY) * scale(regionScale)
    return {c * regionScaleX, s * regionScaleX, -s * regionScaleY, c * regionScaleY,
            c * localX - s * localY + x, s * localX + c * localY + y};
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float out[8]) const {
    for (int i = 0; i < 8; i += 2) {
        float ox = offset[i], oy = offset[i + 1];
        out[i] = ox * bone.getA() + oy * bone.getB() + bone.getWorldX();
        out[i + 1] = ox * bone.getC() + oy * bone.getD() + bone.getWorldY();
    }
}

// ---- skeleton data -------------------------------------------------------

namespace {
template <class V>
auto findNamed(const V& v, const std::string& name) -> decltype(v.front().get()) {
    for (const auto& e : v)
        if (e->getName() == name) return e.get();
    return nullptr;
}
}  // namespace

BoneData* SkeletonData::findBone(const std::string& name) const { return findNamed(_bones, name); }
SlotData* SkeletonData::findSlot(const std::string& name) const { return findNamed(_slots, name); }
Skin* SkeletonData::findSkin(const std::string& name) const { return findNamed(_skins, name); }
Animation* SkeletonData::findAnimation(const std::string& name) const { return findNamed(_animations, name); }

int SkeletonData::findBoneIndex(const std::string& name) const {
    BoneData* b = findBone(name);
    return b ? b->index : -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    SlotData* s = findSlot(name);
    return s ? s->index : -1;
}

BoneData* SkeletonData::addBone(std::unique_ptr<BoneData> b) {
    // Overwrites any index the caller set, so that it equals the position in _bones. Elements are
    // held by unique_ptr, so the returned pointer stays valid as the vector grows.
    b->index = static_cast<int>(_bones.size());
    _bones.push_back(std::move(b));
    return _bones.back().get();
}

SlotData* SkeletonData::addSlot(std::unique_ptr<SlotData> s) {
    s->index = static_cast<int>(_slots.size());
    _slots.push_back(std::move(s));
    return _slots.back().get();
}

Skin* SkeletonData::addSkin(std::unique_ptr<Skin> s) {
    _skins.push_back(std::move(s));
    Skin* skin = _skins.back().get();
    // The first skin named "default" keeps the role; a later one of that name is stored but does
    // not replace it.
    if (!_defaultSkin && skin->getName() == "default") _defaultSkin = skin;
    return skin;
}

Animation* SkeletonData::addAnimation(std::unique_ptr<Animation> a) {
    _animations.push_back(std::move(a));
    return _animations.back().get();
}

}  // namespace spine
}  // namespace plat
