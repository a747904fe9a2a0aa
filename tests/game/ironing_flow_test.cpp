// The ironing and packing scene: when touches and the iron are live, one
// check point per move and the 46th finishing a cloth, the iron sound's
// pause, letting go in the middle of a cloth, the iron's top limit, the hints,
// the packing drops (own silhouette only, a miss flies home, a thing caught
// on its way home still ends there), the single bag
// check after quick placements, the end of the level, the back key and the
// idle reminders.
//
// Points are written in the play layer's space, as the scene writes them;
// the fixture turns them into window touches through both squeezes.
#include <algorithm>
#include <string>
#include <vector>

#include "Encodings.h"
#include "HintAnimation.h"
#include "Phase3_IornView.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = Phase3_IornView;

const Vec2 kParked(100000, 100000);
// The eraser irons this far left of and below the finger.
const Vec2 kEraserOffset(-50, -95);
const char* kOpening = "Oh I am so excited, can you help me in packing the bag for baby.mp3";
const std::vector<std::string> kIdleLines = {
    "Hey, where are you, lets pack up the bag.mp3", "Hey, I am waiting for packing.mp3",
    "There are more things left to arrange in the bag, where are you_.mp3"};
const std::vector<std::string> kPrompts = {"Put the things inside the bag.mp3",
                                           "Arrange the things properly in the bag.mp3"};

class IroningTest : public leveltest::LevelTest<View> {
protected:
    IroningTest() { keepSetUpTrace = true; }
    void SetUp() override {
        LevelTest::SetUp();
        startClock();
    }
    void beforeScene() override { RunningPhase = 4; }
    // Points are the play layer's.
    Node* touchSpace() override { return view->PlayLayer; }

    // The scene's clock: its opening line plays 0.1 s after it starts.
    void startClock() {
        const double made = now();
        while (plays(kOpening).empty() && now() - made < 1.0) frames(1);
        ASSERT_EQ(plays(kOpening).size(), 1u);
        start = plays(kOpening)[0].t() - 0.1;
    }

    // The finger point that puts the eraser's centre on `p`.
    static Vec2 fingerFor(const Vec2& p) { return p - kEraserOffset; }

    // Waits for the first cloth and takes the iron from its stand.
    void takeIron() {
        until(5.3);
        down(view->TrayIron->getPosition());
        ASSERT_EQ(view->ironState(), View::kIronInHand);
    }
    // Irons `count` check points, one move each, in the order they are tested.
    void ironPoints(size_t count) {
        for (size_t i = 0; i < count && !view->DummyPoint.empty(); ++i) move(fingerFor(view->DummyPoint.front()));
    }
    // Irons the three clothes and waits for the bag.
    void ironAllClothes() {
        for (int cloth = 0; cloth < View::kClothCount; ++cloth) {
            if (cloth == 0)
                takeIron();
            else
                down(view->TrayIron->getPosition());
            ironPoints(46);
            lastClothAt = now();
            up(Vec2(500, 300));
            seconds(2.1);
        }
        ASSERT_EQ(view->packedCount(), 0);
    }
    // Packing without the ironing: the bag as the third cloth leaves it.
    void openBag() {
        until(2.6);
        view->ZoomViewStart();
        frames(1);
    }

    // A drag of thing i (0 to 2) from its place to where it covers `target`.
    void dragThing(int i, const Vec2& target) {
        down(view->ObjectHomes[i]);
        move(target - Vec2(0, 80));
    }

    // Opacity of the ironing texture at a play-layer point (the texture
    // covers the window, its first row at the top).
    int alphaAt(const Vec2& p) {
        Texture2D* tex = view->IroningTexture->getTexture();
        const int w = static_cast<int>(tex->getPixelsWide());
        const int h = static_cast<int>(tex->getPixelsHigh());
        const uint32_t v = tex->pixels()[static_cast<size_t>(h - 1 - static_cast<int>(p.y)) * w + static_cast<int>(p.x)];
        return static_cast<int>(v >> 24);
    }

    std::string pictureOf(Sprite* s) { return s->getTexture() ? s->getTexture()->getPath() : ""; }

    double lastClothAt = 0;  // when ironAllClothes finished the third cloth
};

// ------------------------------------------------------------------ set-up

TEST_F(IroningTest, SetUpSqueezesThePlayLayerInsideTheSqueezedSceneLayer) {
    EXPECT_EQ(view->getScaleX(), 0.8f);
    EXPECT_EQ(view->PlayLayer->getScaleX(), 0.8f);
    EXPECT_EQ(view->PlayLayer->getAnchorPoint(), Vec2(0.5f, 1.0f));
    // A play-layer x shows on the window at 512 + 0.64 (x - 512).
    EXPECT_NEAR(window(Vec2(1024, 245)).x, 512 + 0.64f * 512, 0.01f);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100000);
    EXPECT_EQ(view->Setting_Panel->getTag(), SettingPanel::kTag);
    EXPECT_EQ(view->Eraser->getParent(), view);
    EXPECT_EQ(view->Eraser->getScaleX(), 0.95f);
    EXPECT_EQ(view->ironState(), View::kIronUnset);
    EXPECT_EQ(view->packedCount(), View::kIroningPhase);
    EXPECT_FALSE(view->Bag->isVisible());
    for (int i = 0; i < View::kThingCount; ++i) {
        EXPECT_FALSE(view->PanelObjects[i]->isVisible());
        EXPECT_FALSE(view->Silhouettes[i]->isVisible());
    }
    // No two things on the left overlap, so a tap can only pick one.
    for (int i = 0; i < View::kThingCount; ++i)
        for (int j = i + 1; j < View::kThingCount; ++j)
            EXPECT_FALSE(view->PanelObjects[i]->getBoundingBox().intersectsRect(view->PanelObjects[j]->getBoundingBox()))
                << i << " " << j;
    EXPECT_EQ(View::ClothCheckPoints().size(), 60u);
}

// ------------------------------------------------------------------ timeline

TEST_F(IroningTest, TouchesFrom2Point5SecondsAndTheIronOnlyOnceTheFirstClothIsReady) {
    // Before 2.5 s no touch reaches the scene: the bar's idle loop runs on.
    until(2.4);
    down(view->TrayIron->getPosition());
    EXPECT_EQ(view->Setting_Panel->getNumberOfRunningActions(), 1u);
    up(view->TrayIron->getPosition());
    // From 2.5 s the touch is taken, but the iron is not ready before 5.24 s.
    until(3.0);
    down(view->TrayIron->getPosition());
    EXPECT_EQ(view->Setting_Panel->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view->ironState(), View::kIronUnset);
    EXPECT_EQ(view->Iron->getPosition(), kParked);
    up(view->TrayIron->getPosition());
    EXPECT_EQ(count("common pick.mp3"), 0u);

    until(5.2);
    EXPECT_EQ(view->ironState(), View::kIronUnset);
    until(5.25);
    EXPECT_EQ(view->ironState(), View::kIronReady);
    EXPECT_EQ(view->DummyPoint.size(), 60u);
    const Vec2 stand = view->TrayIron->getPosition() + Vec2(30, 20);
    down(stand);
    EXPECT_EQ(view->ironState(), View::kIronInHand);
    EXPECT_LT(view->Iron->getPosition().distance(stand), 0.01f);
    EXPECT_FALSE(view->TrayIron->isVisible());
    EXPECT_EQ(count("common pick.mp3"), 1u);
}

TEST_F(ShellTest, TakingTheIronStopsTheOpeningLine) {
    // An opening line still playing when the first cloth is ready.
    FileUtils::getInstance()->createDirectory(folder + "/long");
    const std::vector<uint8_t> wav = encodings::pcm8WavOf(std::vector<uint8_t>(8000, 128), 1000);
    FileUtils::getInstance()->writeStringToFile(std::string(wav.begin(), wav.end()), folder + "/long/" + kOpening);
    FileUtils::getInstance()->setSearchPaths({folder + "/long", shelltest::assetFolder()});
    auto* view = showScene<View>();
    ASSERT_NE(view, nullptr);
    seconds(5.5);
    auto opening = plays(kOpening);
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_TRUE(events("sound", "op", "stop").empty());
    touchAt(view->PlayLayer, view->TrayIron->getPosition(), EventTouch::EventCode::BEGAN);
    ASSERT_EQ(view->ironState(), View::kIronInHand);
    auto stops = events("sound", "op", "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["id"], opening[0]["id"]);
    touchAt(view->PlayLayer, view->TrayIron->getPosition(), EventTouch::EventCode::ENDED);
}

TEST_F(IroningTest, VoiceLinesOfTheIroningTimeline) {
    until(13.0);
    auto opening = plays(kOpening);
    ASSERT_EQ(opening.size(), 1u);
    auto iron = plays("Iron the clothes.mp3");
    ASSERT_EQ(iron.size(), 1u);
    EXPECT_NEAR(iron[0].t() - opening[0].t(), 12.14, 0.02);
    EXPECT_FALSE(isShare);
}

// ------------------------------------------------------------------ ironing

TEST_F(IroningTest, OneCheckPointAMoveAndThe46thFinishesTheCloth) {
    takeIron();
    // Several points lie under the eraser here; only the first in list order
    // goes, and the same spot takes the next one on the next move.
    const std::vector<Vec2>& all = View::ClothCheckPoints();
    const Vec2 spot = fingerFor(Vec2(290, 225));
    move(spot);
    ASSERT_EQ(view->DummyPoint.size(), 59u);
    EXPECT_EQ(view->DummyPoint.front(), all[0]);
    EXPECT_EQ(std::count(view->DummyPoint.begin(), view->DummyPoint.end(), all[1]), 0);
    EXPECT_EQ(std::count(view->DummyPoint.begin(), view->DummyPoint.end(), all[2]), 1);
    move(spot);
    EXPECT_EQ(view->DummyPoint.size(), 58u);
    EXPECT_EQ(std::count(view->DummyPoint.begin(), view->DummyPoint.end(), all[2]), 0);
    // The eraser cleared the wrinkled copy where it was drawn.
    EXPECT_EQ(alphaAt(spot + kEraserOffset), 0);
    EXPECT_EQ(alphaAt(Vec2(700, 460)), 255);

    // 45 points ironed: the cloth is still in play.
    ironPoints(43);
    ASSERT_EQ(view->DummyPoint.size(), 15u);
    EXPECT_EQ(view->ironState(), View::kIronInHand);
    const double finishedAt = now();
    ironPoints(1);
    EXPECT_TRUE(view->DummyPoint.empty());
    EXPECT_EQ(view->ironState(), View::kIronClothDone);
    EXPECT_EQ(view->clothesIroned(), 1);
    EXPECT_EQ(view->Eraser->getPosition(), kParked);
    EXPECT_EQ(alphaAt(Vec2(700, 460)), 0);  // the whole ironed picture shows
    // Further moves of the finger iron nothing.
    move(fingerFor(Vec2(500, 300)));
    EXPECT_EQ(view->ironState(), View::kIronClothDone);

    seconds(0.35);
    auto burst = plays("PARTICLE 1.mp3");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_NEAR(burst[0].t() - finishedAt, 0.1, 0.04);
    EXPECT_EQ(view->Iron->getPosition(), kParked);
    EXPECT_TRUE(view->TrayIron->isVisible());
    // Between two clothes the stand is back but the iron cannot be taken.
    up(fingerFor(Vec2(500, 300)));
    down(view->TrayIron->getPosition());
    EXPECT_EQ(view->ironState(), View::kIronClothDone);
    up(view->TrayIron->getPosition());

    until(finishedAt - start + 2.05);
    EXPECT_EQ(view->ironState(), View::kIronReady);
    EXPECT_EQ(view->DummyPoint.size(), 60u);
    EXPECT_EQ(pictureOf(view->Cloth).find("Phase3_Cloth21.png") != std::string::npos, true) << pictureOf(view->Cloth);
    EXPECT_EQ(alphaAt(Vec2(700, 460)), 255);  // the next wrinkled copy
}

TEST_F(IroningTest, TheIronSoundPausesOneAndAHalfSeconds) {
    takeIron();
    ironPoints(10);
    auto first = plays("iron.mp3");
    ASSERT_EQ(first.size(), 1u);
    struct Step {
        double after;  // seconds after the first sound
        size_t plays;  // sounds heard once a point is ironed then
    } steps[] = {{0.5, 1}, {1.4, 1}, {1.55, 2}, {2.0, 2}};
    for (const Step& s : steps) {
        while (now() - first[0].t() < s.after) frames(1);
        ironPoints(1);
        EXPECT_EQ(count("iron.mp3"), s.plays) << s.after;
    }
}

TEST_F(IroningTest, LettingGoKeepsWhatWasIronedAndTakingAgainGoesOn) {
    takeIron();
    // The two-way hint shows on the first take and goes at the first point.
    EXPECT_LT(view->Hint->hand->getPosition().distance(Vec2(336, 262)), 1.0f);
    ironPoints(1);
    EXPECT_GT(view->Hint->hand->getPosition().x, 9999);
    ironPoints(9);
    const Vec2 ironed = view->Eraser->getPosition();
    up(Vec2(600, 400));
    EXPECT_EQ(view->ironState(), View::kIronReady);
    EXPECT_EQ(view->DummyPoint.size(), 50u);
    EXPECT_EQ(view->Eraser->getPosition(), kParked);
    seconds(0.1);
    EXPECT_FALSE(view->TrayIron->isVisible());
    seconds(0.25);
    EXPECT_EQ(view->Iron->getPosition(), kParked);
    EXPECT_TRUE(view->TrayIron->isVisible());
    EXPECT_GT(view->TrayIron->getNumberOfRunningActions(), 0u);  // pulsing again
    EXPECT_EQ(alphaAt(ironed), 0);

    // The touch end is logged at its play-layer point.
    EXPECT_EQ(events("log", "text", "Vec2(POSX*600,POSY*400)").size(), 1u);

    // Taken again: the same cloth goes on, and no second two-way hint.
    down(view->TrayIron->getPosition());
    ASSERT_EQ(view->ironState(), View::kIronInHand);
    EXPECT_GT(view->Hint->hand->getPosition().x, 9999);
    ironPoints(1);
    EXPECT_EQ(view->DummyPoint.size(), 49u);
}

TEST_F(IroningTest, TheIronGoesNoHigherThan608) {
    takeIron();
    struct Case {
        Vec2 finger;
        Vec2 iron, eraser;
    } cases[] = {
        {{400, 500}, {400, 500}, {350, 405}},
        {{400, 608}, {400, 608}, {350, 513}},
        {{420, 700}, {420, 608}, {370, 513}},
    };
    for (const Case& c : cases) {
        move(c.finger);
        EXPECT_LT(view->Iron->getPosition().distance(c.iron), 0.01f) << c.finger.y;
        EXPECT_LT(view->Eraser->getPosition().distance(c.eraser), 0.01f) << c.finger.y;
    }
}

// ------------------------------------------------------------------ packing

TEST_F(IroningTest, ThreeClothesOpenTheBagWithItsVoiceLine) {
    ironAllClothes();
    EXPECT_EQ(view->ironState(), View::kPackReady);
    EXPECT_FALSE(view->Cloth->isVisible());
    EXPECT_TRUE(view->Bag->isVisible());
    EXPECT_NE(view->Iron->getPosition(), kParked);  // the third flight goes 500 further
    seconds(1.0);
    auto line = plays("Lets arrange the bag for baby.mp3");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].t() - lastClothAt, 3.0, 0.02);
    // The stand is gone for good.
    EXPECT_FALSE(view->TrayIron->isVisible());
    down(view->TrayIron->getPosition());
    EXPECT_EQ(view->ironState(), View::kPackReady);
    EXPECT_EQ(count("common pick.mp3"), 3u);
}

TEST_F(IroningTest, OnlyAThingsOwnSilhouettePlacesItAndAMissFliesHome) {
    openBag();
    for (int i = 0; i < View::kThingCount; ++i) {
        SCOPED_TRACE(i);
        for (int j = 0; j < View::kThingCount; ++j) {
            if (j == i) continue;
            dragThing(i, view->Silhouettes[j]->getPosition());
            EXPECT_EQ(view->ironState(), View::kPackDragging);
            EXPECT_EQ(view->PanelObjects[i]->getLocalZOrder(), 250);
            up(view->Silhouettes[j]->getPosition() - Vec2(0, 80));
            EXPECT_EQ(view->ironState(), View::kPackReady);
            EXPECT_EQ(view->PanelObjects[i]->getLocalZOrder(), 220);
            seconds(0.32);
            EXPECT_EQ(view->PanelObjects[i]->getPosition(), view->ObjectHomes[i]);
        }
        EXPECT_EQ(view->packedCount(), i);
        const size_t bursts = count("PARTICLE 1.mp3");
        dragThing(i, view->Silhouettes[i]->getPosition());
        // Placed while the finger is still down.
        EXPECT_EQ(view->packedCount(), i + 1);
        EXPECT_EQ(view->ironState(), View::kPackReady);
        EXPECT_EQ(view->PanelObjects[i]->getPosition(), kParked);
        EXPECT_NE(pictureOf(view->Silhouettes[i]).find("Phase3_Object" + std::to_string(i + 1) + ".png"),
                  std::string::npos);
        up(Vec2(100, 100));
        seconds(0.1);
        EXPECT_EQ(count("PARTICLE 1.mp3"), bursts + 1);
        EXPECT_EQ(count("common put.mp3"), static_cast<size_t>(i + 1));
        // A placed thing cannot be picked again.
        down(view->ObjectHomes[i]);
        EXPECT_EQ(view->ironState(), View::kPackReady);
        up(view->ObjectHomes[i]);
    }
}

TEST_F(IroningTest, AThingTakenAgainOnItsWayHomeStillEndsAtHome) {
    openBag();
    const Vec2 away = view->ObjectHomes[0] + Vec2(300, -200);
    down(view->ObjectHomes[0]);
    move(away);
    up(away);
    frames(6);  // a third of the way home
    const Vec2 caught = view->PanelObjects[0]->getPosition();
    down(caught);
    ASSERT_EQ(view->ironState(), View::kPackDragging);
    up(caught);
    seconds(0.5);
    EXPECT_LT(view->PanelObjects[0]->getPosition().distance(view->ObjectHomes[0]), 0.01f);
}

TEST_F(IroningTest, TwoPlacementsWithinTwoSecondsGiveOneBagCheck) {
    // Whatever the random prompt is, one check runs, 2.0 s after the second
    // placement, and its line comes 1.0 s after that.
    size_t spoken = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        setRandomSeed(seed);
        View* fresh = nullptr;
        {
            Scene* scene = View::createScene();
            fresh = dynamic_cast<View*>(scene->getChildren()[0]);
            plat::Trace::get().clearCaptured();
            show(scene);
        }
        view = fresh;
        startClock();
        openBag();
        plat::Trace::get().clearCaptured();
        dragThing(0, view->Silhouettes[0]->getPosition());
        up(Vec2(100, 100));
        seconds(1.0);
        dragThing(1, view->Silhouettes[1]->getPosition());
        const double second = now();  // when the second thing was placed
        up(Vec2(100, 100));
        seconds(3.5);
        auto prompts = playsOf(kPrompts);
        ASSERT_LE(prompts.size(), 1u);
        if (!prompts.empty()) {
            EXPECT_NEAR(prompts[0].t() - second, 3.0, 0.05);
        }
        spoken += prompts.size();
    }
    EXPECT_GT(spoken, 0u);
}

TEST_F(IroningTest, TheLastBagCheckClosesTheBagAndThePopupComesOnce) {
    openBag();
    double last = 0;  // when the last thing was placed
    for (int i = 0; i < View::kThingCount; ++i) {
        dragThing(i, view->Silhouettes[i]->getPosition());
        last = now();
        up(Vec2(100, 100));
        seconds(0.5);
    }
    until(last - start + 1.9);
    EXPECT_TRUE(view->Silhouettes[0]->isVisible());
    until(last - start + 2.1);
    for (Sprite* s : view->Silhouettes) EXPECT_FALSE(s->isVisible());
    EXPECT_NE(pictureOf(view->Bag).find("Phase3_Boxclose.png"), std::string::npos);
    auto phase = plays("PARTICLE.mp3");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_NEAR(phase[0].t() - last, 2.0, 0.05);
    EXPECT_EQ(view->Setting_Panel->getNumberOfRunningActions(), 0u);  // the reminders end
    seconds(1.0);
    auto done = plays("Well done you did it.mp3");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0].t() - last, 3.0, 0.05);
    EXPECT_EQ(view->Popup, nullptr);
    until(last - start + 6.1);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(view->Popup->getLocalZOrder(), 500000);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100);
    auto shown = plays("Well done.mp3");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].t() - last, 6.0, 0.05);
    seconds(10);
    EXPECT_EQ(count("Well done.mp3"), 1u);
    EXPECT_EQ(count("PARTICLE.mp3"), 1u);
    EXPECT_TRUE(playsOf(kPrompts).empty());
}

TEST_F(IroningTest, ThingsDoNothingWhileIroning) {
    takeIron();
    up(view->TrayIron->getPosition());
    for (int i = 0; i < View::kThingCount; ++i) {
        down(view->ObjectHomes[i]);
        move(view->Silhouettes[i]->getPosition() - Vec2(0, 80));
        EXPECT_EQ(view->PanelObjects[i]->getPosition(), view->ObjectHomes[i]);
        up(view->ObjectHomes[i]);
    }
    EXPECT_EQ(view->packedCount(), View::kIroningPhase);
}

// ------------------------------------------------------------------ back key, idle

TEST_F(IroningTest, BackKeyFollowsTheLatchForTheScenesListenerOnly) {
    struct Case {
        double at;
        bool leaves;          // some listener asks for the level screen
        bool sceneTakesIt;    // the scene's own listener acts (and switches off)
    } cases[] = {{0.5, false, false}, {1.5, true, false}, {2.2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Scene* scene = View::createScene();
        view = dynamic_cast<View*>(scene->getChildren()[0]);
        view->retain();  // looked at after the scene is gone
        plat::Trace::get().clearCaptured();
        show(scene);
        startClock();
        plat::Trace::get().clearCaptured();
        until(c.at);
        back();
        auto scenes = events("scene");
        EXPECT_EQ(scenes.size(), c.leaves ? 1u : 0u);
        EXPECT_EQ(view->keyListener->isEnabled(), c.at > 1.0 && !c.sceneTakesIt);
        if (c.sceneTakesIt) {
            EXPECT_TRUE(isShare);
            EXPECT_FALSE(view->touchListener->isEnabled());
            back();  // a second press during the change does nothing more
            // The start lock's end (2.5 s) does not switch touches on again.
            until(2.7);
            EXPECT_FALSE(view->touchListener->isEnabled());
            seconds(1.2);
            EXPECT_EQ(events("scene", "name", "LevelScreen").size(), 1u);
        }
        seconds(1.2);
        EXPECT_EQ(runningName(), c.leaves ? "LevelScreen" : "Phase3_IornView");
        view->release();
    }
}

TEST_F(IroningTest, IdleRemindersComeThirtySecondsAfterTheLastTouchEnd) {
    until(30.0 + 1.0 / 60);
    auto first = playsOf(kIdleLines);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].t() - start, 30.0, 0.03);
    // A finger held down keeps the reminders quiet; its end starts the count.
    down(Vec2(500, 600));
    seconds(40);
    EXPECT_EQ(playsOf(kIdleLines).size(), 1u);
    up(Vec2(500, 600));
    const double released = now();
    seconds(29.9);
    EXPECT_EQ(playsOf(kIdleLines).size(), 1u);
    seconds(0.2);
    auto second = playsOf(kIdleLines);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[1].t() - released, 30.0, 0.05);
}

TEST_F(ShellTest, WithoutItsFilesTheIroningSceneStillRunsAndTakesTouches) {
    auto* view = showWithoutFiles<View>();
    ASSERT_NE(view, nullptr);
    seconds(6.0);
    // With no pictures every box is empty: nothing can be taken, nothing breaks.
    for (int i = 0; i < 5; ++i) tap(300 + 100 * static_cast<float>(i), 300);
    view->ZoomViewStart();
    for (int i = 0; i < 5; ++i) tap(300 + 100 * static_cast<float>(i), 450);
    seconds(1.0);
    EXPECT_EQ(runningName(), "Phase3_IornView");
}

}  // namespace
