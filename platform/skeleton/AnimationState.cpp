/*
 * Plays animations on numbered tracks, each with a current entry and a linked queue behind it.
 * update only moves time forward and switches entries; apply then writes the poses to the
 * skeleton, so it belongs after update. An animation that ends during update leaves its last frame
 * in the track's final fields for the next apply. Finished entries go to a free list and are
 * reused.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Skeleton.h"

namespace plat {
namespace spine {

// A loop wraps, so with duration 2 a track time of 5 gives 1 and exactly 2 gives 0; without
// looping the time stops at 2. A missing or zero-length animation gives 0.
float TrackEntry::getAnimationTime() const {
    float duration = _animation ? _animation->getDuration() : 0;
    if (!(duration > 0)) return 0;
    if (_loop) return std::fmod(_trackTime, duration);
    return std::min(_trackTime, duration);
}

AnimationState::~AnimationState() = default;

// Valid indexes run from 0 to kMaxTracks - 1. Without create, a track not yet used gives null
// rather than growing the list.
AnimationState::Track* AnimationState::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) return nullptr;
    if (static_cast<size_t>(index) >= _tracks.size()) {
        if (!create) return nullptr;
        _tracks.resize(index + 1);
    }
    return &_tracks[index];
}

// Reuses a disposed entry when there is one and resets it fully. A pointer kept by a caller may
// therefore describe a different animation after its own entry was disposed.
TrackEntry* AnimationState::newEntry(int trackIndex, Animation* animation, bool loop) {
    TrackEntry* e;
    if (!_free.empty()) {
        e = _free.back();
        _free.pop_back();
    } else {
        _pool.emplace_back();
        e = &_pool.back();
    }
    *e = TrackEntry();
    e->_animation = animation;
    e->_loop = loop;
    e->_trackIndex = trackIndex;
    return e;
}

void AnimationState::dispose(TrackEntry* e) {
    if (!e) return;
    e->_next = nullptr;
    _free.push_back(e);
}

// The next pointer is read first because dispose clears it.
void AnimationState::disposeQueue(TrackEntry* e) {
    while (e) {
        TrackEntry* n = e->_next;
        dispose(e);
        e = n;
    }
}

// Drops the whole queue as well as the current entry, and any final frame not yet applied.
TrackEntry* AnimationState::setAnimation(int trackIndex, Animation* animation, bool loop) {
    if (!animation) return nullptr;
    Track* t = track(trackIndex, true);
    if (!t) return nullptr;
    disposeQueue(t->current);
    t->current = newEntry(trackIndex, animation, loop);
    t->hasFinal = false;
    return t->current;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, Animation* animation, bool loop, float delay) {
    if (!animation) return nullptr;
    Track* t = track(trackIndex, true);
    if (!t) return nullptr;
    if (!t->current) {
        // Nothing playing: start at once (a positive delay still waits).
        TrackEntry* e = setAnimation(trackIndex, animation, loop);
        // A negative track time is the wait: apply skips the entry until update has brought it up
        // to zero.
        if (e && delay > 0) e->_trackTime = -delay;
        return e;
    }
    // The delay counts in the track time of the entry just ahead, so the end of the queue is
    // needed.
    TrackEntry* last = t->current;
    while (last->_next) last = last->_next;
    TrackEntry* e = newEntry(trackIndex, animation, loop);
    if (!(delay > 0)) {
        // Relative to the moment the previous entry has played once.
        float duration = last->_animation ? last->_animation->getDuration() : 0;
        float lastTime = std::max(0.0f, last->_trackTime);
        float end;
        if (duration > 0) {
            // A loop ends at its next full pass: duration 2 at time 5 gives 2 * (1 + 2) = 6, and a
            // delay of -0.5 makes that 5.5.
            if (last->_loop) end = duration * (1 + std::floor(lastTime / duration));
            else end = std::max(duration, lastTime);
        } else {
            end = lastTime;
        }
        delay = std::max(0.0f, end + (std::isfinite(delay) ? delay : 0));
    }
    e->_delay = delay;
    last->_next = e;
    return e;
}

// lastPosed is kept, so the skeleton holds its pose and the next animation can still reset what
// this one moved.
void AnimationState::clearTrack(int trackIndex) {
    Track* t = track(trackIndex, false);
    if (!t) return;
    disposeQueue(t->current);
    t->current = nullptr;
    t->hasFinal = false;
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); i++) clearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[trackIndex].current;
}

// Negative or non-finite steps are ignored.
void AnimationState::update(float delta) {
    if (!std::isfinite(delta) || delta < 0) return;
    delta *= _timeScale;
    for (Track& t : _tracks) {
        TrackEntry* e = t.current;
        if (!e) continue;
        e->_trackTime += delta * e->_timeScale;
        // Hand over to queued entries whose start has come (several may pass
        // in one long step), carrying the overshoot into the new entry.
        for (;;) {
            TrackEntry* n = e->_next;
            if (n) {
                if (e->_trackTime < n->_delay) break;
                float over = e->_trackTime - n->_delay;
                e->_next = nullptr;
                dispose(e);
                // The overshoot is rescaled to the new entry's speed: 0.2 over at scale 1 becomes
                // 0.4 at scale 2. The old entry's scale can still be read because dispose only
                // clears its link.
                n->_trackTime = over * (n->_timeScale / (e->_timeScale != 0 ? e->_timeScale : 1));
                t.current = n;
                e = n;
                continue;
            }
            float duration = e->_animation ? e->_animation->getDuration() : 0;
            // An entry still waiting has a negative time and so does not count as played out.
            if (!e->_loop && e->_trackTime >= duration) {
                // Played out with nothing behind it: hold the last frame, free the track.
                t.hasFinal = true;
                t.finalAnimation = e->_animation;
                t.finalTime = duration;
                dispose(e);
                t.current = nullptr;
            }
            break;
        }
    }
}

// Must run before the next animation is applied, so that the resets cannot overwrite its pose.
// Nothing is reset on a track's first animation or when the same one continues.
void AnimationState::changeTo(Skeleton& skeleton, Track& t, Animation* next) {
    Animation* prev = t.lastPosed;
    t.lastPosed = next;
    if (!prev || prev == next) return;
    // What the previous animation posed and the new one does not key returns
    // to setup; slot colours are left as they are.
    for (const auto& tl : prev->getTimelines()) {
        int target = tl->getTarget();
        // Channels the new animation keys itself need no reset.
        if (next->keys(tl->getKind(), target)) continue;
        switch (tl->getKind()) {
            case TimelineKind::Rotate:
            case TimelineKind::Translate:
            case TimelineKind::Scale:
            case TimelineKind::Shear: {
                if (target < 0 || target >= static_cast<int>(skeleton.getBones().size())) break;
                Bone& b = *skeleton.getBones()[target];
                const BoneData& d = b.getData();
                if (tl->getKind() == TimelineKind::Rotate) b.rotation = d.rotation;
                else if (tl->getKind() == TimelineKind::Translate) { b.x = d.x; b.y = d.y; }
                else if (tl->getKind() == TimelineKind::Scale) { b.scaleX = d.scaleX; b.scaleY = d.scaleY; }
                else { b.shearX = d.shearX; b.shearY = d.shearY; }
                break;
            }
            case TimelineKind::Attachment: {
                if (target < 0 || target >= static_cast<int>(skeleton.getSlots().size())) break;
                Slot& s = *skeleton.getSlots()[target];
                const std::string& setup = s.getData().attachmentName;
                // An empty setup name means the slot starts with no attachment.
                s.setAttachment(setup.empty() ? nullptr : skeleton.getAttachment(target, setup));
                break;
            }
            case TimelineKind::DrawOrder: {
                auto& order = skeleton.getDrawOrder();
                const auto& slots = skeleton.getSlots();
                // The setup draw order is the order of the slot list.
                for (size_t i = 0; i < slots.size() && i < order.size(); i++) order[i] = slots[i].get();
                break;
            }
            case TimelineKind::Color: break;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    for (Track& t : _tracks) {
        // The flag is cleared so the last frame is written once. update sets it only when it
        // empties the track and setAnimation clears it, so a track has either a final frame or a
        // current entry to apply.
        if (t.hasFinal) {
            t.hasFinal = false;
            if (t.finalAnimation) {
                changeTo(skeleton, t, t.finalAnimation);
                t.finalAnimation->apply(skeleton, t.finalTime);
            }
        }
        TrackEntry* e = t.current;
        if (!e || !e->_animation || e->_trackTime < 0) continue;
        changeTo(skeleton, t, e->_animation);
        e->_animation->apply(skeleton, e->getAnimationTime());
    }
}

}  // namespace spine
}  // namespace plat
