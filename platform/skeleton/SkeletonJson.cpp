/*
 * Turns skeleton json into a SkeletonData that the caller owns. SkeletonJson clears its error,
 * drops a byte-order mark and hands the text to a Reader made for that one call. The Reader fills
 * the data in a fixed order, because slots look up bones, skins look up slots, and animations look
 * up both. An unknown bone or slot name, or a bone, slot or skin entry of the wrong shape, ends
 * the read with null and keeps the first message. Scalars that are missing or of the wrong type
 * take defaults, and unsupported attachments and constraints are logged and left out.
 */
#include "skeleton/SkeletonJson.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string_view>

#include "base/Log.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonFiles.h"

namespace plat {
namespace spine {

namespace {

namespace dom = simdjson::dom;

// ---- small readers over the DOM, all with defaults ----------------------

float toFloat(double d) {
    // NaN is the one value that differs from itself, and clamp would let it through, so it becomes
    // 0 first.
    if (!(d == d)) return 0;
    // Converting a double beyond the float range is undefined, so a value such as 1e300 is limited
    // to 1e30 before the cast.
    return static_cast<float>(std::clamp(d, -1e30, 1e30));
}

bool numberOf(const dom::element& e, double* out) {
    double d;
    // The simdjson getters return an error code that is zero on success, so a negated call is the
    // success branch here and in the readers below. get_double also converts json integers.
    if (!e.get_double().get(d)) {
        *out = d;
        return true;
    }
    bool b;
    if (!e.get_bool().get(b)) {
        *out = b ? 1 : 0;
        return true;
    }
    return false;
}

float getFloat(const dom::object& o, std::string_view key, float def) {
    dom::element e;
    if (o.at_key(key).get(e)) return def;
    double d;
    // A value that is neither number nor boolean, such as a string or null, gives the default just
    // as a missing key does.
    return numberOf(e, &d) ? toFloat(d) : def;
}

std::string getString(const dom::object& o, std::string_view key, const std::string& def) {
    std::string_view sv;
    if (o.at_key(key).get_string().get(sv)) return def;
    return std::string(sv);
}

bool getBool(const dom::object& o, std::string_view key, bool def) {
    dom::element e;
    if (o.at_key(key).get(e)) return def;
    bool b;
    if (!e.get_bool().get(b)) return b;
    double d;
    // Numbers count as flags too: 0 is false and anything else is true.
    if (!e.get_double().get(d)) return d != 0;
    return def;
}

bool getObject(const dom::object& o, std::string_view key, dom::object* out) {
    return !o.at_key(key).get_object().get(*out);
}

bool getArray(const dom::object& o, std::string_view key, dom::array* out) {
    return !o.at_key(key).get_array().get(*out);
}

// Reads two hex digits at `at`: "8f" gives 8 * 16 + 15 = 143. A string too short for both digits
// gives `def`, while a character that is not a hex digit gives 0.
int hexByte(std::string_view s, size_t at, int def) {
    if (s.size() < at + 2) return def;
    int v = 0;
    for (size_t i = at; i < at + 2; i++) {
        char ch = s[i];
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return 0;
        v = v * 16 + d;
    }
    return v;
}

// "rrggbbaa" (or "rrggbb", opaque).
Color4F parseColor(std::string_view s) {
    // Each channel missing at the end of the string falls back to 255. So "ff8000" gives red 1,
    // green 128 / 255 (about 0.5), blue 0 and alpha 1, and an empty string gives opaque white.
    return {hexByte(s, 0, 255) / 255.0f, hexByte(s, 2, 255) / 255.0f, hexByte(s, 4, 255) / 255.0f,
            hexByte(s, 6, 255) / 255.0f};
}

Color4F getColor(const dom::object& o, std::string_view key, Color4F def) {
    std::string_view sv;
    if (o.at_key(key).get_string().get(sv)) return def;
    return parseColor(sv);
}

// Easing from this key to the next.
Curve readCurve(const dom::object& key) {
    Curve c;
    dom::element e;
    // A key without "curve" keeps the default-built Curve, as does a string other than "stepped".
    if (key.at_key("curve").get(e)) return c;
    std::string_view sv;
    if (!e.get_string().get(sv)) {
        if (sv == "stepped") c.type = CurveType::Stepped;
        return c;
    }
    dom::array arr;
    if (!e.get_array().get(arr)) {
        float v[4];
        size_t n = 0;
        for (dom::element x : arr) {
            double d;
            // The values collect in `v` first, so a fifth entry or one that is not a number
            // returns the curve still untouched, never half filled.
            if (n >= 4 || !numberOf(x, &d)) return c;
            v[n++] = toFloat(d);
        }
        if (n != 4) return c;
        c.type = CurveType::Bezier;
        c.cx1 = v[0]; c.cy1 = v[1]; c.cx2 = v[2]; c.cy2 = v[3];
        return c;
    }
    double d;
    // In the number form the other three control values are separate fields with defaults of their
    // own: "curve": 0.25 with "c3": 0.75 gives (0.25, 0, 0.75, 1).
    if (numberOf(e, &d)) {
        c.type = CurveType::Bezier;
        c.cx1 = toFloat(d);
        c.cy1 = getFloat(key, "c2", 0);
        c.cx2 = getFloat(key, "c3", 1);
        c.cy2 = getFloat(key, "c4", 1);
    }
    return c;
}

// An empty or unknown name gives `def`, which lets readBones pass in the mode it worked out from
// the older flags.
TransformMode parseTransformMode(std::string_view s, TransformMode def) {
    if (s == "normal") return TransformMode::Normal;
    if (s == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (s == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (s == "noScale") return TransformMode::NoScale;
    if (s == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    return def;
}

BlendMode parseBlend(std::string_view s) {
    if (s == "additive") return BlendMode::Additive;
    if (s == "multiply") return BlendMode::Multiply;
    if (s == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

// Largest "time" of keys anywhere below `e` (timelines this runtime does not
// play still count towards the animation's length).
float maxKeyTime(const dom::element& e, int depth) {
    // Bounds the recursion on deeply nested json; whatever lies deeper adds nothing to the length.
    if (depth > 8) return 0;
    float best = 0;
    dom::array arr;
    if (!e.get_array().get(arr)) {
        // A "time" counts only in an object that sits directly in an array; other objects are just
        // searched through their fields. For {"a": [{"time": 0.5}, {"time": 2}]} the result is 2.
        // The largest value is kept, so the order of keys doesn't matter here.
        for (dom::element x : arr) {
            dom::object ko;
            if (!x.get_object().get(ko)) best = std::max(best, getFloat(ko, "time", 0));
            best = std::max(best, maxKeyTime(x, depth + 1));
        }
        return best;
    }
    dom::object obj;
    if (!e.get_object().get(obj)) {
        for (auto field : obj) best = std::max(best, maxKeyTime(field.value, depth + 1));
    }
    return best;
}

// State of a single read. The atlas and the error string belong to the caller and must outlive the
// Reader. The read methods return false after fail(), and each caller passes that on up to read(),
// which then returns null.
class Reader {
public:
    Reader(const Atlas* atlas, float scale, std::string* error, const std::string& file)
        : _atlas(atlas), _scale(scale), _error(error), _file(file) {}

    SkeletonData* read(const char* json, size_t length);

private:
    bool fail(const std::string& msg) {
        // Keeps the first message, the one closest to the cause. Always returning false lets
        // callers write `return fail(...)`.
        if (_error->empty()) *_error = msg;
        return false;
    }
    // Each message once per file, prefixed with the file it concerns (a scene
    // holds several skeletons, and the log must say which one is broken).
    void logOnce(const std::string& msg) {
        // insert() reports in `second` whether the text was new, so a repeated message stops here.
        if (!_logged.insert(msg).second) return;
        if (_file.empty()) log("%s", msg.c_str());
        else log("%s: %s", _file.c_str(), msg.c_str());
    }
    bool readBones(const dom::object& root);
    bool readSlots(const dom::object& root);
    bool readSkins(const dom::object& root);
    bool readSkin(const std::string& name, const dom::object& attachments);
    std::unique_ptr<Attachment> readAttachment(const std::string& key, const dom::object& map);
    bool readAnimation(const std::string& name, const dom::object& map);
    bool readBoneTimeline(Animation& anim, int boneIndex, std::string_view kind, const dom::array& keys,
                          float* duration);
    bool readDrawOrder(Animation& anim, const dom::array& keys, float* duration);

    const Atlas* _atlas;
    float _scale;
    std::string* _error;
    std::string _file;
    // Owned here until read() releases it, so an early return frees the partly built data along
    // with the Reader.
    std::unique_ptr<SkeletonData> _data;
    std::set<std::string> _logged;
};

SkeletonData* Reader::read(const char* json, size_t length) {
    // The parser owns the tree that the dom values and string views below point into, so it has to
    // live until the whole read is over. Names that are kept are copied into std::string.
    dom::parser parser;
    // simdjson reads in blocks that may run past the end of the text, so it needs a copy with
    // spare bytes behind it.
    simdjson::padded_string padded(json, length);
    dom::element rootEl;
    auto err = parser.parse(padded).get(rootEl);
    if (err) {
        fail(simdjson::error_message(err));
        return nullptr;
    }
    dom::object root;
    if (rootEl.get_object().get(root)) {
        fail("Skeleton json is not an object.");
        return nullptr;
    }
    _data = std::make_unique<SkeletonData>();
    dom::object sk;
    if (getObject(root, "skeleton", &sk)) {
        _data->hash = getString(sk, "hash", "");
        _data->version = getString(sk, "spine", "");
        _data->width = getFloat(sk, "width", 0);
        _data->height = getFloat(sk, "height", 0);
    }
    // Slots refer to bones by name, so the bones must be in place first; the short-circuit also
    // skips the slots when the bones fail.
    if (!readBones(root) || !readSlots(root)) return nullptr;
    for (const char* kind : {"ik", "transform", "path"}) {
        dom::array arr;
        // An empty constraint array is passed over without a log line.
        if (getArray(root, kind, &arr) && arr.size() > 0)
            logOnce(format("Skeleton constraints are not supported (%s); ignored.", kind));
    }
    if (!readSkins(root)) return nullptr;
    dom::object anims;
    if (getObject(root, "animations", &anims)) {
        for (auto field : anims) {
            dom::object am;
            // An animation that is not an object is skipped, whereas one that fails inside
            // readAnimation ends the whole read.
            if (field.value.get_object().get(am)) continue;
            if (!readAnimation(std::string(field.key), am)) return nullptr;
        }
    }
    // Ownership leaves the Reader here; the caller has to delete the result.
    return _data.release();
}

bool Reader::readBones(const dom::object& root) {
    dom::array bones;
    if (!getArray(root, "bones", &bones)) return true;
    for (dom::element be : bones) {
        dom::object bo;
        if (be.get_object().get(bo)) return fail("Bone entry is not an object.");
        auto bd = std::make_unique<BoneData>();
        bd->name = getString(bo, "name", "");
        std::string parentName = getString(bo, "parent", "");
        if (!parentName.empty()) {
            // Only bones already added can be found, so a parent must come before its children in
            // the array. A child listed first fails the read.
            bd->parent = _data->findBone(parentName);
            if (!bd->parent) return fail("Parent bone not found: " + parentName);
        }
        // Only lengths and positions take the scale. Angles, shear and scale factors are free of
        // units and stay as written.
        bd->length = getFloat(bo, "length", 0) * _scale;
        bd->x = getFloat(bo, "x", 0) * _scale;
        bd->y = getFloat(bo, "y", 0) * _scale;
        bd->rotation = getFloat(bo, "rotation", 0);
        bd->scaleX = getFloat(bo, "scaleX", 1);
        bd->scaleY = getFloat(bo, "scaleY", 1);
        bd->shearX = getFloat(bo, "shearX", 0);
        bd->shearY = getFloat(bo, "shearY", 0);
        // The older flags, then the newer mode name.
        bool inheritRotation = getBool(bo, "inheritRotation", true);
        bool inheritScale = getBool(bo, "inheritScale", true);
        TransformMode mode = TransformMode::Normal;
        // Both flags default to true. With only inheritRotation false the mode is
        // NoRotationOrReflection, with only inheritScale false it is NoScale, and with both false
        // just the translation is inherited.
        if (!inheritRotation && !inheritScale) mode = TransformMode::OnlyTranslation;
        else if (!inheritRotation) mode = TransformMode::NoRotationOrReflection;
        else if (!inheritScale) mode = TransformMode::NoScale;
        // A known "transform" name wins over the flags; without one the mode from the flags
        // stands.
        bd->transformMode = parseTransformMode(getString(bo, "transform", ""), mode);
        _data->addBone(std::move(bd));
    }
    return true;
}

bool Reader::readSlots(const dom::object& root) {
    dom::array slots;
    if (!getArray(root, "slots", &slots)) return true;
    for (dom::element se : slots) {
        dom::object so;
        if (se.get_object().get(so)) return fail("Slot entry is not an object.");
        auto sd = std::make_unique<SlotData>();
        sd->name = getString(so, "name", "");
        std::string boneName = getString(so, "bone", "");
        sd->boneData = _data->findBone(boneName);
        // Unlike a bone's parent, a slot's bone is not optional: a missing "bone" is looked up as
        // an empty name rather than skipped.
        if (!sd->boneData) return fail("Slot bone not found: " + boneName);
        sd->color = getColor(so, "color", Color4F(1, 1, 1, 1));
        sd->attachmentName = getString(so, "attachment", "");
        sd->blendMode = parseBlend(getString(so, "blend", "normal"));
        _data->addSlot(std::move(sd));
    }
    return true;
}

bool Reader::readSkins(const dom::object& root) {
    dom::element skins;
    // No "skins" at all is accepted, but a value that is neither object nor array fails at the
    // end.
    if (root.at_key("skins").get(skins)) return true;
    dom::object so;
    if (!skins.get_object().get(so)) {
        // {"default": {slot: {key: attachment}}}
        for (auto field : so) {
            dom::object att;
            if (field.value.get_object().get(att)) return fail("Skin is not an object: " + std::string(field.key));
            if (!readSkin(std::string(field.key), att)) return false;
        }
        return true;
    }
    dom::array sa;
    if (!skins.get_array().get(sa)) {
        // [{"name": "default", "attachments": {slot: {key: attachment}}}]
        for (dom::element se : sa) {
            dom::object sk;
            if (se.get_object().get(sk)) return fail("Skin entry is not an object.");
            std::string name = getString(sk, "name", "");
            dom::object att;
            if (!getObject(sk, "attachments", &att)) {
                // A skin without an "attachments" object is still added, with nothing in it.
                _data->addSkin(std::make_unique<Skin>(name));
                continue;
            }
            if (!readSkin(name, att)) return false;
        }
        return true;
    }
    return fail("Skins are neither an object nor an array.");
}

// Maps slot names to indices and stores each attachment under its slot index and key. The skin
// joins the data only after all its slots are read, so a failure drops it whole.
bool Reader::readSkin(const std::string& name, const dom::object& attachments) {
    auto skin = std::make_unique<Skin>(name);
    for (auto slotField : attachments) {
        std::string slotName(slotField.key);
        int slotIndex = _data->findSlotIndex(slotName);
        // An unknown slot fails the read, while a slot or attachment value that is not an object
        // is just skipped.
        if (slotIndex < 0) return fail("Slot not found: " + slotName);
        dom::object entries;
        if (slotField.value.get_object().get(entries)) continue;
        for (auto attField : entries) {
            dom::object am;
            if (attField.value.get_object().get(am)) continue;
            std::string key(attField.key);
            auto att = readAttachment(key, am);
            // An unsupported type comes back as null and leaves its key unset in the skin.
            if (att) skin->setAttachment(slotIndex, key, std::move(att));
        }
    }
    _data->addSkin(std::move(skin));
    return true;
}

std::unique_ptr<Attachment> Reader::readAttachment(const std::string& key, const dom::object& map) {
    std::string type = getString(map, "type", "region");
    if (type != "region") {
        logOnce("Skeleton attachment type not supported: " + type + "; skipped.");
        return nullptr;
    }
    // The names fall back in a chain: "name" defaults to the key and "path" to the name. With key
    // "head", name "img/head" and no path, the atlas is asked for "img/head".
    std::string name = getString(map, "name", key);
    auto ra = std::make_unique<RegionAttachment>(name);
    ra->path = getString(map, "path", name);
    ra->x = getFloat(map, "x", 0) * _scale;
    ra->y = getFloat(map, "y", 0) * _scale;
    ra->scaleX = getFloat(map, "scaleX", 1);
    ra->scaleY = getFloat(map, "scaleY", 1);
    ra->rotation = getFloat(map, "rotation", 0);
    // The default of 32 is scaled as well, so a scale of 0.5 gives a missing width of 16.
    ra->width = getFloat(map, "width", 32) * _scale;
    ra->height = getFloat(map, "height", 32) * _scale;
    ra->color = getColor(map, "color", Color4F(1, 1, 1, 1));
    if (_atlas) {
        // A region that isn't found is logged and the attachment is kept without one. With no
        // atlas there is no lookup and no log line.
        ra->region = _atlas->findRegion(ra->path);
        if (!ra->region)
            logOnce("Region not found in atlas: " + ra->path + " (region attachment: " + name +
                    (_atlas->getFile().empty() ? std::string() : ", atlas: " + _atlas->getFile()) + ")");
    }
    // Comes last, when placement, size, colour and region have been filled in.
    ra->updateOffset();
    return ra;
}

bool Reader::readBoneTimeline(Animation& anim, int boneIndex, std::string_view kind, const dom::array& keys,
                              float* duration) {
    TimelineKind k;
    if (kind == "rotate") k = TimelineKind::Rotate;
    else if (kind == "translate") k = TimelineKind::Translate;
    else if (kind == "scale") k = TimelineKind::Scale;
    else if (kind == "shear") k = TimelineKind::Shear;
    else {
        // Returning true lets the rest of the animation load; false is kept for errors that end
        // the read.
        logOnce("Bone timeline not supported: " + std::string(kind) + "; ignored.");
        return true;
    }
    auto tl = std::make_unique<BoneTimeline>(k, boneIndex);
    // A missing scale component means 1 and any other means 0. Only translations are lengths:
    // {"x": 10} at scale 0.5 stores 5 and 0 for translate, but 10 and 1 for scale.
    float def = k == TimelineKind::Scale ? 1.0f : 0.0f;
    float mul = k == TimelineKind::Translate ? _scale : 1.0f;
    for (dom::element ke : keys) {
        dom::object ko;
        if (ke.get_object().get(ko)) continue;
        // The arrays grow in step: each key adds one time, one curve, and one value for rotate or
        // two for the other kinds. Entries that are not objects are skipped before any push, which
        // keeps them aligned.
        tl->times.push_back(getFloat(ko, "time", 0));
        if (k == TimelineKind::Rotate) {
            dom::element v;
            // "angle" is used whenever the key is present, and "value" only without it.
            float angle = !ko.at_key("angle").get(v) ? getFloat(ko, "angle", 0) : getFloat(ko, "value", 0);
            tl->values.push_back(angle);
        } else {
            tl->values.push_back(getFloat(ko, "x", def) * mul);
            tl->values.push_back(getFloat(ko, "y", def) * mul);
        }
        tl->curves.push_back(readCurve(ko));
    }
    // Keeps back() off an empty vector. The last key's time is then taken as the latest, which
    // relies on keys being in time order.
    if (tl->times.empty()) return true;
    *duration = std::max(*duration, tl->times.back());
    anim.addTimeline(std::move(tl));
    return true;
}

// Turns each key's slot offsets into a full order, where order[i] is the slot at position i. With
// four slots and slot 0 moved by 2, slot 0 lands at position 2, slots 1, 2 and 3 fill the free
// positions, and the order becomes 1, 2, 0, 3. A key without "offsets" stores an empty order.
bool Reader::readDrawOrder(Animation& anim, const dom::array& keys, float* duration) {
    auto tl = std::make_unique<DrawOrderTimeline>();
    const int slotCount = static_cast<int>(_data->getSlots().size());
    for (dom::element ke : keys) {
        dom::object ko;
        if (ke.get_object().get(ko)) continue;
        std::vector<int> order;
        dom::array offsets;
        if (getArray(ko, "offsets", &offsets)) {
            // -1 marks a position that no slot has taken yet.
            order.assign(slotCount, -1);
            std::vector<int> unchanged;
            unchanged.reserve(slotCount);
            int original = 0;
            for (dom::element oe : offsets) {
                dom::object oo;
                if (oe.get_object().get(oo)) return fail("Invalid draw order offset.");
                std::string slotName = getString(oo, "slot", "");
                int slotIndex = _data->findSlotIndex(slotName);
                if (slotIndex < 0) return fail("Slot not found: " + slotName);
                // `original` only moves forward, so the offsets must list slots in rising index
                // order. A slot listed twice is refused here too, since `original` is already past
                // it.
                if (slotIndex < original) return fail("Draw order offsets are not in slot order.");
                float off = getFloat(oo, "offset", 0);
                // The size is checked before the cast to int below, which drops any fraction.
                if (!(std::fabs(off) <= slotCount)) return fail("Draw order offset out of range.");
                while (original != slotIndex) unchanged.push_back(original++);
                int target = original + static_cast<int>(off);
                // The target must lie inside the array and be free; two slots sent to the same
                // position fail the read.
                if (target < 0 || target >= slotCount || order[target] != -1)
                    return fail("Draw order offset out of range.");
                // The moved slot is stepped over here, so it never enters `unchanged`.
                order[target] = original++;
            }
            while (original < slotCount) unchanged.push_back(original++);
            // Filling from the end while popping from the end keeps the unmoved slots in their
            // relative order. There are as many free positions as unmoved slots, so both run out
            // together.
            for (int i = slotCount - 1; i >= 0; i--) {
                if (order[i] != -1) continue;
                if (unchanged.empty()) return fail("Draw order offset out of range.");
                order[i] = unchanged.back();
                unchanged.pop_back();
            }
        }
        tl->times.push_back(getFloat(ko, "time", 0));
        tl->orders.push_back(std::move(order));
    }
    if (tl->times.empty()) return true;
    *duration = std::max(*duration, tl->times.back());
    anim.addTimeline(std::move(tl));
    return true;
}

// Builds one animation from its slot, bone and draw order timelines. The duration starts at 0 and
// is raised by each group; the animation joins the data only at the end, so an error discards it.
bool Reader::readAnimation(const std::string& name, const dom::object& map) {
    auto anim = std::make_unique<Animation>(name, 0);
    float duration = 0;

    dom::object slots;
    if (getObject(map, "slots", &slots)) {
        for (auto sf : slots) {
            std::string slotName(sf.key);
            int slotIndex = _data->findSlotIndex(slotName);
            if (slotIndex < 0) return fail("Slot not found: " + slotName);
            dom::object tls;
            if (sf.value.get_object().get(tls)) continue;
            for (auto tf : tls) {
                dom::array keys;
                if (tf.value.get_array().get(keys)) continue;
                if (tf.key == "attachment") {
                    auto tl = std::make_unique<AttachmentTimeline>(slotIndex);
                    for (dom::element ke : keys) {
                        dom::object ko;
                        if (ke.get_object().get(ko)) continue;
                        tl->times.push_back(getFloat(ko, "time", 0));
                        // A name that is missing or null is stored as an empty string, so `names`
                        // stays as long as `times`.
                        tl->names.push_back(getString(ko, "name", ""));
                    }
                    if (tl->times.empty()) continue;
                    duration = std::max(duration, tl->times.back());
                    anim->addTimeline(std::move(tl));
                } else if (tf.key == "color" || tf.key == "twoColor" || tf.key == "rgba") {
                    // A "twoColor" key holds its main colour under "light"; the other two kinds
                    // use "color".
                    const char* field = tf.key == "twoColor" ? "light" : "color";
                    auto tl = std::make_unique<ColorTimeline>(slotIndex);
                    for (dom::element ke : keys) {
                        dom::object ko;
                        if (ke.get_object().get(ko)) continue;
                        tl->times.push_back(getFloat(ko, "time", 0));
                        tl->colors.push_back(getColor(ko, field, Color4F(1, 1, 1, 1)));
                        tl->curves.push_back(readCurve(ko));
                    }
                    if (tl->times.empty()) continue;
                    duration = std::max(duration, tl->times.back());
                    anim->addTimeline(std::move(tl));
                } else {
                    logOnce("Slot timeline not supported: " + std::string(tf.key) + "; ignored.");
                    // The keys are not played, yet their times still stretch the animation.
                    duration = std::max(duration, maxKeyTime(tf.value, 0));
                }
            }
        }
    }

    dom::object bones;
    if (getObject(map, "bones", &bones)) {
        for (auto bf : bones) {
            std::string boneName(bf.key);
            int boneIndex = _data->findBoneIndex(boneName);
            if (boneIndex < 0) return fail("Bone not found: " + boneName);
            dom::object tls;
            if (bf.value.get_object().get(tls)) continue;
            for (auto tf : tls) {
                dom::array keys;
                if (tf.value.get_array().get(keys)) continue;
                // The duration goes in by pointer, so each bone timeline can raise the same total.
                if (!readBoneTimeline(*anim, boneIndex, tf.key, keys, &duration)) return false;
            }
        }
    }

    // Both spellings are tried, and each one found adds its own timeline.
    for (const char* key : {"drawOrder", "draworder"}) {
        dom::array keys;
        if (getArray(map, key, &keys) && !readDrawOrder(*anim, keys, &duration)) return false;
    }

    // Timelines not played here still set the length.
    for (const char* key : {"events", "deform", "ffd", "ik", "transform", "paths", "path"}) {
        // These sections differ in shape, some being arrays and some nested objects, so maxKeyTime
        // searches them whatever their layout. With bone keys up to 1 and an event at 1.5, the
        // animation lasts 1.5.
        dom::element e;
        if (!map.at_key(key).get(e)) duration = std::max(duration, maxKeyTime(e, 0));
    }

    anim->setDuration(duration);
    _data->addAnimation(std::move(anim));
    return true;
}

}  // namespace

SkeletonJson::SkeletonJson(const Atlas* atlas) : _atlas(atlas) {}

SkeletonData* SkeletonJson::readSkeletonData(const char* json, size_t length) {
    _error.clear();
    if (!json || length == 0) {
        _error = kReadError;
        return nullptr;
    }
    // The mark is three bytes in front of the json and is stepped over without copying the text.
    if (length >= 3 && std::string_view(json, 3) == "\xEF\xBB\xBF") {  // byte-order mark
        json += 3;
        length -= 3;
    }
    Reader reader(_atlas, _scale, &_error, _file);
    SkeletonData* data = reader.read(json, length);
    // Makes sure that a null result comes with a reason.
    if (!data && _error.empty()) _error = kReadError;
    return data;
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& file) {
    _error.clear();
    std::string text;
    if (!files::readText(file, &text)) {
        _error = kReadError;
        return nullptr;
    }
    // Set only for the length of this call, so a later read straight from memory doesn't log under
    // this file's name.
    _file = file;
    SkeletonData* data = readSkeletonData(text.data(), text.size());
    _file.clear();
    return data;
}

}  // namespace spine
}  // namespace plat
