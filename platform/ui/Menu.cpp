/*
 * Builds a layer of menu items and turns touches on it into item callbacks. The factories end in
 * initWithArray, which stacks the items and registers one listener whose lambdas forward to the
 * touch handlers. These handlers share _state, _trackedTouchId and _selectedItem: a began touch
 * sets all three, moves change the selection, and an ended or cancelled touch, or leaving the
 * scene, clears them. The layout helpers place children around the menu's own origin.
 */
#include "ui/Menu.h"

#include <algorithm>
#include <cstdarg>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"

namespace plat {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // The list ends at the first null pointer, so a caller has to close it with nullptr. A null
    // first argument gives an empty menu.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->initWithArray(items);
    m->autorelease();
    return m;
}

Menu::~Menu() {
    if (_listener) {
        // The listener's lambdas hold a raw `this`, so it has to leave the dispatcher before the
        // menu is gone. The release after it pairs with the retain in initWithArray.
        if (auto* d = Director::getInstance()->getEventDispatcher()) d->removeEventListener(_listener);
        _listener->release();
    }
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(win);
    // A child at (0, 0) therefore lands on the window centre when the parent sits at the origin: a
    // 960 x 640 window puts the menu at (480, 320). The layout helpers count on this.
    setPosition(Vec2(win.width / 2, win.height / 2));
    int z = 0;
    // Later items get a higher z, so they win an overlap in getItemAt.
    for (MenuItem* item : items) addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    listener->retain();
    _listener = listener;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgets the item before it leaves, so no later touch event reaches a pointer to a removed
    // child. With _state back at WAITING, the rest of that touch is ignored.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
        _state = State::WAITING;
        _trackedTouchId = -1;
    }
    Layer::removeChild(child, cleanup);
}

MenuItem* Menu::getItemAt(const Vec2& worldPoint) {
    const auto& kids = getChildren();
    // Topmost first: the last drawn sibling wins an overlap.
    std::vector<Node*> order(kids.begin(), kids.end());
    // A stable sort keeps siblings of equal z in child order, so the reverse walk meets the later
    // one first.
    std::stable_sort(order.begin(), order.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

MenuItem* Menu::getItemForTouch(Touch* touch) { return touch ? getItemAt(touch->getLocation()) : nullptr; }

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (_state != State::WAITING || !_visible || !_enabled || !touch) return false;
    if (_scaleX == 0 || _scaleY == 0) return false;
    // A hidden ancestor hides the menu too, though _visible covers just this node. Returning false
    // leaves the touch unclaimed.
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    _state = State::TRACKING_TOUCH;
    _trackedTouchId = touch->getID();
    _selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (_state != State::TRACKING_TOUCH || !touch || touch->getID() != _trackedTouchId) return;
    MenuItem* current = getItemForTouch(touch);
    // Staying on the same item, or staying off all items, changes nothing. Sliding off makes
    // current null but tracking goes on, so sliding back selects again.
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (_state != State::TRACKING_TOUCH || !touch || touch->getID() != _trackedTouchId) return;
    // The tracking state is cleared before the callback runs, so a callback that drives or removes
    // this menu finds it idle.
    _state = State::WAITING;
    _trackedTouchId = -1;
    MenuItem* item = _selectedItem;
    _selectedItem = nullptr;
    if (!item) return;
    // The callback may remove this menu.
    retain();
    // The item gets its own hold because the callback may remove it alone, leaving the menu in
    // place.
    item->retain();
    item->unselected();
    item->activate();
    item->release();
    release();
}

void Menu::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (_state != State::TRACKING_TOUCH || !touch || touch->getID() != _trackedTouchId) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::WAITING;
    _trackedTouchId = -1;
}

void Menu::onEnter() {
    Layer::onEnter();
    if (_listener && !_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void Menu::onExit() {
    // Without this reset a menu taken off mid-touch would stay in TRACKING_TOUCH, and onTouchBegan
    // would refuse new touches after it is added again.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = State::WAITING;
        _trackedTouchId = -1;
    }
    Layer::onExit();
}

// ---- layout helpers ------------------------------------------------------------

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(5); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding leaves gaps between items only. Two items 40 high with padding 5 give
    // 85, so y starts at 42.5 and the centres land at 22.5 and -22.5, first child on top. The
    // centring assumes middle anchors.
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same scheme from left to right: widths 100 and 60 with padding 10 total 170, so x starts at
    // -85 and the centres are -35 and 55.
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace plat
