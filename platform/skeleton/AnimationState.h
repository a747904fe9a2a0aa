// Animation tracks over a skeleton. Each track plays one entry at a time and
// keeps a queue of entries behind it; changing entries is immediate (no
// cross-fade). Higher tracks are applied after lower ones and win where they
// key the same property.
//
// Rules:
// - setAnimation replaces the track's entry and drops its queue.
// - addAnimation with delay <= 0 starts the entry when the one before it has
//   played once: at its end, or, behind a looping entry, at the end of that
//   entry's current cycle (plus the delay, which may be negative); a positive
//   delay counts from the start of the entry before it. On an empty track the
//   entry starts at once.
// - A non-looping entry that reaches its end with nothing queued leaves its
//   pose at the last frame and its track empty.
// - Slot colours are changed only by colour keys; nothing here resets them.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "skeleton/SkeletonData.h"

namespace plat {
namespace spine {

class Skeleton;
class AnimationState;

class TrackEntry {
public:
    Animation* getAnimation() const { return _animation; }
    // The entry queued behind this one, or null.
    TrackEntry* getNext() const { return _next; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds this entry has played (time scale applied).
    float getTrackTime() const { return _trackTime; }
    // Time within the animation (wrapped for a looping entry).
    float getAnimationTime() const;
    int getTrackIndex() const { return _trackIndex; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float s) { _timeScale = s; }
    // For a queued entry: the time on the previous entry's clock at which
    // this one starts.
    float getDelay() const { return _delay; }

private:
    friend class AnimationState;
    Animation* _animation = nullptr;
    TrackEntry* _next = nullptr;
    bool _loop = false;
    float _trackTime = 0;
    float _delay = 0;
    float _timeScale = 1;
    int _trackIndex = 0;
};

class AnimationState {
public:
    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Advances every track by `delta` seconds (times the state's time scale).
    void update(float delta);
    // Poses the skeleton from the current entries, lowest track first.
    void apply(Skeleton& skeleton);

    // Null animation: nothing happens and null is returned.
    TrackEntry* setAnimation(int track, Animation* animation, bool loop);
    TrackEntry* addAnimation(int track, Animation* animation, bool loop, float delay = 0);
    // Empties the track (entry and queue); the pose stays as it is.
    void clearTrack(int track);
    void clearTracks();
    // Current entry of the track, or null when it is empty or out of range.
    TrackEntry* getCurrent(int track) const;
    size_t getTrackCount() const { return _tracks.size(); }

    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

    static constexpr int kMaxTracks = 1000;

private:
    struct Track {
        TrackEntry* current = nullptr;
        // Last animation posed on this track (kept after the track empties):
        // what it keyed and the new one does not goes back to setup on change.
        Animation* lastPosed = nullptr;
        // A non-looping entry that ended during update: posed once at its end.
        Animation* finalAnimation = nullptr;
        float finalTime = 0;
        bool hasFinal = false;
    };
    TrackEntry* newEntry(int track, Animation* animation, bool loop);
    void disposeQueue(TrackEntry* e);
    void dispose(TrackEntry* e);
    Track* track(int index, bool create);
    void changeTo(Skeleton& skeleton, Track& t, Animation* next);

    std::vector<Track> _tracks;
    // Entries are pooled for the state's lifetime so a stale pointer held by
    // game code never points into freed memory.
    std::deque<TrackEntry> _pool;
    std::vector<TrackEntry*> _free;
    float _timeScale = 1;
};

}  // namespace spine

using spine::AnimationState;
using spine::TrackEntry;

}  // namespace plat
