/*
 * Implements the items a menu selects and activates, in three layers. The base item keeps the
 * enabled and selected flags and the callback; the sprite item turns those flags into a choice
 * among up to three child nodes; the image item loads such nodes from files and hands them on.
 * Every state change in the sprite layer ends in updateImagesVisibility, so the visible picture
 * follows the flags.
 */
#include "ui/MenuItem.h"

#include "draw/Sprite.h"

namespace plat {

// ---- MenuItem ----------------------------------------------------------------

MenuItem::MenuItem() {
    // Written straight to the fields here, then set again through the setters in initWithCallback
    // once Node::init has run.
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    // An item's look (opacity, tint) reaches the pictures it is made of.
    _cascadeOpacity = true;
    _cascadeColor = true;
}

MenuItem* MenuItem::create() { return create(ccMenuCallback()); }

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    auto* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

Rect MenuItem::rect() const { return Rect(0, 0, _contentSize.width, _contentSize.height); }

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    // Scale 0 has no inverse, so the point could not be mapped into the item's space. The enabled
    // flag is not looked at here; Menu::getItemAt tests it separately.
    if (!_visible || _scaleX == 0 || _scaleY == 0) return false;
    // A singular transform anywhere above maps the point far away.
    Vec2 local = convertToNodeSpace(world);
    return rect().containsPoint(local);
}

void MenuItem::activate() {
    // A disabled item or an empty callback makes this do nothing, so an item disabled while the
    // finger is down does not fire on release.
    if (!_enabled || !_callback) return;
    // The callback may remove the item (or its whole menu): keep it alive.
    retain();
    // Runs a copy, because the callback may call setCallback on this item and replace the function
    // while it is still executing.
    ccMenuCallback cb = _callback;
    cb(this);
    release();
}

void MenuItem::selected() { _selected = true; }
void MenuItem::unselected() { _selected = false; }
void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

// ---- MenuItemSprite ------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const ccMenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const ccMenuCallback& callback) {
    auto* item = new MenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const ccMenuCallback& callback) {
    // Has to come first: it sets _enabled and _selected, which the image setters below read
    // through updateImagesVisibility.
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    return true;
}

namespace {
void replaceImage(Node* item, Node*& slot, Node* image) {
    // Setting the node already in the slot is a no-op; going on would add it a second time and
    // then remove it.
    if (image == slot) return;
    if (image) {
        // The new picture goes in before the old one comes out. Bottom-left anchor and zero
        // position line it up with the item's box, which starts at (0, 0).
        item->addChild(image);
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
    }
    // The slot is a plain pointer without a retain of its own, so it is overwritten right after
    // the old child is removed. A null image simply empties the slot.
    if (slot) item->removeChild(slot, true);
    slot = image;
}
}  // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(this, _normalImage, image);
    // The normal picture alone sets the touch box; the selected and disabled pictures do not
    // change it. Clearing the normal picture leaves the last size in place.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(this, _selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(this, _disabledImage, image);
    updateImagesVisibility();
}

// Shows exactly one picture: disabled when off and there is one, selected
// while pressed and there is one, else the normal picture.
void MenuItemSprite::updateImagesVisibility() {
    // A disabled item without a disabled picture keeps the normal one, even while _selected is
    // true. With no normal picture and no match below, shown stays null and the other pictures are
    // hidden.
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage) shown = _disabledImage;
    else if (_enabled && _selected && _selectedImage) shown = _selectedImage;
    for (Node* n : {_normalImage, _selectedImage, _disabledImage})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because it changes the flag that updateImagesVisibility reads.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage -------------------------------------------------------------

MenuItemImage* MenuItemImage::create() {
    auto* item = new MenuItemImage();
    item->initWithNormalImage("", "", "", ccMenuCallback());
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage) {
    return create(normalImage, selectedImage, "", ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage) {
    return create(normalImage, selectedImage, disabledImage, ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
    auto* item = new MenuItemImage();
    item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback) {
    // An empty name gives a null node, which leaves that slot unfilled; the state then falls back
    // to the normal picture.
    Node* normal = normalImage.empty() ? nullptr : Sprite::create(normalImage);
    Node* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    Node* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
    return initWithNormalSprite(normal, selected, disabled, callback);
}

}  // namespace plat
