// The slider control: value rules, value-changed on every set, dragging within
// the allowed range, and hit testing in its own rotated space, driven through
// the real input path.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "draw/Sprite.h"
#include "draw/TextureCache.h"
#include "ui/ControlSlider.h"

using namespace plat;

namespace {

void writePng(const std::filesystem::path& p, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&img, p.c_str(), 0, px.data(), 0, nullptr));
}

class Sliders : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        dir = std::filesystem::temp_directory_path() / ("mw_slider_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        writePng(dir / "hue_slider.png", 300, 20);
        writePng(dir / "hue_slider_scroll_btn_sel.png", 30, 40);
        FileUtils::getInstance()->setSearchPaths({dir.string()});
        d = Director::getInstance();
        d->reset();
        view = GLView::create("sliders");
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(view);
        scene = Scene::create();
        d->runWithScene(scene);
        auto* behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            ++behindTouches;
            return true;
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, scene);
        d->mainLoop();
    }
    void TearDown() override {
        d->reset();
        d->setOpenGLView(nullptr);
        TextureCache::getInstance()->removeAllTextures();
        std::filesystem::remove_all(dir);
        setLogEcho(true);
    }

    // The hue slider as the dress-up scene builds it: range 0.2..6.8, the
    // thumb stopping at 6.5, upright (rotated 90 degrees), hanging from its top.
    ControlSlider* hueSlider() {
        ControlSlider* s = ControlSlider::create("hue_slider.png", "hue_slider.png", "hue_slider_scroll_btn_sel.png");
        s->setAnchorPoint(Vec2(0.5f, 1));
        s->setMinimumValue(0.2f);
        s->setMaximumValue(6.8f);
        s->setValue(0.2f);
        s->setMaximumAllowedValue(6.5f);
        s->setMinimumAllowedValue(0.2f);
        s->setPosition(Vec2(280, 384));
        s->setRotation(90);
        s->addTargetWithActionForControlEvents(
            scene, [this](Ref* sender, Control::EventType e) {
                EXPECT_EQ(e, Control::EventType::VALUE_CHANGED);
                values.push_back(static_cast<ControlSlider*>(sender)->getValue());
            },
            Control::EventType::VALUE_CHANGED);
        scene->addChild(s, 1);
        return s;
    }
    void down(float x, float y) { view->queueTouchBegin(1, x, 768 - y); }
    void move(float x, float y) { view->queueTouchMove(1, x, 768 - y); }
    void up(float x, float y) { view->queueTouchEnd(1, x, 768 - y); }
    void frame() { d->mainLoop(); }

    std::filesystem::path dir;
    Director* d = nullptr;
    GLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<float> values;
    int behindTouches = 0;
};

}  // namespace

TEST_F(Sliders, SetValueReportsEveryTimeAndClampsToTheFullRange) {
    ControlSlider* s = hueSlider();
    EXPECT_EQ(s->getContentSize(), Size(300, 20));
    EXPECT_FLOAT_EQ(s->getMinimumValue(), 0.2f);
    EXPECT_FLOAT_EQ(s->getMaximumValue(), 6.8f);
    EXPECT_FLOAT_EQ(s->getMaximumAllowedValue(), 6.5f);
    s->setValue(3.0f);
    s->setValue(3.0f);  // the same value again still reports
    s->setValue(6.7f);  // code may go past the allowed maximum
    s->setValue(9.0f);  // but not past the maximum
    s->setValue(-1.0f);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_FLOAT_EQ(values[0], 3.0f);
    EXPECT_FLOAT_EQ(values[1], 3.0f);
    EXPECT_FLOAT_EQ(values[2], 6.7f);
    EXPECT_FLOAT_EQ(values[3], 6.8f);
    EXPECT_FLOAT_EQ(values[4], 0.2f);
    EXPECT_FLOAT_EQ(s->getValue(), 0.2f);
}

TEST_F(Sliders, ThumbAndProgressFollowTheValue) {
    ControlSlider* s = hueSlider();
    s->setValue(0.2f + 6.6f / 2);  // half-way
    EXPECT_NEAR(s->getThumbSprite()->getPosition().x, 150, 0.01);
    EXPECT_NEAR(s->getProgressSprite()->getTextureRect().size.width, 150, 0.01);
    s->setValue(0.2f);
    EXPECT_NEAR(s->getThumbSprite()->getPosition().x, 0, 0.01);
    EXPECT_NEAR(s->getProgressSprite()->getTextureRect().size.width, 0, 0.01);
}

TEST_F(Sliders, DraggingStaysInsideTheAllowedRange) {
    ControlSlider* s = hueSlider();
    // Upright: the track runs from y 534 (value 0.2) down to y 234 (6.8), x 260..280.
    down(270, 384);
    frame();
    EXPECT_NEAR(s->getValue(), 3.5f, 0.05f);
    EXPECT_TRUE(s->isSelected());
    move(270, 100);  // past the bottom end
    frame();
    EXPECT_FLOAT_EQ(s->getValue(), 6.5f);
    move(270, 700);  // past the top end
    frame();
    EXPECT_FLOAT_EQ(s->getValue(), 0.2f);
    move(270, 234 + 75);  // three quarters down
    up(270, 234 + 75);
    frame();
    EXPECT_NEAR(s->getValue(), 0.2f + 6.6f * 0.75f, 0.05f);
    EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(behindTouches, 0);  // the slider swallows what it takes
    // Every step reported, the release included.
    EXPECT_GE(values.size(), 5u);
}

TEST_F(Sliders, HitTestIsInTheRotatedSpace) {
    ControlSlider* s = hueSlider();
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {
        {270, 520, true},   // near the top end of the upright track
        {270, 250, true},   // near the bottom end
        {285, 384, true},   // on the thumb's width beside the track
        {400, 374, false},  // where the track would lie unrotated
        {170, 374, false},
        {270, 600, false},  // beyond the top end
    };
    for (const Case& c : cases) {
        int before = behindTouches;
        size_t reported = values.size();
        down(c.x, c.y);
        up(c.x, c.y);
        frame();
        EXPECT_EQ(values.size() > reported, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(behindTouches == before, c.hit) << c.x << "," << c.y;
    }
    // Hidden by scale 0, or turned off, it takes nothing.
    s->setScale(0);
    down(270, 384);
    up(270, 384);
    frame();
    s->setScale(1);
    s->setEnabled(false);
    down(270, 384);
    up(270, 384);
    frame();
    EXPECT_EQ(behindTouches, 3 + 2);
}

namespace {
class Receiver : public Ref {
public:
    void valueChanged(Ref* sender, Control::EventType) { seen.push_back(static_cast<ControlSlider*>(sender)->getValue()); }
    std::vector<float> seen;
};
}  // namespace

TEST_F(Sliders, MemberHandlersAndRemovingTargets) {
    ControlSlider* s = hueSlider();
    RefPtr<Receiver> r(new Receiver());
    r->release();
    s->addTargetWithActionForControlEvents(r.get(), cccontrol_selector(Receiver::valueChanged),
                                           Control::EventType::VALUE_CHANGED);
    s->setValue(1.0f);
    ASSERT_EQ(r->seen.size(), 1u);
    EXPECT_FLOAT_EQ(r->seen[0], 1.0f);
    s->removeTargetWithActionForControlEvents(r.get(), Control::EventType::VALUE_CHANGED);
    s->setValue(2.0f);
    EXPECT_EQ(r->seen.size(), 1u);
    EXPECT_EQ(values.size(), 2u);  // the scene's handler is still there
}

TEST_F(Sliders, MissingPicturesGiveAnInertSlider) {
    ControlSlider* s = ControlSlider::create("none.png", "none.png", "none.png");
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    s->setPosition(Vec2(100, 100));
    s->setValue(0.5f);
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    down(100, 100);
    up(100, 100);
    frame();
    EXPECT_EQ(behindTouches, 1);
}

TEST_F(Sliders, ASliderTakenOffWithCleanupAndAddedAgainStillWorks) {
    RefPtr<ControlSlider> s = hueSlider();
    s->removeFromParentAndCleanup(true);
    scene->addChild(s, 1);
    down(270, 384);
    up(270, 384);
    frame();
    EXPECT_EQ(behindTouches, 0);
    EXPECT_FALSE(values.empty());
}
