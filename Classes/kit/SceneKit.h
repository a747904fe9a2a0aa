// The shape every screen follows: design coordinates, the scene made by each
// `createScene`, touch conversion, the default move and end handlers, the key
// and touch listeners of the skeleton, and the idle reminder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat.h"

// Design-to-window factors (window size over the 1024 x 768 canvas, the
// canvas turned for portrait windows). 1.0 under the exact-fit design size.
float KitPosX();
float KitPosY();
#define POSX (KitPosX())
#define POSY (KitPosY())
// The uniform scale the tap and pulse effects return a node to.
#define ScreenScaleAverage ((KitPosX() + KitPosY()) / 2.0f)

// The scene every `createScene` makes. While it exists it is the newest
// scene, the owner of delayed voice requests made from then on.
class KitScene : public plat::Scene {
public:
    static KitScene* create();
    ~KitScene() override;
    std::string getDescription() const override { return "KitScene"; }
};

// The scene most recently made by any `createScene`, while it exists; null
// otherwise.
plat::Scene* KitNewestScene();

// `createScene` of a screen class: a new scene holding one layer made by
// `T::create()`. The scene is recorded as the newest before `init` runs.
template <class T>
plat::Scene* KitCreateScene() {
    KitScene* scene = KitScene::create();
    T* layer = T::create();
    if (layer) scene->addChild(layer);
    return scene;
}

// Touch location in `node`'s space: view location, GL coordinates, node space.
plat::Vec2 KitTouchInNode(plat::Touch* touch, plat::Node* node);

// Default handlers of the skeleton: move drags `dragNode` (if any) to the
// touch; end logs its position (or the touch point) as a design position.
void KitDefaultTouchMoved(plat::Node* dragNode, plat::Touch* touch);
void KitDefaultTouchEnded(plat::Node* dragNode, const plat::Vec2& touchPoint);

// Key listener of the skeleton: bound to `onReleased`, registered with
// scene-graph priority on `owner`, disabled, enabled `enableAfter` seconds
// later by a one-shot call on `owner`.
plat::EventListenerKeyboard* KitAddKeyListener(
    plat::Node* owner, std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> onReleased,
    float enableAfter = 1.0f);

// Key of the one-shot call that enables the key listener; a scene that
// disables its back key unschedules it so the key stays off.
constexpr const char* kKeyEnableKey = "KitEnableKeyBack";
// Key of the one-shot call that ends a touch lock (KitScreen::LockTouchFor).
constexpr const char* kTouchEnableKey = "KitEnableTouch";

// One-by-one touch listener of the skeleton, registered on `owner`.
plat::EventListenerTouchOneByOne* KitAddTouchListener(
    plat::Node* owner, std::function<bool(plat::Touch*, plat::Event*)> began,
    std::function<void(plat::Touch*, plat::Event*)> moved,
    std::function<void(plat::Touch*, plat::Event*)> ended, bool swallow = false);

// The input side every shell screen and overlay shares: the last touch point,
// the one-by-one touch listener bound to the three touch operations, the key
// listener bound to `onKeyReleased`, the drag node of the default move
// handler, and switching the listeners on and off. The default move and end
// handlers are the skeleton's drag and log.
class KitScreen : public plat::Layer {
public:
    virtual void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event);
    virtual bool onTouchesBegan(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesMoved(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesEnded(plat::Touch* touch, plat::Event* event);

    void EnableTouch();
    // Also drops a pending LockTouchFor unlock, so the touch stays off.
    void DisableTouch();
    // Touches off now and on again `seconds` later (the scenes' touch lock).
    void LockTouchFor(float seconds);
    void EnabledKeyBack();
    // Also drops the pending one-shot that would switch the key on.
    void DisableKeyBack();

    plat::Vec2 touchPoint;
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
    plat::EventListenerKeyboard* keyListener = nullptr;
    plat::Node* dragNode = nullptr;

protected:
    // Set-up steps 8 and 9: the key listener (disabled, on after 1.0 s),
    // then the touch listener (swallowing for a modal overlay).
    void addKitListeners(bool swallowTouches = false);
};

// The `create` of a layer class: `init`, then autorelease; a failed `init`
// deletes the layer and gives null.
template <class T>
T* KitCreateLayer(T* layer) {
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Idle reminder: `node` runs forever: wait IdleVocalDuration, call `remind`.
// The action carries the tag below so touch handlers can restart it.
constexpr int kIdleReminderTag = 7788;
void KitStartIdleReminder(plat::Node* node, std::function<void()> remind);
void KitStopIdleReminder(plat::Node* node);

// The analytics screen name and the host's popup and button hidden: step 2
// and 3 of every set-up.
void KitAnnounceScreen(const std::string& screenName);
