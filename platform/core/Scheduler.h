// Per-frame updates and timers.
//
// Each frame `update(dt)` steps, in this order: the action manager, the
// per-node `update` callbacks (by ascending priority), then the timers. A
// timer's first frame only starts it; from then on it counts time. There is
// one timer per (target, selector) and per (target, key): scheduling one that
// is still pending keeps its timing, only updates its interval and logs a
// notice. `repeat` counts the runs after the first (kRepeatForever: no end).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Node.h"

namespace plat {

class ActionManager;

class Scheduler {
public:
    static constexpr unsigned int kRepeatForever = Node::kRepeatForever;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = -0x7fffffff + 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Stepped first in every update.
    void setActionManager(ActionManager* am) { _actionManager = am; }

    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void schedule(const std::function<void(float)>& callback, void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    void schedule(const std::function<void(float)>& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls target->update(dt) every frame; lower priorities first.
    void scheduleUpdate(Node* target, int priority, bool paused);
    // Any callback stepped with the update callbacks (keyed by target).
    void scheduleUpdate(const std::function<void(float)>& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    // Every timer and the update callback of the target (its paused state stays).
    void unscheduleAllForTarget(void* target);
    // Unschedules everything of a target that is going away and forgets its
    // paused state (nodes call this from their destructor).
    void forgetTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Time scale applied to dt (1 = normal).
    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

    // Thread-safe: runs `fn` on the main thread at the start of the next frame.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs the queued main-thread functions (the director calls this first
    // thing each frame).
    void runFunctionsInMainThread();
    // Drops the queued main-thread functions unrun.
    void discardFunctionsInMainThread();

    void update(float dt);

    struct Timer;
    struct UpdateEntry;

private:
    Timer* findTimer(const void* target, SEL_SCHEDULE sel, const std::string* key) const;
    void addTimer(std::shared_ptr<Timer> t);
    // Adds a timer for (target, selector or key) unless one is still pending,
    // whose interval is then updated and its timing kept.
    void placeTimer(void* target, SEL_SCHEDULE selector, const std::function<void(float)>* callback,
                    const std::string* key, float interval, unsigned int repeat, float delay, bool paused);
    void purgeCancelled();

    ActionManager* _actionManager = nullptr;
    float _timeScale = 1;
    std::vector<std::shared_ptr<Timer>> _timers;
    std::vector<std::shared_ptr<UpdateEntry>> _updates;  // sorted by priority, stable
    std::vector<UpdateEntry*> _updateSnapshot;  // reused by each frame's pass
    std::unordered_map<const void*, bool> _paused;
    bool _updating = false;
    uint64_t _pass = 0;

    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadFunctions;
};

}  // namespace plat
