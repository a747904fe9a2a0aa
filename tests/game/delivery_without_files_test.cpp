// The changing table, the feeding and the photo shoot with none of their
// files: every picture, skeleton and sound is missing (reported as such),
// and each scene still builds, takes touches over its tools and targets,
// runs its timers and answers the back key. The feeding is also played from
// the crying baby to the popup (its targets are fixed rectangles), and the
// photo shoot opens and closes a frame (an empty one, written all the same).
#include <filesystem>
#include <string>
#include <vector>

#include "OperationView4.h"
#include "OperationView5.h"
#include "PhotoView.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

class WithoutFiles;

struct Case {
    const char* name;
    Scene* (*createScene)();
    std::vector<Vec2> taps;  // window points over the scene's tools and targets
    void (*play)(WithoutFiles& test, Node* layer);  // more of the scene, or null
};

class WithoutFiles : public ShellTest, public ::testing::WithParamInterface<Case> {
public:
    using ShellTest::frames;
    using ShellTest::seconds;
    using ShellTest::touchAt;
    std::string data() const { return folder; }
};

void feedTheCryingBaby(WithoutFiles& t, Node* layer) {
    auto* view = static_cast<OperationView5*>(layer);
    view->Work_Step = OperationView5::kBaby;
    t.touchAt(view, Vec2(900, 280), EventTouch::EventCode::BEGAN);
    t.touchAt(view, Vec2(683, 446), EventTouch::EventCode::MOVED);
    t.touchAt(view, Vec2(683, 446), EventTouch::EventCode::ENDED);
    EXPECT_EQ(view->Work_Step, OperationView5::kDone);
    t.seconds(5.2);
    EXPECT_NE(view->Popup, nullptr);
}

void frameAPhoto(WithoutFiles& t, Node* layer) {
    auto* view = static_cast<PhotoView*>(layer);
    view->OpenFrame(7);
    t.seconds(1.1);
    EXPECT_NE(view->frame(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(t.data() + "/Dorvil.png"));
    view->onKeyReleased(EventKeyboard::KeyCode::KEY_BACK, nullptr);
    t.seconds(1.0);
    EXPECT_EQ(view->frame(), nullptr);
}

TEST_P(WithoutFiles, TheSceneRunsOnAndLeavesByTheBackKey) {
    const std::string empty = folder + "/no_assets";
    std::filesystem::create_directories(empty);
    FileUtils::getInstance()->setSearchPaths({empty});
    Scene* scene = GetParam().createScene();
    show(scene);
    EXPECT_EQ(runningName(), GetParam().name);
    seconds(1.2);
    for (const Vec2& p : GetParam().taps) {
        tap(p.x, p.y);
        seconds(0.2);
    }
    seconds(6.0);
    EXPECT_EQ(runningName(), GetParam().name);
    if (GetParam().play) GetParam().play(*this, scene->getChildren()[0]);
    EXPECT_FALSE(events("missing").empty()) << "the missing files are reported";
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(
    Delivery, WithoutFiles,
    ::testing::Values(
        Case{"OperationView4", &OperationView4::createScene, {{861.6f, 490}, {848.8f, 639}, {478.4f, 270}}, nullptr},
        Case{"OperationView5", &OperationView5::createScene, {{46.4f, 475}, {362, 465}, {822.4f, 280}},
             &feedTheCryingBaby},
        Case{"PhotoView", &PhotoView::createScene, {{969.6f, 708}, {773.6f, 659}}, &frameAPhoto}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
