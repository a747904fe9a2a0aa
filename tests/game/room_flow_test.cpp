// The baby room: touches from 2 s, the panel's busy times, the kind's line
// only with no voice request waiting, choosing, replacing and taking out a
// variant, tucking the panel away and bringing it back, a return to the kinds
// while the panel still slides, the end with a place left empty, the
// reminders, the bar's Next button and the back key with its latch.
//
// Points are written in the side panel's own space (buttons, tab) or the
// scene layer's; the fixture turns them into window touches.
#include <string>
#include <vector>

#include <functional>

#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "Phase5_RoomPreparation.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = Phase5_RoomPreparation;

const std::vector<std::string> kKindLines = {
    "", "Choose your favorite coloured bed.mp3", "Select a nice cupboard.mp3",
    "Choose a beautiful dressing table for baby.mp3", "Pick an amazing toy box for baby.mp3"};
const std::vector<std::string> kReminders = {"Room needs some more decorations, are you there_.mp3",
                                             "Hey I am waiting, we need to choose more things for this room.mp3"};
constexpr float kPanelHomeX = 120 + 960;

bool shows(Sprite* sprite, const std::string& file) {
    const std::string& path = sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    return path.size() >= file.size() + 1 && path.compare(path.size() - file.size() - 1, std::string::npos,
                                                           "/" + file) == 0;
}

class RoomTest : public leveltest::LevelTest<View> {
protected:
    void TearDown() override {
        LevelTest::TearDown();
        isShare = false;
    }

    // Taps on the centre of a child of the side panel, wherever the panel is.
    void tapButton(int i) { tapNode(view->Buttons[i]); }
    void tapTab() { tapNode(view->Tab); }
    void live() { until(2.05); }

    // Chooses kind k (from the kinds) and, once the variants are in, variant v.
    void choose(int k, int v) {
        if (!view->KindPanelShown) {
            tapTab();
            seconds(0.9);
        }
        tapButton(k);
        seconds(0.8);
        tapButton(v);
        seconds(0.6);
    }
    bool pulsing(int i) { return view->Buttons[i]->getNumberOfRunningActions() > 0; }
};

// ------------------------------------------------------------------ set-up

TEST_F(RoomTest, SetUpPlacesThePanelAndMovesTheBarsNextButton) {
    EXPECT_EQ(view->getScaleX(), 0.8f);
    EXPECT_EQ(view->SidePanel->getPosition(), Vec2(kPanelHomeX, 406));
    EXPECT_EQ(view->Setting_Panel->Next_Btn->getPositionX(), 1024 - 60 + 120 - 110);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100000);
    EXPECT_TRUE(view->KindPanelShown);
    EXPECT_TRUE(view->Tab->isVisible());
    EXPECT_FALSE(view->TabFlipped->isVisible());
    EXPECT_TRUE(view->TabFlipped->isFlippedX());
    // No two of the tab's and buttons' boxes overlap.
    std::vector<Sprite*> boxes = {view->Tab, view->Buttons[1], view->Buttons[2], view->Buttons[3], view->Buttons[4]};
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(boxes[a]->getBoundingBox().intersectsRect(boxes[b]->getBoundingBox())) << a << " " << b;
    for (int k = 1; k <= View::kKinds; ++k) EXPECT_TRUE(shows(view->RoomObjects[k], plat::format("Phase5_UseTool%d0.png", k)));
    until(0.55);
    EXPECT_EQ(plays("Lets decorate the room for baby.mp3").size(), 1u);
}

// ------------------------------------------------------------------ touches and busy times

TEST_F(RoomTest, TouchesAreTakenFromTwoSeconds) {
    until(1.9);
    tapButton(1);
    EXPECT_TRUE(plays("tap button.mp3").empty());
    EXPECT_TRUE(view->KindPanelShown);
    live();
    tapButton(1);
    EXPECT_EQ(plays("tap button.mp3").size(), 1u);
    EXPECT_FALSE(view->KindPanelShown);
    EXPECT_EQ(view->SelectedKind, 1);
}

TEST_F(RoomTest, EachAcceptedTapKeepsThePanelBusyForItsTime) {
    struct Case {
        const char* what;
        std::function<void()> before;  // brings the panel to the state
        std::function<void()> tap;
        double busy;
    };
    const std::vector<Case> cases = {
        {"a kind", [] {}, [this] { tapButton(2); }, 0.5},
        {"a variant", [this] { tapButton(2); seconds(0.8); }, [this] { tapButton(3); }, 0.5},
        {"tuck away", [] {}, [this] { tapTab(); }, 0.5},
        {"bring back", [this] { tapTab(); seconds(0.6); }, [this] { tapTab(); }, 0.5},
        {"back to the kinds", [this] { tapButton(2); seconds(0.8); }, [this] { tapTab(); },
         0.8},
    };
    live();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_FALSE(view->isPanelBusy());
        c.tap();
        const double tapped = now() - 1.0 / 60;  // the touch went down a frame ago
        frames(static_cast<int>((tapped + c.busy - 0.04 - now()) * 60));
        EXPECT_TRUE(view->isPanelBusy());
        // A tap while busy does nothing.
        const size_t sounds = plays("tap button.mp3").size();
        const int flag = view->MainFlag;
        tapButton(1);
        EXPECT_EQ(plays("tap button.mp3").size(), sounds);
        EXPECT_EQ(view->MainFlag, flag);
        seconds(0.07);
        EXPECT_FALSE(view->isPanelBusy());
        // Back to the kinds with the panel in, for the next case.
        seconds(0.8);
        if (!view->KindPanelShown || !view->Tab->isVisible()) tapTab();
        seconds(0.9);
        ASSERT_TRUE(view->KindPanelShown);
        ASSERT_TRUE(view->Tab->isVisible());
    }
}

// ------------------------------------------------------------------ the kind's line

TEST_F(RoomTest, AKindsLineIsRequestedOnlyWhenNoVoiceRequestIsWaiting) {
    live();
    tapButton(1);
    seconds(0.15);
    EXPECT_TRUE(plays(kKindLines[1]).empty());
    seconds(0.1);
    EXPECT_EQ(plays(kKindLines[1]).size(), 1u);
    seconds(0.3);
    tapTab();
    seconds(0.9);
    // A request still waiting on the scene: the kind says nothing.
    LevelScreen::PlayVocal(1.0f, kReminders[0]);
    tapButton(2);
    seconds(1.1);
    EXPECT_TRUE(plays(kKindLines[2]).empty());
    EXPECT_EQ(plays(kReminders[0]).size(), 1u);
    EXPECT_EQ(view->SelectedKind, 2);
    EXPECT_FALSE(view->KindPanelShown);
}

// ------------------------------------------------------------------ variants

TEST_F(RoomTest, AVariantGoesIntoTheRoomAnotherReplacesItAndTappedAgainItComesOut) {
    live();
    tapButton(1);
    seconds(0.8);
    for (int v = 1; v <= 4; ++v) EXPECT_TRUE(shows(view->Buttons[v], plat::format("Phase5_PanelTool1%d.png", v)));

    tapButton(2);
    frames(2);
    EXPECT_EQ(view->ChosenVariant[1], 2);
    EXPECT_TRUE(view->KindDone[1]);
    EXPECT_TRUE(shows(view->RoomObjects[1], "Phase5_UseTool12.png"));
    EXPECT_TRUE(pulsing(2));
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    seconds(0.6);

    tapButton(4);
    frames(2);
    EXPECT_EQ(view->ChosenVariant[1], 4);
    EXPECT_TRUE(shows(view->RoomObjects[1], "Phase5_UseTool14.png"));
    EXPECT_TRUE(pulsing(4));
    EXPECT_FALSE(pulsing(2));
    EXPECT_EQ(view->Buttons[2]->getScaleX(), 1.0f);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 2u);
    // The burst shows at the bed.
    const Vec2 bed = view->RoomObjects[1]->getPosition();
    EXPECT_EQ(view->Particles->particlePoint, bed);
    seconds(0.6);

    tapButton(4);
    frames(2);
    EXPECT_EQ(view->ChosenVariant[1], 0);
    EXPECT_TRUE(view->KindDone[1]);  // still counts as done
    EXPECT_TRUE(shows(view->RoomObjects[1], "Phase5_UseTool10.png"));
    for (int v = 1; v <= 4; ++v) {
        EXPECT_FALSE(pulsing(v)) << v;
        EXPECT_EQ(view->Buttons[v]->getScaleX(), 1.0f);
    }
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 2u);
}

TEST_F(RoomTest, ReturningToAKindWithAVariantShowsThatButtonPulsing) {
    live();
    choose(3, 2);
    tapTab();
    seconds(0.9);
    for (int v = 1; v <= 4; ++v) {
        EXPECT_TRUE(shows(view->Buttons[v], plat::format("Phase5_PanelTool%d.png", v)));
        EXPECT_FALSE(pulsing(v));
    }
    tapButton(3);
    seconds(0.8);
    EXPECT_TRUE(pulsing(2));
    for (int v : {1, 3, 4}) EXPECT_FALSE(pulsing(v));
    EXPECT_TRUE(shows(view->Buttons[2], "Phase5_PanelTool32.png"));
}

// ------------------------------------------------------------------ the panel

TEST_F(RoomTest, TheTabTucksThePanelAwayAndBringsItBack) {
    live();
    tapTab();
    seconds(0.45);
    EXPECT_FLOAT_EQ(view->SidePanel->getPositionX(), kPanelHomeX + 135);
    EXPECT_FALSE(view->Tab->isVisible());
    EXPECT_TRUE(view->TabFlipped->isVisible());
    EXPECT_TRUE(view->KindPanelShown);
    seconds(0.2);
    // The hidden tab's box is still the one tested.
    tapTab();
    EXPECT_TRUE(view->Tab->isVisible());
    EXPECT_FALSE(view->TabFlipped->isVisible());
    seconds(0.45);
    EXPECT_FLOAT_EQ(view->SidePanel->getPositionX(), kPanelHomeX);
    EXPECT_EQ(plays("tap button.mp3").size(), 2u);
}

TEST_F(RoomTest, BackToTheKindsWhileTheKindsSlideStillRunsBringsThePanelHome) {
    live();
    tapButton(2);
    seconds(0.55);
    ASSERT_FALSE(view->isPanelBusy());
    ASSERT_NE(view->SidePanel->getPositionX(), kPanelHomeX);  // still sliding back
    tapTab();
    EXPECT_TRUE(view->KindPanelShown);
    seconds(1.2);
    EXPECT_NEAR(view->SidePanel->getPositionX(), kPanelHomeX, 0.01);
    EXPECT_EQ(view->SidePanel->getNumberOfRunningActions(), 0u);
    for (int v = 1; v <= 4; ++v) EXPECT_TRUE(shows(view->Buttons[v], plat::format("Phase5_PanelTool%d.png", v)));
}

// ------------------------------------------------------------------ the end

TEST_F(RoomTest, TheRoomCompletesWithAPlaceLeftEmpty) {
    live();
    choose(1, 3);
    tapButton(3);  // the bed taken out again
    seconds(0.6);
    ASSERT_EQ(view->ChosenVariant[1], 0);
    choose(2, 1);
    choose(3, 4);
    tapTab();
    seconds(0.9);
    tapButton(4);
    seconds(0.8);
    plat::Trace::get().clearCaptured();
    // The last kind: the room is complete, and the reminders stop with it.
    touchAt(view->SidePanel, view->Buttons[2]->getPosition(), EventTouch::EventCode::BEGAN);
    const double last = now() - 1.0 / 60;
    EXPECT_EQ(view->Background->getTag(), View::kCompleteTag);
    EXPECT_EQ(view->Setting_Panel->getNumberOfRunningActions(), 0u);
    // The touch's end starts them again.
    touchAt(view->SidePanel, view->Buttons[2]->getPosition(), EventTouch::EventCode::ENDED);
    const double released = now() - 1.0 / 60;
    EXPECT_EQ(view->Setting_Panel->getNumberOfRunningActions(), 1u);
    frames(static_cast<int>((last + 0.55 - now()) * 60));
    EXPECT_FALSE(view->touchListener->isEnabled());
    auto burst = plays("PARTICLE.mp3");
    frames(static_cast<int>((last + 0.65 - now()) * 60));
    burst = plays("PARTICLE.mp3");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_NEAR(burst[0].t() - last, 0.6, 0.04);
    frames(static_cast<int>((last + 1.55 - now()) * 60));
    EXPECT_TRUE(view->touchListener->isEnabled());
    frames(static_cast<int>((last + 2.45 - now()) * 60));
    EXPECT_EQ(view->Popup, nullptr);
    frames(6);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(view->Popup->getLocalZOrder(), 50000);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100);
    EXPECT_NEAR(plays("Well done.mp3").at(0).t() - last, 2.5, 0.04);
    // The popup comes once; the reminder the last touch's end started comes
    // 30 s after it, over the popup.
    frames(static_cast<int>((released + 29.95 - now()) * 60));
    EXPECT_EQ(countOf(kReminders), 0u);
    seconds(0.1);
    EXPECT_EQ(countOf(kReminders), 1u);
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
    EXPECT_EQ(plays("PARTICLE.mp3").size(), 1u);
}

// ------------------------------------------------------------------ reminders

TEST_F(RoomTest, AReminderComesThirtySecondsAfterTheLastTouchEnds) {
    until(29.9);
    EXPECT_EQ(countOf(kReminders), 0u);
    until(30.1);
    EXPECT_EQ(countOf(kReminders), 1u);
    // Held down: no reminder; released: the next 30 s after the release.
    down(Vec2(500, 600));
    seconds(40);
    EXPECT_EQ(countOf(kReminders), 1u);
    up(Vec2(500, 600));
    const double released = now();
    seconds(29.9);
    EXPECT_EQ(countOf(kReminders), 1u);
    seconds(0.2);
    EXPECT_EQ(countOf(kReminders), 2u);
    // The reminder is the voice now playing.
    std::vector<shelltest::Event> all;
    for (const auto& f : kReminders)
        for (auto& e : plays(f)) all.push_back(e);
    double latest = 0;
    for (auto& e : all) latest = std::max(latest, e.t());
    EXPECT_NEAR(latest - released, 30.0, 0.05);
}

// ------------------------------------------------------------------ back key

TEST_F(RoomTest, NoListenerTakesTheBackKeyInTheFirstSecondThenTheBarLeaves) {
    until(0.5);
    back();
    seconds(0.3);
    EXPECT_TRUE(events("scene").empty());
    // Between 1 s and 2 s the bar's listener, blind to the latch, leaves for
    // the level screen.
    until(1.5);
    EXPECT_TRUE(isShare);
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(RoomTest, TheScenesBackKeyWaitsForTheLatchThenRaisesItAndLeaves) {
    // The scene's own listener alone.
    view->Setting_Panel->DisableKeyBack();
    until(1.5);
    back();
    seconds(0.3);
    EXPECT_TRUE(events("scene").empty());
    EXPECT_TRUE(events("sound", "op", "stopAll").empty());
    until(2.05);
    ASSERT_FALSE(isShare);
    back();
    EXPECT_TRUE(isShare);
    EXPECT_FALSE(view->touchListener->isEnabled());
    EXPECT_FALSE(events("sound", "op", "stopAll").empty());
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

}  // namespace

// ------------------------------------------------------------------ missing files

TEST_F(ShellTest, TheBabyRoomRunsWithoutItsFiles) {
    auto* view = showWithoutFiles<Phase5_RoomPreparation>();
    ASSERT_NE(view, nullptr);
    seconds(2.1);
    // The panel and its buttons are empty sprites that no tap can hit.
    for (float y : {576.0f, 453.0f, 332.0f, 211.0f}) tap(966.4f, y);
    tap(878.4f, 231);
    seconds(1.0);
    EXPECT_EQ(runningName(), "Phase5_RoomPreparation");
    EXPECT_TRUE(view->KindPanelShown);
    EXPECT_FALSE(view->isPanelBusy());
    isShare = false;
}
