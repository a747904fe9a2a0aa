// Steps the running actions once a frame. Targets are stepped in the order
// they first received an action (a target whose list emptied registers again
// at the end); a target's actions step in the order they were added, so a
// later action wins within a frame. An action is started (reads its start
// values) at its first step. The manager does not own the targets: a node
// removes its actions when it is cleaned up or dies; while its actions step
// it is retained, so an action may remove or release its own node.
#pragma once

#include <cstddef>

namespace plat {

class Action;
class Node;

class ActionManager {
public:
    // Actions added while the manager steps are stepped in the same frame
    // when their turn comes; at most this many such steps happen per frame,
    // the rest wait for the next one.
    static constexpr size_t kMaxNewStepsPerFrame = 10000;

    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action; `paused` when the target is not running yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    // Actions still held for the target, including one that has just ended
    // and has not been removed yet (a zero-length sequence counts until the
    // next tick).
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace plat
