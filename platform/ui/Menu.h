// A menu: holds menu items as children and takes touches for them through a
// swallowing one-by-one touch listener. A touch is claimed by the topmost
// visible, enabled item under it; moving the finger reselects; lifting it
// over an item runs that item's callback. One touch is tracked at a time.
// Like a layer it spans the window and its position is its lower-left corner
// (the window centre until placed).
#pragma once

#include <vector>

#include "core/Layer.h"
#include "ui/MenuItem.h"

namespace plat {

class Touch;
class Event;
class EventListenerTouchOneByOne;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    static Menu* create(MenuItem* item, ...);  // ends with nullptr
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void removeChild(Node* child, bool cleanup = true) override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // Touch handling (called by the listener; public so that tests and
    // containers can drive a menu directly).
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    // Registers the touch listener again when a clean-up dropped it, so a
    // menu taken off with clean-up and added again still takes touches.
    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override { return "Menu"; }

protected:
    Menu() = default;
    MenuItem* getItemForTouch(Touch* touch);
    // The topmost visible, enabled item containing the world point.
    MenuItem* getItemAt(const Vec2& worldPoint);

    bool _enabled = true;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
    int _trackedTouchId = -1;
    EventListenerTouchOneByOne* _listener = nullptr;  // retained
};

}  // namespace plat
