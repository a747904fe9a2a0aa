// Menus driven through the real input path: touches queued on the view,
// delivered by the director's frame through the event dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

using namespace plat;

namespace {

// Fixture with a running scene on a 1024 by 768 view. A listener on the scene itself logs "behind"
// for each touch the menu lets through, and items log "tap" with their name, so log_ shows who
// took a touch and in which order. The pointers in senders are raw and serve for comparison only.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
        d = Director::getInstance();
        d->reset();
        view = GLView::create("menus");
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(view);
        scene = Scene::create();
        d->runWithScene(scene);
        // Whatever the menu does not swallow reaches the scene behind it.
        auto* behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            log_.push_back("behind");
            return true;
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, scene);
        // One frame is run here so that the scene is in place before a test queues its first
        // touch.
        d->mainLoop();
    }
    void TearDown() override {
        d->reset();
        d->setOpenGLView(nullptr);
        Trace::get().setCapture(false);
        setLogEcho(true);
    }

    // A 100 x 100 item centred on (x, y) whose pictures log their state.
    MenuItemSprite* item(const std::string& name, float x, float y) {
        // The pictures draw nothing but still need a content size: the item's hit area comes from
        // it, and an item of size zero cannot be touched.
        Node* normal = Node::create();
        normal->setContentSize(Size(100, 100));
        Node* selected = Node::create();
        selected->setContentSize(Size(100, 100));
        // The name is captured by value because the callback runs after this call has returned.
        auto* it = MenuItemSprite::create(normal, selected, [this, name](Ref* sender) {
            log_.push_back("tap " + name);
            senders.push_back(sender);
        });
        it->setPosition(Vec2(x, y));
        it->setName(name);
        return it;
    }
    Menu* menuOf(std::vector<MenuItem*> items) {
        Menu* m = Menu::createWithArray(items);
        // A menu starts at the window centre; moving it to zero makes the item positions equal to
        // design points, which the touch coordinates in the tests rely on.
        m->setPosition(Vec2::ZERO);
        scene->addChild(m, 1);
        return m;
    }
    // Design point (origin lower-left) to the view's top-left pixels.
    void down(int id, float x, float y) { view->queueTouchBegin(id, x, 768 - y); }
    // Flipping y turns the design point (300, 200) into the view point (300, 568).
    void move(int id, float x, float y) { view->queueTouchMove(id, x, 768 - y); }
    void up(int id, float x, float y) { view->queueTouchEnd(id, x, 768 - y); }
    // Queued touches wait until this runs; several queued before one call are handled in order
    // within that frame.
    void frame() { d->mainLoop(); }

    Director* d = nullptr;
    GLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> log_;
    std::vector<Ref*> senders;
};

}  // namespace

TEST_F(Menus, TouchClaimsMovesReselectAndTheCallbackFiresOnUp) {
    MenuItemSprite* a = item("a", 200, 200);
    MenuItemSprite* b = item("b", 400, 200);
    menuOf({a, b});
    // Items are 100 wide, so a covers x 150 to 250 and b covers 350 to 450: this point hits a, and
    // the later x of 300 hits neither.
    down(1, 210, 190);
    frame();
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(log_.empty());  // claimed and swallowed, nothing fired yet
    move(1, 300, 200);          // between the items
    frame();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    move(1, 420, 230);
    frame();
    EXPECT_TRUE(b->isSelected());
    up(1, 420, 230);
    frame();
    EXPECT_FALSE(b->isSelected());
    // The tap goes to the item under the finger when it lifts, not to the one where the touch
    // began.
    ASSERT_EQ(log_, (std::vector<std::string>{"tap b"}));
    EXPECT_EQ(senders[0], b);
}

TEST_F(Menus, LiftingAwayFromEveryItemFiresNothing) {
    MenuItemSprite* a = item("a", 200, 200);
    menuOf({a});
    down(1, 200, 200);
    move(1, 600, 600);
    up(1, 600, 600);
    frame();
    // The empty log also shows that the menu claimed the touch at its start, since otherwise
    // "behind" would be there.
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(a->isSelected());
}

TEST_F(Menus, HiddenDisabledAndScaleZeroItemsAreNotHit) {
    struct Case {
        const char* name;
        void (*setup)(MenuItem*);
    } cases[] = {
        {"disabled", [](MenuItem* i) { i->setEnabled(false); }},
        {"invisible", [](MenuItem* i) { i->setVisible(false); }},
        {"scale 0", [](MenuItem* i) { i->setScale(0); }},
        {"scale x 0", [](MenuItem* i) { i->setScaleX(0); }},
    };
    for (const Case& c : cases) {
        log_.clear();
        MenuItemSprite* a = item("a", 200, 200);
        c.setup(a);
        Menu* m = menuOf({a});
        down(1, 200, 200);
        up(1, 200, 200);
        frame();
        // Not claimed, so not swallowed: the touch goes on to the scene.
        EXPECT_EQ(log_, (std::vector<std::string>{"behind"})) << c.name;
        m->removeFromParent();
    }
}

TEST_F(Menus, MovingOntoADisabledItemDeselects) {
    MenuItemSprite* a = item("a", 200, 200);
    MenuItemSprite* b = item("b", 400, 200);
    b->setEnabled(false);
    menuOf({a, b});
    down(1, 200, 200);
    move(1, 400, 200);
    up(1, 400, 200);
    frame();
    // Neither item fires: a lost its selection when the finger moved off it, and b is disabled.
    EXPECT_TRUE(log_.empty());
}

TEST_F(Menus, OneTouchAtATime) {
    // The test holds two fingers down at once, so the view has to accept more than one.
    view->setMultipleTouchEnabled(true);
    MenuItemSprite* a = item("a", 200, 200);
    MenuItemSprite* b = item("b", 400, 200);
    Menu* m = menuOf({a, b});
    down(1, 200, 200);
    frame();
    down(2, 400, 200);  // the menu is busy: this finger is not taken
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"behind"}));
    EXPECT_FALSE(b->isSelected());
    move(2, 200, 200);
    up(2, 200, 200);
    frame();
    // Finger 2 lifts over a, yet only the tracked finger may fire an item. The scene's listener
    // logs at touch begin alone, so "behind" stays single.
    EXPECT_EQ(log_, (std::vector<std::string>{"behind"}));
    EXPECT_EQ(m->getState(), Menu::State::TRACKING_TOUCH);
    up(1, 200, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"behind", "tap a"}));
    EXPECT_EQ(m->getState(), Menu::State::WAITING);
}

TEST_F(Menus, TopmostItemWinsAnOverlapAndMenuMovesItsItems) {
    MenuItemSprite* low = item("low", 200, 200);
    MenuItemSprite* high = item("high", 230, 200);
    Menu* m = menuOf({low, high});
    // Here low spans x 150 to 250 and high spans 180 to 280, so 215 lies in both and the item
    // added later wins.
    down(1, 215, 200);
    up(1, 215, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"tap high"}));
    // A menu's items follow the menu (and a menu at scale 0 hits nothing).
    log_.clear();
    m->setPosition(Vec2(500, 0));
    // Shifted by 500, low spans 650 to 750 and high starts at 680, so 660 hits low alone.
    down(1, 660, 200);
    up(1, 660, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"tap low"}));
    log_.clear();
    m->setScale(0);
    down(1, 660, 200);
    up(1, 660, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"behind"}));
}

TEST_F(Menus, CallbackMayRemoveTheMenu) {
    MenuItemSprite* a = item("a", 200, 200);
    Menu* m = menuOf({a});
    a->setCallback([m, this](Ref*) {
        log_.push_back("removing");
        // The menu leaves the scene while it is still handling the touch, so its code must cope
        // with losing its parent before the callback returns.
        m->removeFromParent();
    });
    down(1, 200, 200);
    up(1, 200, 200);
    frame();
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"removing"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Menus, MenuItemImageWithAMissingPictureIsInertButPresent) {
    MenuItemImage* img = MenuItemImage::create("no_such_button.png", "no_such_button.png", [this](Ref*) {
        log_.push_back("tap");
    });
    ASSERT_NE(img, nullptr);
    img->setPosition(Vec2(200, 200));
    menuOf({img});
    // With no picture the item has size zero, so the touch finds nothing to hit and passes to the
    // scene.
    EXPECT_EQ(img->getContentSize(), Size(0, 0));
    down(1, 200, 200);
    up(1, 200, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"behind"}));
    bool missing = false;
    for (auto& l : Trace::get().captured())
        missing |= l.find("\"ev\":\"missing\",\"file\":\"no_such_button.png\"") != std::string::npos;
    EXPECT_TRUE(missing);
}

TEST_F(Menus, VariadicCreateAndDefaultPlace) {
    MenuItemSprite* a = item("a", 0, 0);
    MenuItemSprite* b = item("b", 10, 0);
    // The trailing nullptr ends the argument list and is not counted as an item.
    Menu* m = Menu::create(a, b, nullptr);
    EXPECT_EQ(m->getChildrenCount(), 2u);
    EXPECT_EQ(m->getPosition(), Vec2(512, 384));  // centred until placed
    // With the menu at its default place, item (0, 0) is the window centre.
    scene->addChild(m);
    // Relative to the centre at 512, a spans 462 to 562 and b spans 472 to 572; 505 lies in both,
    // and the later item b wins.
    down(1, 505, 384);
    up(1, 505, 384);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"tap b"}));
}

TEST_F(Menus, ItemOpacityAndColourReachItsPictures) {
    MenuItemSprite* a = item("a", 200, 200);
    a->setOpacity(150);  // a dimmed arrow
    EXPECT_EQ(a->getNormalImage()->getDisplayedOpacity(), 150);
    EXPECT_EQ(a->getSelectedImage()->getDisplayedOpacity(), 150);
    Node* later = Node::create();
    a->setDisabledImage(later);
    // A picture attached after setOpacity must take on the item's opacity as well, not just those
    // present at the time.
    EXPECT_EQ(later->getDisplayedOpacity(), 150);
    a->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(a->getNormalImage()->getDisplayedColor(), Color3B(10, 20, 30));
    // A dimmed item still takes taps.
    menuOf({a});
    down(1, 200, 200);
    up(1, 200, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"tap a"}));
    // Turned off, it shows its disabled picture.
    a->setEnabled(false);
    EXPECT_TRUE(later->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    a->setEnabled(true);
    EXPECT_FALSE(later->isVisible());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
}

namespace {
class Handler : public Ref {
public:
    void onTap(Ref* sender) { taps.push_back(sender); }
    std::vector<Ref*> taps;
};
}  // namespace

TEST_F(Menus, MemberFunctionCallbacks) {
    RefPtr<Handler> h(new Handler());
    // RefPtr holds a reference of its own, so the one from new is given back here and h is left as
    // the sole owner.
    h->release();
    MenuItemSprite* a = item("a", 200, 200);
    // The callback is bound to a raw pointer, so h has to outlive the taps.
    a->setCallback(CC_CALLBACK_1(Handler::onTap, h.get()));
    menuOf({a});
    down(1, 200, 200);
    up(1, 200, 200);
    frame();
    ASSERT_EQ(h->taps.size(), 1u);
    EXPECT_EQ(h->taps[0], a);
}

TEST_F(Menus, AMenuTakenOffWithCleanupAndAddedAgainStillWorks) {
    MenuItemSprite* a = item("a", 200, 200);
    // The RefPtr keeps the menu alive between its removal and the second addChild, when the scene
    // no longer holds it.
    RefPtr<Menu> m = menuOf({a});
    m->removeFromParentAndCleanup(true);
    down(1, 200, 200);
    up(1, 200, 200);
    frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"behind"}));
    scene->addChild(m, 1);
    down(1, 200, 200);
    up(1, 200, 200);
    frame();
    // "behind" appears just once: added again, the menu claims the second touch before the scene
    // can see it.
    EXPECT_EQ(log_, (std::vector<std::string>{"behind", "tap a"}));
}
