// Menu items: a tappable node whose callback runs with the item as sender.
// MenuItemSprite shows one of three nodes (normal, selected, disabled);
// MenuItemImage builds those from image files.
#pragma once

#include <functional>
#include <string>

#include "core/Node.h"

namespace plat {

using ccMenuCallback = std::function<void(Ref*)>;

}  // namespace plat

// Member functions as callbacks: `CC_CALLBACK_1(MyLayer::onPlay, this)`.
#ifndef CC_CALLBACK_1
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
// The placeholder receives the sender, and extra arguments follow it. std::bind copies those
// extras when the callback is made and stores a target given as `this` as a bare pointer, so the
// target has to outlive the callback.
#define CC_CALLBACK_1(__selector__, __target__, ...) \
    std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
// For callbacks called with two arguments; extras bound here come third and later.
#define CC_CALLBACK_2(__selector__, __target__, ...) \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#endif

namespace plat {

// Holds state and callback but draws nothing itself. A menu calls selected and unselected as the
// finger moves, then unselected and activate on release. An override of these should call the base
// version, which keeps the flags that isSelected and isEnabled report.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);
    bool initWithCallback(const ccMenuCallback& callback);

    // The item's box in its own space: (0, 0) to its content size.
    Rect rect() const;
    // Whether the world point lies on this item (visible, not at scale 0).
    bool containsWorldPoint(const Vec2& world) const;

    // Runs the callback whether or not the item is selected, so code can trigger an item without a
    // touch.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // Leaves _selected as it is; turning an item off does not count as unselecting it.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    // An empty function is allowed and makes activate do nothing.
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }
    std::string getDescription() const override { return "MenuItem"; }

protected:
    MenuItem();
    bool _enabled = true;
    bool _selected = false;
    ccMenuCallback _callback;
};

// Adds pictures to the base item. Each of the three nodes is optional, and null means there is no
// picture for that state.
class MenuItemSprite : public MenuItem {
public:
    // The type of the third argument picks the overload: a node or a plain nullptr means the
    // disabled picture, a function means the callback.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback);

    // Also resizes the item to the new picture, and with it the area that takes touches.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    std::string getDescription() const override { return "MenuItemSprite"; }

protected:
    MenuItemSprite() = default;
    // Has to run after any change to the flags or to the three nodes.
    void updateImagesVisibility();
    Node* _normalImage = nullptr;    // children of the item
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

// Adds no state of its own; once the files are loaded it behaves as a MenuItemSprite, and its
// pictures can still be swapped through the inherited setters.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);
    std::string getDescription() const override { return "MenuItemImage"; }

protected:
    MenuItemImage() = default;
};

}  // namespace plat
