/*
 * Holds the pose of one skeleton and turns local bone values into world matrices. The constructor
 * builds bones and slots from the SkeletonData, which they keep by reference, so the data must
 * outlive the skeleton. Local values may then be changed freely, but world matrices follow only
 * when updateWorldTransform runs; getBounds and the point conversions read those matrices and show
 * the old pose until then. Slots merely point at attachments, which are looked up in the current
 * skin and then in the default one.
 */
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace plat {
namespace spine {

namespace {
float cosDeg(float d) { return std::cos(degreesToRadians(d)); }
float sinDeg(float d) { return std::sin(degreesToRadians(d)); }
float atan2Deg(float y, float x) { return radiansToDegrees(std::atan2(y, x)); }
// getAttachmentName returns a reference, so the empty name must be an object that outlives the
// call.
const std::string kNoName;
}  // namespace

// ---- Bone ----------------------------------------------------------------

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent)
    : _data(data), _skeleton(skeleton), _parent(parent) {
    setToSetupPose();
}

// Resets the local pose only; the world matrix keeps its old values until the next
// updateWorldTransform.
void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
    // The Y axis has its own angle, 90 degrees ahead of X plus its shear. (la, lc) is the local X
    // axis and (lb, ld) the local Y axis: at rotation 90 with scale 1 they are (0, 1) and (-1, 0).
    float rotationY = rotation + 90 + shearY;
    float la = cosDeg(rotation + shearX) * scaleX, lb = cosDeg(rotationY) * scaleY;
    float lc = sinDeg(rotation + shearX) * scaleX, ld = sinDeg(rotationY) * scaleY;
    if (!_parent) {
        a = la; b = lb; c = lc; d = ld;
        worldX = x;
        worldY = y;
        return;
    }
    float pa = _parent->a, pb = _parent->b, pc = _parent->c, pd = _parent->d;
    // The position goes through the parent's full matrix in every mode; the modes below differ
    // only in a, b, c and d. With a parent at (10, 0) turned by 90 degrees, a child at x = 5 lands
    // on (10, 5).
    worldX = pa * x + pb * y + _parent->worldX;
    worldY = pc * x + pd * y + _parent->worldY;
    switch (_data.transformMode) {
        case TransformMode::Normal:
            a = pa * la + pb * lc;
            b = pa * lb + pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            return;
        case TransformMode::OnlyTranslation:
            a = la; b = lb; c = lc; d = ld;
            return;
        case TransformMode::NoRotationOrReflection: {
            // Keep the parent's scale (and shear) but drop its rotation.
            float s = pa * pa + pc * pc, prx;
            // s is the squared length of the parent's X axis; the test keeps a collapsed axis out
            // of the division.
            if (s > 0.0001f) {
                // Rebuilds the parent's Y axis at right angles to its X axis, with length |det| /
                // |X|. The perpendicular is (-pc, pa), but pb is stored without the minus, which
                // is why the first row below subtracts.
                s = std::fabs(pa * pd - pb * pc) / s;
                pb = pc * s;
                pd = pa * s;
                prx = atan2Deg(pc, pa);
            } else {
                // The X axis is too short to give an angle, so it is taken from the Y axis; with
                // pa and pc at zero only the pb and pd terms count below.
                pa = 0;
                pc = 0;
                prx = 90 - atan2Deg(pd, pb);
            }
            // Turning the child back by prx cancels the parent's rotation. A parent turned by 90
            // degrees and scaled 2 by 3 gives an unrotated child a = 3, d = 2 and b = c = 0.
            float rx = rotation + shearX - prx, ry = rotation + shearY - prx + 90;
            la = cosDeg(rx) * scaleX;
            lb = cosDeg(ry) * scaleY;
            lc = sinDeg(rx) * scaleX;
            ld = sinDeg(ry) * scaleY;
            a = pa * la - pb * lc;
            b = pa * lb - pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            return;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // Keep the parent's rotation but not its scale.
            float cs = cosDeg(rotation), sn = sinDeg(rotation);
            // The bone's X direction carried into the world by the parent, then brought to length
            // 1 to lose the scale. A length near zero is not inverted, which avoids a division by
            // zero.
            float za = pa * cs + pb * sn, zc = pc * cs + pd * sn;
            float s = std::sqrt(za * za + zc * zc);
            if (s > 0.00001f) s = 1 / s;
            za *= s;
            zc *= s;
            s = std::sqrt(za * za + zc * zc);
            // A negative determinant means the parent mirrors; NoScale keeps that by flipping the
            // Y axis, the other mode drops it.
            if (_data.transformMode == TransformMode::NoScale && (pa * pd - pb * pc < 0)) s = -s;
            // The Y axis is set 90 degrees ahead of the X axis just found, with length s.
            float r = 3.14159265358979323846f / 2 + std::atan2(zc, za);
            float zb = std::cos(r) * s, zd = std::sin(r) * s;
            // The rotation already went into za and zc, so only shear and scale are applied here.
            la = cosDeg(shearX) * scaleX;
            lb = cosDeg(90 + shearY) * scaleY;
            lc = sinDeg(shearX) * scaleX;
            ld = sinDeg(90 + shearY) * scaleY;
            a = za * la + zb * lc;
            b = za * lb + zb * ld;
            c = zc * la + zd * lc;
            d = zc * lb + zd * ld;
            return;
        }
    }
}

float Bone::getWorldRotationX() const { return atan2Deg(c, a); }
float Bone::getWorldRotationY() const { return atan2Deg(d, b); }
// A column length is never negative, so mirroring does not show: a root bone with scaleX -2
// reports 2.
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }

Vec2 Bone::localToWorld(const Vec2& p) const {
    return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY};
}

Vec2 Bone::worldToLocal(const Vec2& p) const {
    float det = a * d - b * c;
    // A bone scaled to zero on an axis has no inverse; the origin is returned instead of
    // infinities or NaN.
    if (det == 0 || !std::isfinite(det)) return {0, 0};
    float inv = 1 / det, x0 = p.x - worldX, y0 = p.y - worldY;
    return {(x0 * d - y0 * b) * inv, (y0 * a - x0 * c) * inv};
}

// ---- Slot ----------------------------------------------------------------

Slot::Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone), _color(data.color) {}

const std::string& Slot::getAttachmentName() const {
    return _attachment ? _attachment->getName() : kNoName;
}

void Slot::setToSetupPose() {
    _color = _data.color;
    Skeleton& sk = _bone.getSkeleton();
    // The lookup goes through the skeleton, so the skin set at this moment decides which
    // attachment appears; a name found in no skin leaves the slot empty.
    _attachment = _data.attachmentName.empty() ? nullptr : sk.getAttachment(_data.index, _data.attachmentName);
}

// ---- Skeleton ------------------------------------------------------------

Skeleton::Skeleton(const SkeletonData* data) : _data(data) {
    // Null data is replaced by an empty set, so _data is never null and the skeleton simply has no
    // bones or slots.
    static const SkeletonData kEmpty;
    if (!_data) _data = &kEmpty;
    for (const auto& bd : _data->getBones()) {
        // The index reaches into the bones made so far, so the data must list a parent before its
        // children.
        Bone* parent = bd->parent ? _bones[bd->parent->index].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(*bd, *this, parent));
        if (parent) parent->_children.push_back(_bones.back().get());
    }
    for (const auto& sd : _data->getSlots()) {
        _slots.push_back(std::make_unique<Slot>(*sd, *_bones[sd->boneData->index]));
        _drawOrder.push_back(_slots.back().get());
    }
    // Bones pose themselves when constructed, but slots get their attachment only here. No skin is
    // set yet, so it comes from the default skin.
    setSlotsToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateWorldTransform() {
    // One pass is enough because a parent stands before its children and is already up to date.
    for (auto& b : _bones) b->updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : _bones) b->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < _slots.size(); i++) {
        // Undoes reordering made through getDrawOrder. The list is written by index, so code that
        // changes it must keep one entry per slot.
        _drawOrder[i] = _slots[i].get();
        _slots[i]->setToSetupPose();
    }
}

Bone* Skeleton::findBone(const std::string& name) const {
    for (const auto& b : _bones)
        if (b->getData().getName() == name) return b.get();
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    for (const auto& s : _slots)
        if (s->getData().getName() == name) return s.get();
    return nullptr;
}

int Skeleton::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < _slots.size(); i++)
        if (_slots[i]->getData().getName() == name) return static_cast<int>(i);
    return -1;
}

bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        // Clearing the skin leaves the attachments shown as they are, since the pointer overload
        // touches slots only for a non-null skin.
        setSkin(static_cast<Skin*>(nullptr));
        return true;
    }
    Skin* skin = _data->findSkin(name);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(Skin* skin) {
    if (skin == _skin) return;
    if (skin) {
        if (_skin) {
            // Attachments of the old skin that are shown give way to the
            // attachment of the same key in the new one.
            for (const auto& [key, att] : _skin->getAttachments()) {
                int slotIndex = key.first;
                if (slotIndex < 0 || slotIndex >= static_cast<int>(_slots.size())) continue;
                Slot& slot = *_slots[slotIndex];
                // Compares pointers, so a slot that is hidden or shows an attachment from
                // elsewhere is left alone. Without a counterpart in the new skin the old
                // attachment stays.
                if (slot.getAttachment() == att.get()) {
                    if (Attachment* na = skin->getAttachment(slotIndex, key.second)) slot.setAttachment(na);
                }
            }
        } else {
            // With no skin before, each slot is matched by its setup name, even if it currently
            // shows something else or nothing.
            for (size_t i = 0; i < _slots.size(); i++) {
                const std::string& setup = _slots[i]->getData().attachmentName;
                if (setup.empty()) continue;
                if (Attachment* na = skin->getAttachment(static_cast<int>(i), setup)) _slots[i]->setAttachment(na);
            }
        }
    }
    // Assigned last, because the loop above still reads the old skin.
    _skin = skin;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& key) const {
    if (key.empty()) return nullptr;
    if (_skin)
        if (Attachment* a = _skin->getAttachment(slotIndex, key)) return a;
    if (Skin* def = _data->getDefaultSkin()) return def->getAttachment(slotIndex, key);
    return nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& key) {
    int index = findSlotIndex(slotName);
    if (index < 0) return false;
    if (key.empty()) {
        _slots[index]->setAttachment(nullptr);
        return true;
    }
    // Looked up before the slot is touched, so an unknown key leaves the current attachment in
    // place.
    Attachment* a = getAttachment(index, key);
    if (!a) return false;
    _slots[index]->setAttachment(a);
    return true;
}

Rect Skeleton::getBounds() const {
    // The box starts inside out, so the first corner sets all four limits. If no region
    // contributes, minX stays above maxX, and the test after the loop catches it.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    float v[8];
    for (const Slot* slot : _drawOrder) {
        const Attachment* att = slot->getAttachment();
        if (!att || att->getType() != AttachmentType::Region) continue;
        // The type check above makes the cast valid. v receives four corners as x, y pairs; slot
        // colour is not looked at, so a slot with alpha 0 still counts.
        static_cast<const RegionAttachment*>(att)->computeWorldVertices(slot->getBone(), v);
        for (int i = 0; i < 8; i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
    }
    if (minX > maxX) return Rect::ZERO;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace spine
}  // namespace plat
