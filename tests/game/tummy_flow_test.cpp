// The tummy-care scene: the start locks, the order of the care items and
// their drag rules, the book's panel, the painting popup's controls, the
// close with its picture on the tummy, the end of the level, and the back
// key and the navigation bar around the popup.
//
// Points are written in the scene layer's own (unmirrored) space, as the
// scene writes them; the fixture turns them into window touches.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CCSkeletonSprite.h"
#include "CCSpriteFloodFill.h"
#include "HintAnimation.h"
#include "Phase2_TummyPainting.h"
#include "SettingPanel.h"
#include "KitHelpers.h"
#include "LevelFixture.h"
#include "TummyPaintPopup.h"
#include "WellDonePopup.h"

using namespace plat;

namespace {

using View = Phase2_TummyPainting;
using shelltest::ShellTest;

const Vec2 kParked(100000, 100000);
const Vec2 kMouth(324, 500);
const Vec2 kTummy(395, 308);
const Vec2 kNowhere(600, 620);
// Inside two areas of design 1, in the canvas's own space: the upper half of
// its core and a sector of its ring.
const Vec2 kCoreCell(230, 330);
const Vec2 kRingCell(150, 480);

class TummyTest : public leveltest::LevelTest<View> {
protected:
    void beforeScene() override { RunningPhase = 5; }

    // A node's centre as a point of the scene layer.
    Vec2 centreOf(Node* node) {
        return view->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
    }
    // Drags from `from` to `to` in a few moves and lets go there.
    void dragFromTo(const Vec2& from, const Vec2& to) {
        down(from);
        for (int i = 1; i <= 4; ++i) move(from + (to - from) * (i / 4.0f));
        up(to);
    }

    // Waits until touches are live (4.5 s after the start).
    void live() { frames(static_cast<int>((start + 4.6 - now()) * 60)); }

    bool arrowNear(const Vec2& p) { return view->Hint->arrowHand->getPosition().distance(p) <= 15.5f; }
    size_t transitions() { return events("scene", "name", "TransitionRoundFade").size(); }

    // The book opened (the steps before it done), its panel slid in.
    void openPanel() {
        live();
        view->setStep(View::Step::Designs);
        tapNode(view->Book);
        seconds(1.5);
        ASSERT_TRUE(view->panelOpen());
    }
    // Design `d` (on page 1) chosen and the popup fully open.
    void openPopup(int d = 1) {
        openPanel();
        tapNode(view->DesignButtons[d]);
        seconds(0.8);
        ASSERT_TRUE(view->PaintPopup->isFullyOpen());
        ASSERT_NE(view->PaintPopup->Canvas, nullptr);
        seconds(0.5);  // past the 1 s touch lock of the choice
    }
    // A tap on a cell of the canvas.
    void tapCell(const Vec2& cell) {
        CCSpriteFloodFill* canvas = view->PaintPopup->Canvas;
        tapAt(view->convertToNodeSpace(canvas->convertToWorldSpace(cell)));
    }
    Color4B cell(const Vec2& c) {
        return view->PaintPopup->Canvas->getCanvas().cell(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    void closeAndFinish() {
        tapNode(view->PaintPopup->CloseButton);
        seconds(4.0);
    }
    // The box of a slot's picture in the mother's own space (empty when the
    // slot or its picture is missing).
    Rect slotBox(const std::string& name) {
        spine::Slot* slot = view->Mom->findSlot(name);
        if (!slot || !slot->getAttachment() || slot->getAttachment()->getType() != spine::AttachmentType::Region)
            return Rect();
        float quad[8];
        static_cast<spine::RegionAttachment*>(slot->getAttachment())->computeWorldVertices(slot->getBone(), quad);
        const float left = std::min({quad[0], quad[2], quad[4], quad[6]});
        const float bottom = std::min({quad[1], quad[3], quad[5], quad[7]});
        return Rect(left, bottom, std::max({quad[0], quad[2], quad[4], quad[6]}) - left,
                    std::max({quad[1], quad[3], quad[5], quad[7]}) - bottom);
    }

};

// ------------------------------------------------------------------ set-up and locks

TEST_F(TummyTest, SetUpMirrorsTheLayerAndParksThePanelAndThePopup) {
    EXPECT_EQ(view->getScaleX(), -0.8f);
    EXPECT_EQ(view->Setting_Panel->getScaleX(), -1.0f);
    EXPECT_EQ(view->Setting_Panel->Level_Btn->getPosition(), Vec2(1024 - 1080, 768 - 60));
    EXPECT_EQ(view->Setting_Panel->Next_Btn->getPosition(), Vec2(1024 - 60 + 120 - 120, 768 - 60));
    EXPECT_EQ(view->SidePanel->getPositionX(), -620.0f);
    EXPECT_EQ(view->PaintPopup->getScaleX(), TummyPaintPopup::kClosedScale);
    EXPECT_FALSE(view->PaintPopup->isVisible());
    for (int b = 4; b <= View::kBowlCount; ++b) EXPECT_EQ(view->Bowls[b]->getPosition(), kParked);
    frames(1);
    EXPECT_TRUE(arrowNear(Vec2(832, 146)));
    EXPECT_FALSE(TummyPopup);
    EXPECT_TRUE(isShare);
    seconds(2.1);
    EXPECT_FALSE(isShare);
}

TEST_F(TummyTest, TouchesAreIgnoredForFourAndAHalfSecondsAndTheBackKeyForOne) {
    seconds(0.5);
    back();
    frames(2);
    EXPECT_EQ(transitions(), 0u) << "back key within the first second";
    seconds(3.4);
    tapNode(view->Pills);
    EXPECT_EQ(view->held, View::Held::Nothing) << "touch within the first 4.5 s";
    EXPECT_EQ(count("Other button.mp3"), 0u);
    live();
    down(centreOf(view->Pills));
    EXPECT_EQ(view->held, View::Held::Medicine);
    up(centreOf(view->Pills));
    back();
    frames(2);
    EXPECT_EQ(transitions(), 1u);
}

// The reminder to give the medicine comes 13 s after the start only while
// the medicine is still to be given (parameter: given before then).
class ReminderTest : public TummyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReminderTest, TheMedicineReminderComesOnlyWhileTheMedicineIsStillToBeGiven) {
    const bool given = GetParam();
    if (given) {
        live();
        dragFromTo(centreOf(view->Pills), kMouth - Vec2(0, 60));
        ASSERT_EQ(view->step(), View::Step::Fruit);
    }
    frames(static_cast<int>((start + 12.9 - now()) * 60));
    EXPECT_EQ(count("Give me medicine.mp3"), 0u);
    seconds(0.2);
    EXPECT_EQ(count("Give me medicine.mp3"), given ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(MedicineGiven, ReminderTest, ::testing::Bool());

// ------------------------------------------------------------------ care items

TEST_F(TummyTest, AnItemTouchedBeforeItsStepDoesNothing) {
    live();
    struct Case {
        const char* name;
        Sprite* item;
    };
    const Case cases[] = {{"headphones", view->Headphones}, {"book", view->Book}, {"bowl 1", view->Bowls[1]},
                          {"bowl 3", view->Bowls[3]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        down(centreOf(c.item));
        EXPECT_EQ(view->held, View::Held::Nothing);
        up(centreOf(c.item));
    }
    EXPECT_FALSE(view->SidePanel->getNumberOfRunningActions());
    // The pills once given.
    view->setStep(View::Step::Fruit);
    down(centreOf(view->Pills));
    EXPECT_EQ(view->held, View::Held::Nothing);
    up(centreOf(view->Pills));
    EXPECT_EQ(count("Other button.mp3"), 0u);
}

struct DragCase {
    const char* name;
    View::Held held;
    float lift;  // raw units between the finger and the picture
    Vec2 target;
    Vec2 arrowBack;
};

std::string dragName(const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; }
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragTest : public TummyTest, public ::testing::WithParamInterface<DragCase> {
protected:
    // Opens the step of the case and returns where its item is picked.
    Vec2 openStep(View::Held held) {
        switch (held) {
            case View::Held::Medicine: return centreOf(view->Pills);
            case View::Held::Bowl:
                view->setStep(View::Step::Fruit);
                return centreOf(view->Bowls[2]);
            default:
                view->setStep(View::Step::Music);
                return centreOf(view->Headphones);
        }
    }
};

TEST_P(DragTest, ThePictureFloatsAboveTheFingerAndAMissReturnsTheItemAndItsHint) {
    const DragCase c = GetParam();
    live();
    const Vec2 from = openStep(c.held);
    down(from);
    ASSERT_EQ(view->held, c.held);
    move(kNowhere);
    EXPECT_EQ(view->DragImage->getPosition(), kNowhere + Vec2(0, c.lift));
    EXPECT_FALSE(view->Setting_Panel->isVisible()) << "the bar hides while an item is dragged";
    up(kNowhere);
    EXPECT_TRUE(view->Setting_Panel->isVisible());
    EXPECT_EQ(view->held, View::Held::Nothing);
    EXPECT_EQ(view->DragImage->getPosition(), kParked);
    EXPECT_TRUE(arrowNear(c.arrowBack));
    if (c.held == View::Held::Bowl) {
        EXPECT_TRUE(view->Bowls[2]->isVisible());
    }
    if (c.held == View::Held::Headphones) {
        EXPECT_TRUE(view->Headphones->isVisible());
        EXPECT_EQ(view->HeadphoneShadow->getScaleX(), 1.0f);
    }
    EXPECT_EQ(count("PARTICLE 1.mp3"), 0u);

    // The target test is the picture's box against the target point: the
    // finger stops `lift` units below it.
    down(from);
    move(c.target - Vec2(0, c.lift));
    EXPECT_EQ(view->held, View::Held::Nothing) << "reached its target";
    up(c.target - Vec2(0, c.lift));
}

INSTANTIATE_TEST_SUITE_P(
    Items, DragTest,
    ::testing::Values(DragCase{"medicine", View::Held::Medicine, 60, kMouth, {832, 146}},
                      DragCase{"bowl", View::Held::Bowl, 60 + 120, kMouth, {538, 509}},
                      DragCase{"headphones", View::Held::Headphones, 60, kTummy, {262, 200}}),
    dragName);

TEST_F(TummyTest, TheCareStepsOpenOneAfterTheOther) {
    live();
    dragFromTo(centreOf(view->Pills), kMouth - Vec2(0, 60));
    EXPECT_EQ(view->Pills->getOpacity(), 254);
    EXPECT_EQ(view->TableBack->getOpacity(), 254);
    ASSERT_NE(view->Mom->getCurrent(1), nullptr);
    EXPECT_EQ(view->Mom->getCurrent(1)->getAnimation()->getName(), "Eat");
    seconds(1.1);
    EXPECT_EQ(count("Give me some healthy food to eat.mp3"), 1u);

    dragFromTo(centreOf(view->Bowls[1]), kMouth - Vec2(0, 180));
    EXPECT_EQ(view->TableBack->getOpacity(), 253);
    EXPECT_EQ(view->Headphones->getOpacity(), 254);
    EXPECT_FALSE(view->Bowls[1]->isVisible()) << "the eaten bowl stays away";
    // No second bowl.
    down(centreOf(view->Bowls[2]));
    EXPECT_EQ(view->held, View::Held::Nothing);
    up(centreOf(view->Bowls[2]));
    EXPECT_TRUE(view->Bowls[2]->isVisible());

    dragFromTo(centreOf(view->Headphones), kTummy - Vec2(0, 60));
    EXPECT_EQ(view->Headphones->getOpacity(), 253);
    EXPECT_EQ(view->Mom->findSlot("on tummy img/Head_Phone")->getColor().a, 1.0f);
    EXPECT_EQ(count("baby music.mp3"), 1u);
    EXPECT_EQ(view->Book->getOpacity(), 255);
    seconds(4.3);
    EXPECT_EQ(view->Mom->findSlot("on tummy img/Head_Phone")->getColor().a, 0.0f);
    EXPECT_TRUE(view->Headphones->isVisible());
    EXPECT_EQ(view->HeadphoneShadow->getScaleX(), 0.0f) << "the shadow stays hidden";
    EXPECT_EQ(view->Book->getOpacity(), 254);
    EXPECT_EQ(count("Select a beautiful design.mp3"), 1u);
}

// ------------------------------------------------------------------ the book's panel

TEST_F(TummyTest, TheDesignPanelPagesOnlyBetweenItsFirstAndLastPage) {
    openPanel();
    Sprite* upper = view->PanelUpperArrow;
    Sprite* lower = view->PanelLowerArrow;
    struct Step {
        Sprite* arrow;
        int page;            // after the tap
        int upper, lower;    // arrow opacities after the tap
        std::vector<int> shown;
    };
    const Step steps[] = {
        {upper, 1, 150, 255, {1, 2, 3, 4}},  // dimmed on page 1: nothing happens
        {lower, 2, 255, 255, {5, 6, 7, 8}},
        {lower, 3, 255, 150, {9}},
        {lower, 3, 255, 150, {9}},           // dimmed on page 3
        {upper, 2, 255, 255, {5, 6, 7, 8}},
        {upper, 1, 150, 255, {1, 2, 3, 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        tapNode(s.arrow);
        seconds(0.6);
        EXPECT_EQ(view->designPage(), s.page);
        EXPECT_EQ(upper->getOpacity(), s.upper);
        EXPECT_EQ(lower->getOpacity(), s.lower);
        for (int d = 1; d <= View::kDesignCount; ++d) {
            const bool shown = std::find(s.shown.begin(), s.shown.end(), d) != s.shown.end();
            EXPECT_EQ(view->DesignButtons[d]->getScaleX() > 0.5f, shown) << "design " << d;
        }
    }
    EXPECT_EQ(view->PaintPopup->Canvas, nullptr);
}

// ------------------------------------------------------------------ the popup

TEST_F(TummyTest, ChoosingADesignOpensThePopupWithAFreshCanvas) {
    openPanel();
    tapNode(view->DesignButtons[2]);
    EXPECT_FALSE(TummyPopup);
    seconds(0.5);
    EXPECT_TRUE(TummyPopup) << "from the moment the popup starts to open";
    EXPECT_EQ(view->SidePanel->getPositionX(), -620.0f);
    seconds(0.3);
    ASSERT_TRUE(view->PaintPopup->isFullyOpen());
    CCSpriteFloodFill* canvas = view->PaintPopup->Canvas;
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getPosition(), Vec2(392 + 120, 170));
    EXPECT_EQ(canvas->getLocalZOrder(), 5);
    EXPECT_FALSE(canvas->enabledDrawing);
    EXPECT_EQ(Selected_Section, 1);
    EXPECT_TRUE(isMultiColorOn);
    EXPECT_EQ(canvas->getBrushColor(), Color4B(255, 0, 0, 255));
    EXPECT_LE(canvas->getCanvas().width(), 512);
    EXPECT_LE(canvas->getCanvas().height(), 598);
}

TEST_F(TummyTest, PopupControlsComeBeforeTheFillAndTheFillTakesTheLastBottle) {
    openPopup();
    TummyPaintPopup* popup = view->PaintPopup;
    // Red before any bottle is tapped.
    tapCell(kCoreCell);
    EXPECT_EQ(cell(kCoreCell), Color4B(255, 0, 0, 255));
    EXPECT_EQ(count("Color fill tap.mp3"), 2u);

    // A bottle, an arrow: no fill, even where the canvas would be behind.
    tapNode(popup->Bottles[2]);
    EXPECT_EQ(popup->selectedBottle(), 2);
    seconds(0.6);
    tapNode(popup->LowerArrow);
    EXPECT_EQ(popup->bottlePage(), 2);
    EXPECT_FALSE(popup->Bottles[1]->isVisible());
    EXPECT_TRUE(popup->Bottles[3]->isVisible());
    EXPECT_TRUE(popup->Bottles[4]->isVisible());
    seconds(1.1);  // the arrow locks touches for 1 s
    EXPECT_EQ(count("Color fill tap.mp3"), 2u);

    // The fill takes the bottle tapped last (2), not the page shown.
    tapCell(kRingCell);
    EXPECT_EQ(cell(kRingCell), Color4B(255, 45, 255, 255));
    // Repainting an area repaints it all.
    tapNode(popup->Bottles[4]);
    seconds(0.6);
    tapCell(kCoreCell);
    EXPECT_EQ(cell(kCoreCell), Color4B(255, 180, 0, 255));
    EXPECT_EQ(cell(kCoreCell + Vec2(40, 20)), Color4B(255, 180, 0, 255));

    // Taps at x <= 299 of the scene layer never fill, whatever is there.
    const size_t fills = count("Color fill tap.mp3");
    tapAt(Vec2(299, 450));
    tapAt(Vec2(200, 300));
    EXPECT_EQ(count("Color fill tap.mp3"), fills);
}

struct ControlCase {
    const char* name;
    Sprite* (*control)(TummyPaintPopup*);
    bool (*acted)(TummyPaintPopup*);
};

std::string controlName(const ::testing::TestParamInfo<ControlCase>& info) { return info.param.name; }
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlTest : public TummyTest, public ::testing::WithParamInterface<ControlCase> {};

// Each control, moved over the canvas, takes the tap before the fill does.
TEST_P(ControlTest, AControlOverTheCanvasTakesTheTapBeforeTheFill) {
    const ControlCase c = GetParam();
    openPopup();
    TummyPaintPopup* popup = view->PaintPopup;
    Sprite* control = c.control(popup);
    control->setPosition(popup->convertToNodeSpace(popup->Canvas->convertToWorldSpace(kCoreCell)));
    tapCell(kCoreCell);
    EXPECT_TRUE(c.acted(popup));
    EXPECT_EQ(cell(kCoreCell), Color4B(255, 255, 255, 255)) << "no fill under the control";
    EXPECT_EQ(count("Color fill tap.mp3"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlTest,
    ::testing::Values(ControlCase{"bottle", [](TummyPaintPopup* p) { return p->Bottles[2]; },
                                  [](TummyPaintPopup* p) { return p->selectedBottle() == 2; }},
                      ControlCase{"arrow", [](TummyPaintPopup* p) { return p->LowerArrow; },
                                  [](TummyPaintPopup* p) { return p->bottlePage() == 2; }},
                      ControlCase{"close", [](TummyPaintPopup* p) { return p->CloseButton; },
                                  [](TummyPaintPopup* p) { return p->isClosing(); }}),
    controlName);

TEST_F(TummyTest, TheBottleColumnPagesOnlyBetweenItsFirstAndLastPage) {
    openPopup();
    TummyPaintPopup* popup = view->PaintPopup;
    struct Step {
        Sprite* arrow;
        int page, upper, lower, firstShown;
    };
    const Step steps[] = {
        {popup->UpperArrow, 1, 150, 255, 1}, {popup->LowerArrow, 2, 255, 255, 3}, {popup->LowerArrow, 3, 255, 150, 5},
        {popup->LowerArrow, 3, 255, 150, 5}, {popup->UpperArrow, 2, 255, 255, 3}, {popup->UpperArrow, 1, 150, 255, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        tapNode(s.arrow);
        seconds(1.1);
        EXPECT_EQ(popup->bottlePage(), s.page);
        EXPECT_EQ(popup->UpperArrow->getOpacity(), s.upper);
        EXPECT_EQ(popup->LowerArrow->getOpacity(), s.lower);
        for (int n = 1; n <= TummyPaintPopup::kBottleCount; ++n)
            EXPECT_EQ(popup->Bottles[n]->isVisible(), n == s.firstShown || n == s.firstShown + 1) << n;
    }
}

// ------------------------------------------------------------------ closing, the picture and the end

TEST_F(TummyTest, ClosingPhotographsTheCanvasPinsItToTheTummyAndEndsTheLevelOnce) {
    openPopup();
    tapCell(kCoreCell);
    const double closedAt = now();
    tapNode(view->PaintPopup->CloseButton);
    ASSERT_EQ(events("file", "name", "CaptureImg.png").size(), 1u) << "the picture is taken at once";
    EXPECT_TRUE(view->captureSaved);
    seconds(0.9);
    EXPECT_FALSE(view->PaintPopup->isVisible());
    ASSERT_NE(view->BoneSprite, nullptr);
    EXPECT_EQ(view->BoneSprite->getParent(), view->Mom);
    EXPECT_EQ(view->BoneSprite->GetBoneName(), "Tummy");
    EXPECT_FALSE(view->BoneSprite->GetAttachedRotation());
    EXPECT_TRUE(view->BoneSprite->GetAttachedScaling());
    EXPECT_EQ(view->BoneSprite->getOpacity(), 0);
    ASSERT_NE(view->CaptureSprite, nullptr);
    EXPECT_EQ(view->CaptureSprite->getParent(), view->BoneSprite);
    EXPECT_EQ(view->CaptureSprite->getPosition(), Vec2(320, 570));
    EXPECT_FLOAT_EQ(view->CaptureSprite->getScaleX(), 0.45f);
    EXPECT_TRUE(TummyPopup) << "until the level is finished";
    seconds(1.0);
    EXPECT_FALSE(TummyPopup);
    EXPECT_EQ(view->Floor->getOpacity(), 254);
    EXPECT_EQ(view->Popup, nullptr);
    frames(static_cast<int>((closedAt + 3.85 - now()) * 60));
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(view->Popup->getScaleX(), -1.0f);
    EXPECT_EQ(view->Popup->getLocalZOrder(), 50000);
    EXPECT_EQ(count("PARTICLE.mp3"), 1u);
    EXPECT_EQ(count("Well done! you made a beautiful belly painting.mp3"), 1u);
}

// The point the fed items go to is on the mother's face (her head) while
// she plays this scene's animations.
TEST_F(TummyTest, TheMouthThatIsFedIsOnHerHead) {
    for (int i = 0; i < 4; ++i) {
        seconds(1.3);
        SCOPED_TRACE(view->Mom->getCurrent(1) ? view->Mom->getCurrent(1)->getAnimation()->getName() : "none");
        const Vec2 mouth = view->Mom->convertToNodeSpace(view->convertToWorldSpace(kMouth));
        EXPECT_TRUE(slotBox("head").containsPoint(mouth));
    }
}

// The painted part of the picture (the canvas sits at (512, 170) of the
// window-size capture) lands on the mother's tummy, not on her chest.
TEST_F(TummyTest, ThePaintingOnThePictureLandsOnTheTummy) {
    openPopup();
    const Size design = Sprite::create("Phase2_TSticker1.png")->getContentSize();
    ASSERT_GT(design.width, 0);
    closeAndFinish();
    ASSERT_NE(view->CaptureSprite, nullptr);
    auto inMom = [this](const Vec2& p) { return view->Mom->convertToNodeSpace(view->CaptureSprite->convertToWorldSpace(p)); };
    const Vec2 low = inMom(Vec2(512, 170)), high = inMom(Vec2(512 + design.width, 170 + design.height));
    const Vec2 centre = (low + high) * 0.5f;

    const Rect box = slotBox("Tummy");
    const float left = box.getMinX(), right = box.getMaxX(), bottom = box.getMinY(), top = box.getMaxY();
    EXPECT_GT(centre.x, left);
    EXPECT_LT(centre.x, right);
    EXPECT_GT(centre.y, bottom);
    EXPECT_LT(centre.y, top);
    EXPECT_LT(std::fabs(high.x - low.x), right - left) << "the painting is smaller than the tummy";
    EXPECT_LT(std::fabs(high.y - low.y), top - bottom);
}

TEST_F(TummyTest, ASecondCaptureReplacesThePictureOnTheTummyAndDoesNotFinishAgain) {
    openPopup();
    tapNode(view->PaintPopup->Bottles[2]);
    seconds(0.6);
    tapCell(kCoreCell);
    closeAndFinish();
    ASSERT_NE(view->Popup, nullptr);
    ASSERT_NE(view->BoneSprite, nullptr);
    // The well-done popup swallows touches; take it away to paint again.
    view->Popup->removeFromParent();
    view->Popup = nullptr;

    // Design 1 again: a fresh canvas, and the fill keeps the bottle tapped
    // last (magenta), not the red the new canvas starts its brush with.
    tapNode(view->Book);
    seconds(1.5);
    tapNode(view->DesignButtons[1]);
    seconds(1.3);
    ASSERT_TRUE(view->PaintPopup->isFullyOpen());
    EXPECT_TRUE(TummyPopup);
    EXPECT_EQ(cell(kCoreCell), Color4B(255, 255, 255, 255));
    tapCell(kRingCell);
    EXPECT_EQ(cell(kRingCell), Color4B(255, 45, 255, 255));
    closeAndFinish();

    EXPECT_EQ(events("file", "name", "CaptureImg.png").size(), 2u);
    size_t boneSprites = 0;
    for (Node* child : view->Mom->getChildren())
        if (dynamic_cast<CCSkeletonSprite*>(child)) ++boneSprites;
    EXPECT_EQ(boneSprites, 1u) << "the earlier picture left the tummy";
    ASSERT_NE(view->CaptureSprite, nullptr);
    // The picture shown is the new file, not the first one kept in a cache:
    // texels of the canvas at (512, 170), rows counted from the top, a8r8g8b8.
    Texture2D* shown = view->CaptureSprite->getTexture();
    ASSERT_NE(shown->pixels(), nullptr);
    auto texel = [shown](const Vec2& c) {
        const int x = 512 + static_cast<int>(c.x), row = 767 - (170 + static_cast<int>(c.y));
        return shown->pixels()[row * shown->getPixelsWide() + x];
    };
    EXPECT_EQ(texel(kRingCell), 0xFFFF2DFFu);
    EXPECT_EQ(texel(kCoreCell), 0xFFFFFFFFu);
    EXPECT_EQ(count("PARTICLE.mp3"), 1u) << "the level finishes once";
    EXPECT_EQ(view->Popup, nullptr);
    EXPECT_TRUE(TummyPopup) << "a later close does not finish the level";
}

// ------------------------------------------------------------------ the back key and the bar around the popup

TEST_F(TummyTest, TheBackKeyWithThePopupOpenClosesItAndTheBarIgnoresIt) {
    openPopup();
    tapCell(kCoreCell);
    back();
    frames(2);
    EXPECT_EQ(transitions(), 0u);
    EXPECT_EQ(events("file", "name", "CaptureImg.png").size(), 1u);
    EXPECT_TRUE(view->PaintPopup->isClosing());
    seconds(1.0);
    EXPECT_NE(view->BoneSprite, nullptr);
}

TEST_F(TummyTest, ASecondBackPressWithinTwoSecondsOfAnAcceptedOneDoesNothing) {
    openPopup();
    back();
    ASSERT_TRUE(view->PaintPopup->isClosing());
    seconds(0.9);
    ASSERT_FALSE(view->PaintPopup->isFullyOpen()) << "shrunk: a press would leave the scene now";
    back();
    frames(2);
    EXPECT_EQ(transitions(), 0u);
    EXPECT_EQ(runningName(), "Phase2_TummyPainting");
}

TEST_F(TummyTest, TheBackKeyDuringTheCloseBounceAddsNothing) {
    openPopup();
    tapNode(view->PaintPopup->CloseButton);
    frames(6);
    ASSERT_TRUE(view->PaintPopup->isFullyOpen()) << "still at scale 1 during the bounce";
    back();
    seconds(4.0);
    EXPECT_EQ(transitions(), 0u);
    EXPECT_EQ(events("file", "name", "CaptureImg.png").size(), 1u);
    EXPECT_EQ(count("Well done! you made a beautiful belly painting.mp3"), 1u);
    size_t boneSprites = 0;
    for (Node* child : view->Mom->getChildren())
        if (dynamic_cast<CCSkeletonSprite*>(child)) ++boneSprites;
    EXPECT_EQ(boneSprites, 1u);
}

struct LeaveCase {
    const char* name;
    double after;  // seconds after the design is tapped
    bool byBar;    // the bar's Level button, else the back key
};

std::string leaveName(const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; }
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public TummyTest, public ::testing::WithParamInterface<LeaveCase> {};

// Leaving while the popup opens, is open or closes never leaves the bar's
// back key blocked for the scenes that follow.
TEST_P(LeaveTest, LeavingWithThePopupUnderWayFreesTheBarsBackKey) {
    const LeaveCase c = GetParam();
    openPanel();
    tapNode(view->DesignButtons[1]);
    if (c.after > 2) {
        seconds(1.3);
        tapNode(view->PaintPopup->CloseButton);
        seconds(c.after - 2);
    } else {
        seconds(c.after);
    }
    if (c.byBar) {
        tapNode(view->Setting_Panel->Level_Btn);
    } else {
        back();
    }
    seconds(2.0);
    EXPECT_GE(transitions(), 1u);
    EXPECT_NE(runningName(), "Phase2_TummyPainting");
    EXPECT_FALSE(TummyPopup);

    // A later scene's bar takes the back key again.
    Scene* next = Scene::create();
    SettingPanel* bar = SettingPanel::create();
    next->addChild(bar);
    show(next);
    seconds(1.1);
    const size_t before = transitions();
    back();
    frames(2);
    EXPECT_EQ(transitions(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, LeaveTest,
                         ::testing::Values(LeaveCase{"back_while_growing", 0.55, false},
                                           LeaveCase{"back_while_shrinking", 2.6, false},
                                           LeaveCase{"bar_while_growing", 0.55, true},
                                           LeaveCase{"bar_while_open", 1.5, true},
                                           LeaveCase{"bar_while_shrinking", 2.6, true}),
                         leaveName);

TEST_F(TummyTest, ACaptureThatCannotBeSavedAttachesNothingAndStillEndsTheLevel) {
    openPopup();
    tapCell(kCoreCell);
    // The writable folder is gone: its path now runs through a plain file.
    FileUtils::getInstance()->writeStringToFile("x", folder + "/plain");
    FileUtils::getInstance()->setWritablePath(folder + "/plain/sub/");
    tapNode(view->PaintPopup->CloseButton);
    EXPECT_FALSE(view->captureSaved);
    EXPECT_TRUE(events("file", "name", "CaptureImg.png").empty());
    seconds(4.0);
    EXPECT_EQ(view->BoneSprite, nullptr);
    EXPECT_EQ(view->CaptureSprite, nullptr);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u) << "the item burst of the attachment";
    EXPECT_EQ(count("Well done! you made a beautiful belly painting.mp3"), 1u);
    ASSERT_NE(view->Mom->getCurrent(1), nullptr);
    EXPECT_NE(view->Popup, nullptr);
    EXPECT_FALSE(TummyPopup);
}

// A failed save can leave the picture of an earlier close on disk; it is not
// this painting and does not go onto the tummy.
TEST_F(TummyTest, AnOlderPictureLeftOnDiskIsNotAttachedAfterAFailedSave) {
    std::filesystem::copy_file(shelltest::assetFolder() + "/Phase2_Sticker1.png", folder + "/CaptureImg.png");
    view->captureSaved = false;
    view->AttachPicture();
    EXPECT_EQ(view->BoneSprite, nullptr);
    EXPECT_EQ(view->CaptureSprite, nullptr);
    seconds(1.1);
    EXPECT_EQ(count("Well done! you made a beautiful belly painting.mp3"), 1u);
}

TEST_F(ShellTest, WithoutItsFilesTheSceneStillRunsAndEnds) {
    auto* view = showWithoutFiles<View>();
    ASSERT_NE(view, nullptr);
    seconds(4.6);
    for (int i = 0; i < 8; ++i) tap(100 + 100 * static_cast<float>(i), 100 + 70 * static_cast<float>(i));
    // The painting without pictures: an empty canvas, photographed and closed.
    view->PaintPopup->ChooseDesign(4);
    view->PaintPopup->Open();
    seconds(0.3);
    ASSERT_TRUE(view->PaintPopup->CloseFromButton());
    seconds(4.0);
    EXPECT_NE(view->Popup, nullptr) << "the level still ends";
    EXPECT_EQ(runningName(), "Phase2_TummyPainting");
    // No endless retries of a skeleton without animations.
    EXPECT_LT(events("log").size(), 300u);
}

// The capture puts the canvas at (512, 170) of a 1024 x 768 picture: a
// design larger than 512 x 598 would be cut off on the tummy.
TEST_F(ShellTest, EveryDesignFitsThePictureOnTheTummy) {
    ASSERT_FALSE(shelltest::assetFolder().empty()) << "MW_ASSETS not set";
    for (int d = 1; d <= View::kDesignCount; ++d) {
        SCOPED_TRACE(d);
        const Size shown = Sprite::create(getFormatedString("Phase2_TSticker%d.png", d))->getContentSize();
        const Size areas = Sprite::create(getFormatedString("Phase2_Sticker%d.png", d))->getContentSize();
        EXPECT_GT(shown.width, 0);
        EXPECT_LE(shown.width, 512);
        EXPECT_LE(shown.height, 598);
        EXPECT_EQ(areas, shown) << "the areas' picture matches the picture shown";
    }
}

}  // namespace
