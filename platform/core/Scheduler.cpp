/*
 * Keeps two lists, timers and per-frame update entries, plus a map of paused targets, and steps
 * them from update. Removal has two stages: unscheduling marks an item cancelled, and
 * purgeCancelled erases marked items only when no update pass is running, so callbacks can add and
 * remove items while the lists are walked. Timers and entries hold plain target pointers, so a
 * target must be unscheduled before it dies. Only the queue of main-thread functions is guarded by
 * a mutex; the rest expects a single thread.
 */
#include "core/Scheduler.h"

#include <algorithm>

#include "base/Log.h"
#include "core/ActionManager.h"

namespace plat {

// A timer has either a selector or a callback with its key; a null selector marks the callback
// kind.
struct Scheduler::Timer {
    void* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> callback;
    std::string key;
    double interval = 0;
    double delay = 0;
    unsigned int repeat = 0;
    bool useDelay = false;
    bool runForever = false;
    // -1 until the first frame, which only starts the timer.
    double elapsed = -1;
    unsigned int timesExecuted = 0;
    bool cancelled = false;

    // timesExecuted includes the first run, hence the greater-than: with repeat 2 the timer is
    // still pending after two runs and exhausted after the third, when 3 > 2.
    bool exhausted() const { return !runForever && timesExecuted > repeat; }
    bool pending() const { return !cancelled && !exhausted(); }
};

// Either node or callback is set, not both. addedInPass is the number of the pass during which the
// entry was inserted; 0 means it was added between passes and matches none, because passes are
// numbered from 1.
struct Scheduler::UpdateEntry {
    void* target = nullptr;
    Node* node = nullptr;  // target->update(dt) when set
    std::function<void(float)> callback;
    int priority = 0;
    bool cancelled = false;
    uint64_t addedInPass = 0;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// ---- timers ------------------------------------------------------------------

Scheduler::Timer* Scheduler::findTimer(const void* target, SEL_SCHEDULE sel, const std::string* key) const {
    // A non-null key searches the callback timers; otherwise the selector decides. Cancelled
    // timers are passed over because during a pass they stay in the list beside their replacement.
    for (const auto& t : _timers) {
        if (t->cancelled || t->target != target) continue;
        if (key ? (!t->selector && t->key == *key) : (t->selector == sel)) return t.get();
    }
    return nullptr;
}

void Scheduler::addTimer(std::shared_ptr<Timer> t) { _timers.push_back(std::move(t)); }

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) {
        logAssert("Scheduler::schedule: selector and target must be non-null");
        return;
    }
    placeTimer(target, selector, nullptr, nullptr, interval, repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    if (!callback || !target) {
        logAssert("Scheduler::schedule: callback and target must be non-null");
        return;
    }
    if (key.empty()) {
        logAssert("Scheduler::schedule: key should not be empty");
        return;
    }
    placeTimer(target, nullptr, &callback, &key, interval, repeat, delay, paused);
}

void Scheduler::placeTimer(void* target, SEL_SCHEDULE selector, const std::function<void(float)>* callback,
                           const std::string* key, float interval, unsigned int repeat, float delay, bool paused) {
    // The paused argument counts only for a target without a record. A resumed target keeps a
    // record of false, so passing true here does not pause it again; that takes pauseTarget.
    if (!_paused.count(target)) _paused[target] = paused;
    if (Timer* existing = findTimer(target, selector, key)) {
        // update raises timesExecuted before it calls the timer, so during its last run the timer
        // is no longer pending. A callback that schedules itself again at that point gets a fresh
        // timer, which starts counting from its own first frame.
        if (existing->pending()) {
            log("Scheduler: %s '%s' already scheduled, interval updated from %.4f to %.4f",
                key ? "callback" : "selector", key ? key->c_str() : "", existing->interval, static_cast<double>(interval));
            existing->interval = interval;
            return;
        }
        // Ran its last time (re-scheduled from its own callback): a new timer.
        existing->cancelled = true;
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->selector = selector;
    if (callback) t->callback = *callback;
    if (key) t->key = *key;
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    t->useDelay = delay > 0;
    t->runForever = repeat == kRepeatForever;
    addTimer(std::move(t));
    purgeCancelled();
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (Timer* t = findTimer(target, selector, nullptr)) t->cancelled = true;
    purgeCancelled();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(target, nullptr, &key)) t->cancelled = true;
    purgeCancelled();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    Timer* t = findTimer(target, selector, nullptr);
    return t && t->pending();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    Timer* t = findTimer(target, nullptr, &key);
    return t && t->pending();
}

// ---- per-frame updates ---------------------------------------------------------

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) return;
    auto e = std::make_shared<UpdateEntry>();
    e->target = target;
    e->node = target;
    e->priority = priority;
    if (!_paused.count(target)) _paused[target] = paused;
    // A target has at most one live entry. The same priority leaves it in place; another priority
    // cancels it and inserts a new one, since the position in the list is what gives the calling
    // order.
    for (auto& u : _updates) {
        if (!u->cancelled && u->target == target) {
            if (u->priority == priority) return;
            u->cancelled = true;
        }
    }
    e->addedInPass = _updating ? _pass : 0;
    // upper_bound lands behind the entries of equal priority, which keeps ties in scheduling
    // order: adding priority 0 to 0, 0, 5 inserts at index 2.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& u) { return p < u->priority; });
    _updates.insert(pos, std::move(e));
    purgeCancelled();
}

void Scheduler::scheduleUpdate(const std::function<void(float)>& callback, void* target, int priority,
                               bool paused) {
    if (!target || !callback) return;
    if (!_paused.count(target)) _paused[target] = paused;
    for (auto& u : _updates) {
        // Unlike the node overload, this one replaces the entry even at equal priority, because
        // the new callback may differ from the old.
        if (!u->cancelled && u->target == target) u->cancelled = true;
    }
    auto e = std::make_shared<UpdateEntry>();
    e->target = target;
    e->callback = callback;
    e->priority = priority;
    e->addedInPass = _updating ? _pass : 0;
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& u) { return p < u->priority; });
    _updates.insert(pos, std::move(e));
    purgeCancelled();
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : _updates)
        if (u->target == target) u->cancelled = true;
    purgeCancelled();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto& u : _updates)
        if (!u->cancelled && u->target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;
    for (auto& t : _timers)
        if (t->target == target) t->cancelled = true;
    for (auto& u : _updates)
        if (u->target == target) u->cancelled = true;
    purgeCancelled();
}

void Scheduler::forgetTarget(void* target) {
    unscheduleAllForTarget(target);
    // The map is keyed by address, so without this erase a later object allocated at the same
    // address would inherit the paused state.
    _paused.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& t : _timers) t->cancelled = true;
    for (auto& u : _updates) u->cancelled = true;
    _paused.clear();
    purgeCancelled();
}

void Scheduler::pauseTarget(void* target) {
    // Records the state even when nothing is scheduled yet. A later schedule call with paused
    // false finds this record and the target stays paused.
    if (target) _paused[target] = true;
}

void Scheduler::resumeTarget(void* target) {
    if (target) _paused[target] = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _paused.find(target);
    return it != _paused.end() && it->second;
}

void Scheduler::purgeCancelled() {
    // A running pass holds raw pointers to the entries, and the callback being run may live inside
    // the very timer or entry it cancels. Nothing is destroyed until the outermost pass has ended.
    if (_updating) return;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->cancelled; }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const auto& u) { return u->cancelled; }),
                   _updates.end());
}

// ---- main thread -----------------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadFunctions.push_back(std::move(fn));
}

void Scheduler::runFunctionsInMainThread() {
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        // Taking the whole queue under the lock and running it afterwards lets a function queue
        // another one without deadlock; the new one waits for the next call.
        fns.swap(_mainThreadFunctions);
    }
    for (auto& fn : fns) fn();
}

void Scheduler::discardFunctionsInMainThread() {
    // Declared outside the locked block so that the captured objects are destroyed after the mutex
    // is released; a destructor that queues a function would otherwise lock it twice.
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        fns.swap(_mainThreadFunctions);
    }
}

// ---- the frame step ----------------------------------------------------------------

void Scheduler::update(float dt) {
    dt *= _timeScale;
    // A callback may call update again. The inner call finds _updating set and leaves clearing the
    // flag and purging to the outer call, whose pointers must stay valid.
    const bool outer = !_updating;
    _updating = true;
    const uint64_t pass = ++_pass;

    if (_actionManager) _actionManager->update(dt);

    // Entries stay alive for the whole pass (cancelled ones are purged only
    // once it ends), so the pass walks plain pointers; callbacks may insert
    // entries, which the snapshot leaves for the next frame. The outermost
    // pass reuses one buffer instead of allocating every frame.
    std::vector<UpdateEntry*> local;
    std::vector<UpdateEntry*>& updates = outer ? _updateSnapshot : local;
    updates.clear();
    for (const auto& u : _updates) updates.push_back(u.get());
    for (UpdateEntry* u : updates) {
        // Tested just before each call, so a callback that cancels or pauses a later entry stops
        // it within the same frame.
        if (u->cancelled || u->addedInPass == pass || isTargetPaused(u->target)) continue;
        if (u->node)
            u->node->update(dt);
        else
            u->callback(dt);
    }

    // Timers added by callbacks of this pass are visited too: their first
    // step only starts them, so they count from the next frame on.
    for (size_t i = 0; i < _timers.size(); ++i) {
        // The vector may grow during callbacks; the timer itself stays until
        // the pass ends.
        Timer* t = _timers[i].get();
        // A paused timer is skipped before its elapsed time grows, so on resuming it continues
        // from where it stood and does not catch up.
        if (t->cancelled || isTargetPaused(t->target)) continue;
        auto trigger = [this, t](float arg) {
            if (t->selector)
                (static_cast<Ref*>(t->target)->*(t->selector))(arg);
            else
                t->callback(arg);
            (void)this;
        };
        if (t->elapsed < 0) {  // first frame: start counting
            t->elapsed = 0;
            t->timesExecuted = 0;
            continue;
        }
        t->elapsed += dt;
        if (t->useDelay) {
            // With delay 0.5, interval 0.5, repeat 1 and a dt of 0.25, frame 1 starts the timer,
            // frame 3 reaches 0.5 and makes the delayed run, and frame 5 makes the second run,
            // after which 2 > 1 ends it.
            if (t->elapsed < t->delay) continue;
            // The delayed run counts as the first one, so a timer with repeat 0 is exhausted right
            // after it and never reaches the interval loop.
            t->timesExecuted += 1;
            t->elapsed -= t->delay;
            t->useDelay = false;
            trigger(static_cast<float>(t->delay));
            if (t->cancelled) continue;
            if (t->exhausted()) {
                t->cancelled = true;
                continue;
            }
        }
        // An interval of 0 runs once a frame.
        double interval = t->interval > 0 ? t->interval : t->elapsed;
        // Time beyond one interval is caught up in the same frame: interval 0.25 with 0.8 elapsed
        // runs three times, each run given 0.25, and about 0.05 carries over.
        while (t->elapsed >= interval && !t->cancelled) {
            t->timesExecuted += 1;
            t->elapsed -= interval;
            trigger(static_cast<float>(interval));
            // The callback may have unscheduled its own timer; t is still valid here because the
            // purge waits for the end of the pass.
            if (t->cancelled) break;
            if (t->exhausted()) {
                t->cancelled = true;
                break;
            }
            // An interval of 0 consumes all the elapsed time and leaves 0. Without this break the
            // next interval would be 0 as well, and an endless timer would never leave the loop.
            if (t->elapsed <= 0) break;
            // Read again because the callback may have scheduled itself with another interval,
            // which then applies to the remaining time.
            interval = t->interval > 0 ? t->interval : t->elapsed;
        }
    }

    if (outer) {
        _updating = false;
        purgeCancelled();
    }
}

}  // namespace plat
