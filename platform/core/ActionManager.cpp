#include "core/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "core/Action.h"
#include "core/Node.h"

namespace plat {

namespace {

struct Entry {
    Action* action;    // retained; null once removed
    bool started;      // startWithTarget has been called
    uint64_t addedIn;  // the frame step during which it was added, 0 if outside one
};

// The actions of one target. Elements are never deleted while the manager is
// stepping: a removed element is only marked dead and swept at the end of the
// frame, so loops over them stay valid whatever the actions do.
struct Element {
    Node* target = nullptr;  // not retained (the node removes its actions when it dies)
    std::vector<Entry> actions;
    size_t live = 0;  // entries whose action is not null
    bool paused = false;
    bool dead = false;
};

}  // namespace

struct ActionManager::Impl {
    std::vector<Element*> order;  // in order of registration
    std::unordered_map<const Node*, Element*> byTarget;
    int updating = 0;    // depth of calls that iterate or may re-enter
    bool dirty = false;  // something awaits the sweep
    bool stepping = false;
    uint64_t frame = 0;      // serial of the current or last frame step
    size_t newSteps = 0;     // steps given this frame to actions added during it

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // Takes the element out of the table at once (a later action on the
    // target registers it again, at the end of the order); the element
    // itself is deleted by the next sweep.
    void drop(Element* e) {
        if (e->dead) return;
        e->dead = true;
        dirty = true;
        byTarget.erase(e->target);
    }

    // Removes one entry: the slot is cleared first, so re-entrant calls from
    // the action's stop see it gone, then a started action is stopped.
    void removeAt(Element* e, size_t k) {
        Entry en = e->actions[k];
        if (!en.action) return;
        e->actions[k].action = nullptr;
        --e->live;
        dirty = true;
        finish(en);
    }

    static void finish(const Entry& en) {
        if (en.started) {
            en.action->stop();
        } else {
            en.action->setTarget(nullptr);
        }
        en.action->release();
    }

    void removeAllFrom(Element* e) {
        std::vector<Entry> taken;
        taken.swap(e->actions);
        e->live = 0;
        drop(e);
        for (const Entry& en : taken) {
            if (en.action) finish(en);
        }
    }

    // Deletes dead elements, forgets removed entries and drops elements whose
    // list emptied. Only runs when nothing is iterating.
    void sweep() {
        if (!dirty) return;
        dirty = false;
        // In place: nothing here calls out, so the order cannot change under it.
        size_t kept = 0;
        for (Element* e : order) {
            if (!e->dead && e->live == 0) drop(e);
            if (e->dead) {
                delete e;
                continue;
            }
            if (e->actions.size() != e->live)
                e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(),
                                                [](const Entry& en) { return en.action == nullptr; }),
                                 e->actions.end());
            order[kept++] = e;
        }
        order.resize(kept);
        dirty = false;
    }

    // Defers deletions while a call may re-enter the manager (an action's
    // stop can remove or add actions); the outermost call sweeps.
    struct Busy {
        Impl& m;
        explicit Busy(Impl& impl) : m(impl) { ++m.updating; }
        ~Busy() {
            if (--m.updating == 0) m.sweep();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
};

ActionManager::ActionManager() : _impl(new Impl) {}

ActionManager::~ActionManager() {
    // Targets may be gone already: release the actions without stopping them.
    for (Element* e : _impl->order) {
        for (Entry& en : e->actions) {
            if (!en.action) continue;
            en.action->setTarget(nullptr);
            en.action->release();
        }
        delete e;
    }
    delete _impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logAssert("ActionManager::addAction: action and target must not be null");
        return;
    }
    if (Node* other = action->getOriginalTarget(); other && other != target) {
        if (Element* oe = _impl->find(other)) {
            for (const Entry& en : oe->actions) {
                if (en.action == action) {
                    logAssert("ActionManager::addAction: the action is running on another node; run a clone");
                    return;
                }
            }
        }
    }
    Element* e = _impl->find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        e->paused = paused;
        _impl->order.push_back(e);
        _impl->byTarget.emplace(target, e);
    } else if (action->getOriginalTarget() == target) {
        // Only an action that ran on this target before can be in its list.
        for (const Entry& en : e->actions) {
            if (en.action == action) {
                logAssert("ActionManager::addAction: the action is already running on this target");
                return;
            }
        }
    }
    action->retain();
    action->setOriginalTarget(target);
    action->setTarget(target);
    e->actions.push_back(Entry{action, false, _impl->stepping ? _impl->frame : 0});
    ++e->live;
}

void ActionManager::removeAllActions() {
    Impl::Busy busy(*_impl);
    std::vector<Element*> all = _impl->order;
    for (Element* e : all) {
        if (!e->dead) _impl->removeAllFrom(e);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = _impl->find(target);
    if (!e) return;
    Impl::Busy busy(*_impl);
    _impl->removeAllFrom(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = _impl->find(action->getOriginalTarget());
    if (!e) return;
    Impl::Busy busy(*_impl);
    for (size_t k = 0; k < e->actions.size(); ++k) {
        if (e->actions[k].action == action) {
            _impl->removeAt(e, k);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        logAssert("ActionManager::removeActionByTag: invalid tag");
        return;
    }
    Element* e = _impl->find(target);
    if (!e) return;
    Impl::Busy busy(*_impl);
    for (size_t k = 0; k < e->actions.size(); ++k) {
        Action* a = e->actions[k].action;
        if (a && a->getTag() == tag) {
            _impl->removeAt(e, k);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        logAssert("ActionManager::removeAllActionsByTag: invalid tag");
        return;
    }
    Element* e = _impl->find(target);
    if (!e) return;
    Impl::Busy busy(*_impl);
    // A stopped action may remove the rest; the element stays valid until
    // the sweep, and its list is emptied if that happens.
    for (size_t k = 0; k < e->actions.size() && !e->dead; ++k) {
        Action* a = e->actions[k].action;
        if (a && a->getTag() == tag) _impl->removeAt(e, k);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* e = _impl->find(target);
    if (!e) return nullptr;
    for (const Entry& en : e->actions) {
        if (en.action && en.action->getTag() == tag) return en.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = _impl->find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = _impl->find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = _impl->find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = _impl->find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    Impl& m = *_impl;
    if (m.stepping) {
        logAssert("ActionManager::update: called while stepping");
        return;
    }
    Impl::Busy busy(m);
    m.stepping = true;
    ++m.frame;
    m.newSteps = 0;
    // Targets and actions added while stepping are appended and, like the
    // rest, stepped in this frame when their turn comes (an action started
    // from a callback starts at once). A bounded number of such steps per
    // frame keeps an action that keeps adding actions from holding the frame
    // up: the rest wait for the next frame.
    for (size_t i = 0; i < m.order.size(); ++i) {
        Element* e = m.order[i];
        if (e->dead || e->paused) continue;
        Node* target = e->target;
        // Keeps the node alive while its own actions run, even if one of them
        // removes it from its parent.
        target->retain();
        for (size_t k = 0; k < e->actions.size(); ++k) {
            if (e->dead || e->paused) break;
            Action* a = e->actions[k].action;
            if (!a) continue;
            if (e->actions[k].addedIn == m.frame) {
                if (m.newSteps >= kMaxNewStepsPerFrame) continue;
                ++m.newSteps;
            }
            a->retain();
            if (!e->actions[k].started) {
                e->actions[k].started = true;
                a->startWithTarget(target);
            }
            if (k < e->actions.size() && e->actions[k].action == a) {
                a->step(dt);
                if (k < e->actions.size() && e->actions[k].action == a && a->isDone()) {
                    m.removeAt(e, k);
                }
            }
            a->release();
        }
        if (!e->dead && e->live == 0) m.drop(e);
        target->release();  // may delete the node; `e` is not touched after this
    }
    m.stepping = false;
}

}  // namespace plat
