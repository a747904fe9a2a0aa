/*
 * Builds a scene node around skeleton data that is either loaded through one replaceable
 * process-wide loader or handed in by the caller, and draws it as atlas quads. Both routes end in
 * initWithLoaded, which creates the pose and the track state that the other methods use without
 * null checks. On each update the tracks advance, are written into the pose, and world transforms
 * are then recomputed for draw to read. When there is no data, a private empty SkeletonData takes
 * its place, so name lookups still have something to search.
 */
#include "skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "draw/GLProgram.h"
#include "draw/Renderer.h"
#include "draw/Texture2D.h"

namespace plat {

namespace {

SkeletonAnimation::FileLoader& fileLoader() {
    static SkeletonAnimation::FileLoader loader;
    return loader;
}

LoadedSkeleton defaultLoader(const std::string& json, const std::string& atlas, float scale) {
    std::string error;
    LoadedSkeleton loaded = SkeletonAnimation::loadFromFiles(json, atlas, scale, &error);
    // If logAssert returns, the result without data goes on to the node, which then becomes the
    // placeholder.
    if (!loaded.data) logAssert(SkeletonAnimation::loadErrorText(error, json, atlas).c_str());
    return loaded;
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;

// The track state and the skeleton go first because the skeleton was built over _data. A
// placeholder is not deleted here: _ownsData is false for it, and its unique_ptr frees it after
// this body.
SkeletonAnimation::~SkeletonAnimation() {
    _state.reset();
    _skeleton.reset();
    if (_ownsData) {
        delete _data;
        delete _atlas;
    }
}

void SkeletonAnimation::setFileLoader(FileLoader loader) { fileLoader() = std::move(loader); }

LoadedSkeleton SkeletonAnimation::loadFromFiles(const std::string& json, const std::string& atlasFile, float scale,
                                                std::string* error) {
    std::string err;
    Atlas* atlas = Atlas::createFromFile(atlasFile, &err);
    if (!atlas) {
        if (error) *error = err.empty() ? Atlas::kReadError : err;
        return {};
    }
    SkeletonJson reader(atlas);
    reader.setScale(scale);
    SkeletonData* data = reader.readSkeletonDataFile(json);
    if (!data) {
        if (error) *error = reader.getError().empty() ? SkeletonJson::kReadError : reader.getError();
        // The empty result carries no pointer to the atlas, so this is the last chance to free it.
        delete atlas;
        return {};
    }
    if (error) error->clear();
    return {data, atlas, true};
}

std::string SkeletonAnimation::loadErrorText(const std::string& error, const std::string& json,
                                             const std::string& atlas) {
    return (error.empty() ? std::string(SkeletonJson::kReadError) : error) + " (skeleton: " + json +
           ", atlas: " + atlas + ")";
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& json, const std::string& atlas,
                                                         float scale) {
    auto* node = new SkeletonAnimation();
    node->_jsonFile = json;
    node->_atlasFile = atlas;
    const FileLoader& loader = fileLoader();
    LoadedSkeleton loaded = loader ? loader(json, atlas, scale) : defaultLoader(json, atlas, scale);
    // A custom loader may hand over an atlas but no data. The whole result is reset after the
    // delete, so that initWithLoaded does not free the same atlas again.
    if (!loaded.data && loaded.owned) {
        delete loaded.atlas;
        loaded = {};
    }
    node->initWithLoaded(loaded);
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data, bool ownsData) {
    return createWithData(data, nullptr, ownsData);
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data, Atlas* atlas, bool ownsData) {
    auto* node = new SkeletonAnimation();
    node->initWithLoaded({data, atlas, ownsData});
    node->autorelease();
    return node;
}

// Adopts the pointers and the ownership flag, and returns true for the placeholder too. Run it
// once per node, since it overwrites _data and _atlas without freeing earlier ones.
bool SkeletonAnimation::initWithLoaded(const LoadedSkeleton& loaded) {
    Node::init();
    _data = loaded.data;
    _atlas = loaded.atlas;
    _ownsData = loaded.owned;
    if (!_data) {
        // The placeholder: an empty skeleton, every query answers "nothing".
        if (_ownsData) delete _atlas;
        _atlas = nullptr;
        // The destructor must not delete _data now, because _placeholder owns it.
        _ownsData = false;
        _empty = true;
        _placeholder = std::make_unique<SkeletonData>();
        _data = _placeholder.get();
    }
    _skeleton = std::make_unique<Skeleton>(_data);
    _state = std::make_unique<AnimationState>();
    // Posing at once gives draw and getBoundingBox valid transforms before the first update.
    _skeleton->setToSetupPose();
    _skeleton->updateWorldTransform();
    scheduleUpdate();
    return true;
}

// ---- tracks --------------------------------------------------------------

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    spine::Animation* a = findAnimation(name);
    if (!a) {
        log("Spine: Animation not found: %s", name.c_str());
        return nullptr;
    }
    return _state->setAnimation(track, a, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    spine::Animation* a = findAnimation(name);
    if (!a) {
        log("Spine: Animation not found: %s", name.c_str());
        return nullptr;
    }
    return _state->addAnimation(track, a, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const { return _state->getCurrent(track); }
void SkeletonAnimation::clearTrack(int track) { _state->clearTrack(track); }
void SkeletonAnimation::clearTracks() { _state->clearTracks(); }

// ---- pose ----------------------------------------------------------------

Slot* SkeletonAnimation::findSlot(const std::string& name) const { return _skeleton->findSlot(name); }
Bone* SkeletonAnimation::findBone(const std::string& name) const { return _skeleton->findBone(name); }
spine::Animation* SkeletonAnimation::findAnimation(const std::string& name) const {
    return _data->findAnimation(name);
}
bool SkeletonAnimation::setSkin(const std::string& name) {
    bool ok = _skeleton->setSkin(name);
    if (!ok) log("Spine: Skin not found: %s", name.c_str());
    return ok;
}
bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton->setAttachment(slotName, attachmentName);
}
void SkeletonAnimation::setToSetupPose() { _skeleton->setToSetupPose(); }
void SkeletonAnimation::setSlotsToSetupPose() { _skeleton->setSlotsToSetupPose(); }
void SkeletonAnimation::setBonesToSetupPose() { _skeleton->setBonesToSetupPose(); }
void SkeletonAnimation::updateWorldTransform() { _skeleton->updateWorldTransform(); }

// ---- node ----------------------------------------------------------------

void SkeletonAnimation::update(float dt) {
    // The order matters: time moves first, apply then writes the local pose, and world transforms
    // are derived from that pose last. With a time scale of 2, a dt of 0.016 advances the tracks
    // by 0.032; a scale of 0 stops time but still applies the pose every frame.
    _state->update(dt * _timeScale);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

Rect SkeletonAnimation::getBoundingBox() const {
    Rect local = _skeleton->getBounds();
    // Only a box with both sides zero collapses to the node's position; one with a width of 10 and
    // no height is still transformed.
    if (local.size.width == 0 && local.size.height == 0) {
        const Vec2& p = getPosition();
        return Rect(p.x, p.y, 0, 0);
    }
    return getNodeToParentTransform().applyToRect(local);
}

namespace {

uint8_t channel(float v) {
    // The negated test also sends NaN to 0, so it never reaches lround. Halves round up: 0.5 gives
    // 127.5 and so 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255));
}

BlendFunc blendFor(spine::BlendMode mode, bool premultiplied) {
    switch (mode) {
        // Premultiplied texture colours already carry their alpha, and GL_SRC_ALPHA would apply it
        // a second time. Multiply and Screen use the same factors for both kinds of texture.
        case spine::BlendMode::Additive: return {premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE};
        case spine::BlendMode::Multiply: return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        case spine::BlendMode::Screen: return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
        case spine::BlendMode::Normal: break;
    }
    return premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

}  // namespace

void SkeletonAnimation::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer || _empty) return;
    const Color3B& tint = getDisplayedColor();
    const float nodeR = tint.r / 255.0f, nodeG = tint.g / 255.0f, nodeB = tint.b / 255.0f;
    const float nodeA = getDisplayedOpacity() / 255.0f;
    for (Slot* slot : _skeleton->getDrawOrder()) {
        Attachment* att = slot->getAttachment();
        if (!att || att->getType() != spine::AttachmentType::Region) continue;
        auto* region = static_cast<RegionAttachment*>(att);
        const AtlasRegion* ar = region->region;
        if (!ar || !ar->page || !ar->page->texture || ar->width <= 0 || ar->height <= 0) continue;
        const Color4F& sc = slot->getColor();
        const Color4F& ac = region->color;
        // Slot alpha 0.5, region alpha 1 and node opacity 128 give about 0.251, which channel
        // turns into 64.
        float a = sc.a * ac.a * nodeA;
        if (!(a > 0)) continue;  // hidden slots cost nothing
        QuadCommand cmd;
        cmd.texture = ar->page->texture;
        cmd.texRect = Rect(static_cast<float>(ar->x), static_cast<float>(ar->y), static_cast<float>(ar->width),
                           static_cast<float>(ar->height));
        // The atlas turns pictures counter-clockwise, the compositor's
        // rotated regions are turned clockwise: the half turn in between is a
        // flip of both axes.
        switch (ar->degrees) {
            // A quarter turn counter-clockwise is three quarters clockwise: the one quarter of
            // `rotated` plus a half turn. At 270 the clockwise quarter alone is enough, so nothing
            // is flipped.
            case 90: cmd.rotated = true; cmd.flipX = cmd.flipY = true; break;
            case 180: cmd.flipX = cmd.flipY = true; break;
            case 270: cmd.rotated = true; break;
            default: break;
        }
        cmd.transform = transform * slot->getBone().getWorldTransform() * region->getLocalTransform();
        // This must be the packed size, not the attachment's width and height, because
        // getLocalTransform scales up from packed pixels. An untrimmed region 50 wide shown at
        // width 100 has regionScaleX 2; a size of 100 here would draw it 200 wide.
        cmd.size = Size(static_cast<float>(ar->width), static_cast<float>(ar->height));
        cmd.color = Color4B(channel(sc.r * ac.r * nodeR), channel(sc.g * ac.g * nodeG), channel(sc.b * ac.b * nodeB),
                            channel(a));
        cmd.blend = blendFor(slot->getData().blendMode, cmd.texture->hasPremultipliedAlpha());
        cmd.program = getGLProgramState();
        cmd.globalZ = getGlobalZOrder();
        renderer->drawQuad(cmd);
    }
}

}  // namespace plat
