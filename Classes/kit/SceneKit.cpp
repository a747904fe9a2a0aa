/*
 * Supplies what the screens share: scale factors, scene creation, touch conversion, input
 * listeners and the idle reminder. KitScreen registers its listeners through the free functions
 * here and forwards their events to its virtual handlers, which a screen may override. Delayed
 * switches are scheduled under fixed keys, so turning an input off can also cancel the call that
 * would turn it on again.
 */
#include "SceneKit.h"

#include <new>

#include "GameState.h"
#include "GoogleAnalytics.h"
#include "demoClass.h"

using namespace plat;

namespace {
// Does not own the scene; the destructor clears it, so it is not left pointing at a deleted scene.
KitScene* g_newestScene = nullptr;
}

float KitPosX() {
    Size w = Director::getInstance()->getWinSize();
    if (w.width <= 0) return 1.0f;
    // A portrait window of 1536 x 2048 gives 2.0 here and 2.0 in KitPosY. A square window divides
    // by 1024 in both functions, so the two factors stay equal.
    return w.width < w.height ? w.width / 768.0f : w.width / 1024.0f;
}

float KitPosY() {
    Size w = Director::getInstance()->getWinSize();
    if (w.height <= 0) return 1.0f;
    return w.width <= w.height ? w.height / 1024.0f : w.height / 768.0f;
}

KitScene* KitScene::create() {
    KitScene* s = new (std::nothrow) KitScene();
    if (s && s->init()) {
        s->autorelease();
        g_newestScene = s;
        return s;
    }
    delete s;
    return nullptr;
}

KitScene::~KitScene() {
    // An old scene is often destroyed after its successor was created, so it may clear the pointer
    // only if it is still the newest.
    if (g_newestScene == this) g_newestScene = nullptr;
}

Scene* KitNewestScene() { return g_newestScene; }

Vec2 KitTouchInNode(Touch* touch, Node* node) {
    Vec2 gl = Director::getInstance()->convertToGL(touch->getLocationInView());
    return node ? node->convertToNodeSpace(gl) : gl;
}

void KitDefaultTouchMoved(Node* dragNode, Touch* touch) {
    if (!dragNode) return;
    Node* parent = dragNode->getParent();
    // A node's position is measured in its parent's space, so the touch is converted for the
    // parent and not for the node.
    dragNode->setPosition(KitTouchInNode(touch, parent));
}

void KitDefaultTouchEnded(Node* dragNode, const Vec2& touchPoint) {
    Vec2 p = dragNode ? dragNode->getPosition() : touchPoint;
    plat::log("Vec2(POSX*%.0f,POSY*%.0f)", p.x, p.y);
}

EventListenerKeyboard* KitAddKeyListener(Node* owner,
                                         std::function<void(EventKeyboard::KeyCode, Event*)> onReleased,
                                         float enableAfter) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = std::move(onReleased);
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    listener->setEnabled(false);
    // Scheduled on the owner under a known key, so DisableKeyBack can cancel it. Key releases
    // before it fires do not reach the handler.
    owner->scheduleOnce([listener](float) { listener->setEnabled(true); }, enableAfter, kKeyEnableKey);
    return listener;
}

EventListenerTouchOneByOne* KitAddTouchListener(Node* owner, std::function<bool(Touch*, Event*)> began,
                                                std::function<void(Touch*, Event*)> moved,
                                                std::function<void(Touch*, Event*)> ended, bool swallow) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    // Copied here and moved only below; moving first would leave this handler empty.
    listener->onTouchEnded = ended;
    // A cancelled touch ends as a release does.
    listener->onTouchCancelled = std::move(ended);
    listener->setSwallowTouches(swallow);
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    return listener;
}

void KitScreen::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

bool KitScreen::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    // Returning true claims the touch; an override that returns false gets no move or end for it.
    return true;
}

void KitScreen::onTouchesMoved(Touch* touch, Event*) { KitDefaultTouchMoved(dragNode, touch); }

void KitScreen::onTouchesEnded(Touch*, Event*) { KitDefaultTouchEnded(dragNode, touchPoint); }

void KitScreen::EnableTouch() {
    if (touchListener) touchListener->setEnabled(true);
}

void KitScreen::DisableTouch() {
    unschedule(kTouchEnableKey);
    if (touchListener) touchListener->setEnabled(false);
}

void KitScreen::LockTouchFor(float seconds) {
    // Drops the unlock of an earlier lock, so the latest call decides: a 5 s lock followed 3 s
    // later by a 1 s lock ends at 4 s.
    DisableTouch();
    scheduleOnce([this](float) { EnableTouch(); }, seconds, kTouchEnableKey);
}

void KitScreen::EnabledKeyBack() {
    if (keyListener) keyListener->setEnabled(true);
}

void KitScreen::DisableKeyBack() {
    // Without this, a call made within the first second after set-up would be undone when the
    // one-shot fires.
    unschedule(kKeyEnableKey);
    if (keyListener) keyListener->setEnabled(false);
}

void KitScreen::addKitListeners(bool swallowTouches) {
    // The lambdas call the virtual handlers through this, so a subclass's overrides receive the
    // events.
    keyListener = KitAddKeyListener(this, [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); });
    touchListener = KitAddTouchListener(
        this, [this](Touch* t, Event* e) { return onTouchesBegan(t, e); },
        [this](Touch* t, Event* e) { onTouchesMoved(t, e); }, [this](Touch* t, Event* e) { onTouchesEnded(t, e); },
        swallowTouches);
}

void KitStartIdleReminder(Node* node, std::function<void()> remind) {
    if (!node) return;
    // Removes the earlier loop, so one reminder runs per node and calling again restarts the full
    // wait before the first reminder.
    node->stopActionByTag(kIdleReminderTag);
    auto* loop = RepeatForever::create(
        Sequence::create(DelayTime::create(IdleVocalDuration), CallFunc::create(std::move(remind)), nullptr));
    loop->setTag(kIdleReminderTag);
    node->runAction(loop);
}

void KitStopIdleReminder(Node* node) {
    if (node) node->stopActionByTag(kIdleReminderTag);
}

void KitAnnounceScreen(const std::string& screenName) {
    GoogleAnalytics::sendScreen(screenName);
    demoClass::ZUVPromotion_ShowHomeScreenPopup(false);
    demoClass::ZUVPromotion_HideMoreButton();
}
