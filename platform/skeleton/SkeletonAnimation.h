// A node that shows and plays a skeletal animation: it advances its tracks
// every frame while running, poses its skeleton and draws the region
// attachments of its slots in drawing order, tinted by the slot colours and
// the node's displayed colour and opacity.
//
// The node's own space is the skeleton's space (y up, origin at the root).
// A skeleton whose files are missing or broken gives a valid empty node: no
// bones, slots or animations, and every query is safe.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Node.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonJson.h"

namespace plat {

// What a file loader hands to a node: the data, its atlas, and whether the
// node takes both over (frees them when it goes) or only borrows them.
struct LoadedSkeleton {
    SkeletonData* data = nullptr;
    Atlas* atlas = nullptr;
    bool owned = false;
};

class SkeletonAnimation : public Node {
public:
    using FileLoader =
        std::function<LoadedSkeleton(const std::string& json, const std::string& atlas, float scale)>;

    // Never null. Goes through the file loader (see setFileLoader).
    static SkeletonAnimation* createWithJsonFile(const std::string& json, const std::string& atlas,
                                                 float scale = 1);
    // Borrowed data must outlive the node; owned data is deleted with it.
    static SkeletonAnimation* createWithData(SkeletonData* data, bool ownsData = false);
    // The same with the atlas the data points into (owned along with the data).
    static SkeletonAnimation* createWithData(SkeletonData* data, Atlas* atlas, bool ownsData);

    // Replaces the loader used by createWithJsonFile (null restores the
    // default, which parses the files every time and gives them to the node).
    static void setFileLoader(FileLoader loader);
    // The default loader's work: reads the atlas, then the json at `scale`.
    // On failure returns {} and puts the reason ("Error reading atlas file.",
    // the json reader's text, or "Error reading skeleton data file.") in
    // `error`; nothing is leaked.
    static LoadedSkeleton loadFromFiles(const std::string& json, const std::string& atlas, float scale,
                                        std::string* error = nullptr);
    // The assertion text of a failed load: the error with the two files it
    // concerns, so that a scene with several skeletons says which is broken.
    static std::string loadErrorText(const std::string& error, const std::string& json, const std::string& atlas);

    ~SkeletonAnimation() override;

    // ---- tracks --------------------------------------------------------
    // An unknown animation name is logged and gives null.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTrack(int track = 0);
    void clearTracks();
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    AnimationState* getState() const { return _state.get(); }

    // ---- pose ----------------------------------------------------------
    Slot* findSlot(const std::string& name) const;
    Bone* findBone(const std::string& name) const;
    spine::Animation* findAnimation(const std::string& name) const;
    bool setSkin(const std::string& name);
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setToSetupPose();
    void setSlotsToSetupPose();
    void setBonesToSetupPose();
    void updateWorldTransform();
    Skeleton* getSkeleton() const { return _skeleton.get(); }
    SkeletonData* getSkeletonData() const { return _data; }
    Atlas* getAtlas() const { return _atlas; }
    // True for the placeholder made when the files could not be loaded.
    bool isEmpty() const { return _empty; }

    // ---- node ----------------------------------------------------------
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    // The box of the attachments shown, in the parent's space.
    Rect getBoundingBox() const override;
    std::string getDescription() const override { return "SkeletonAnimation"; }
    // The files the node was made from ("" when made from data).
    const std::string& getJsonFile() const { return _jsonFile; }
    const std::string& getAtlasFile() const { return _atlasFile; }

protected:
    SkeletonAnimation();
    bool initWithLoaded(const LoadedSkeleton& loaded);

private:
    SkeletonData* _data = nullptr;
    Atlas* _atlas = nullptr;
    bool _ownsData = false;
    bool _empty = false;
    std::unique_ptr<SkeletonData> _placeholder;
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    float _timeScale = 1;
    std::string _jsonFile, _atlasFile;
};

}  // namespace plat
