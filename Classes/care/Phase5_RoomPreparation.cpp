#include "Phase5_RoomPreparation.h"

#include <new>

#include "GameState.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "CCImageChange.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "TransitionRoundFade.h"
#include "WellDonePopup.h"

using namespace plat;

namespace {

constexpr const char* kEnableTouchKey = "RoomEnableTouch";
// How far the panel slides out of the window and back.
constexpr float kSlide = 135.0f;

// The line the mother says when a kind is chosen.
const char* const kKindLines[Phase5_RoomPreparation::kKinds + 1] = {
    nullptr,
    "Choose your favorite coloured bed.mp3",
    "Select a nice cupboard.mp3",
    "Choose a beautiful dressing table for baby.mp3",
    "Pick an amazing toy box for baby.mp3",
};

const char* const kReminders[] = {
    "Room needs some more decorations, are you there_.mp3",
    "Hey I am waiting, we need to choose more things for this room.mp3",
};

// The buttons' heights on the panel, top to bottom.
const float kButtonY[Phase5_RoomPreparation::kVariants + 1] = {0, 450, 327, 206, 85};

std::string kindPicture(int kind) { return getFormatedString("Phase5_PanelTool%d.png", kind); }
std::string variantPicture(int kind, int variant) {
    return plat::format("Phase5_PanelTool%d%d.png", kind, variant);
}
std::string roomPicture(int kind, int variant) { return plat::format("Phase5_UseTool%d%d.png", kind, variant); }

// One pulse of a tapped tab or button.
Action* pulseOnce() { return Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f), nullptr); }
// The endless pulse of the chosen variant's button.
Action* pulseForever() {
    return RepeatForever::create(Sequence::create(ScaleTo::create(0.4f, 0.9f), ScaleTo::create(0.4f, 1.0f), nullptr));
}

}  // namespace

Scene* Phase5_RoomPreparation::createScene() { return KitCreateScene<Phase5_RoomPreparation>(); }

Phase5_RoomPreparation* Phase5_RoomPreparation::create() {
    return KitCreateLayer(new (std::nothrow) Phase5_RoomPreparation());
}

Phase5_RoomPreparation::~Phase5_RoomPreparation() = default;

// ------------------------------------------------------------------ set-up

bool Phase5_RoomPreparation::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk : Phase5_RoomPreparation");
    isShare = true;
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { isShare = false; }), nullptr));
    SimpleAudioEngine::getInstance()->stopAllEffects();

    const Size win = Director::getInstance()->getWinSize();
    const float i5 = static_cast<float>(I5_Width);

    Hint = HintAnimation::create();
    addChild(Hint, 100);
    Particles = ParticleSetup::create();
    addChild(Particles, 100);
    RoomLayer = Layer::create();
    addChild(RoomLayer, 0);
    FrontLayer = Layer::create();
    addChild(FrontLayer, 0);
    for (Layer* l : {RoomLayer, FrontLayer}) l->setAnchorPoint(Vec2(0.5f, 1.0f));
    Panel = SettingPanel::create();
    addChild(Panel, 100000, SettingPanel::kTag);

    BusyMarker = Sprite::create();
    BusyMarker->setPosition(Vec2(0, 0));
    BusyMarker->setVisible(false);
    BusyMarker->setOpacity(kFree);
    RoomLayer->addChild(BusyMarker, 0);
    Background = createSprite(RoomLayer, "Phase5_bg.png", Vec2(win.width / 2, win.height / 2), 0);
    RoomObjects[1] = createSprite(RoomLayer, roomPicture(1, 0), Vec2(POSX * 544 - i5, POSY * 465 - i5 / 2), 0);
    RoomObjects[2] = createSprite(RoomLayer, roomPicture(2, 0), Vec2(POSX * 119 - i5, POSY * 307 - i5 / 2), 0);
    RoomObjects[3] = createSprite(RoomLayer, roomPicture(3, 0), Vec2(POSX * 965, POSY * 403), 0);
    SidePanel = createSprite(RoomLayer, "Phase5_panel.png", Vec2(i5 + 960, 406), 0);
    RoomObjects[4] = createSprite(FrontLayer, roomPicture(4, 0), Vec2(POSX * 748, POSY * 169), 0);

    TabBacking = createSprite(SidePanel, "Phase5_half-button.png", Vec2(-30, 105), -1);
    Tab = createSprite(SidePanel, "Phase5_next-button.png", Vec2(-25, 105), 0);
    TabFlipped = createSprite(SidePanel, "Phase5_next-button.png", Vec2(-35, 105), 0);
    TabFlipped->setFlippedX(true);
    TabFlipped->setVisible(false);
    const float panelMid = SidePanel->getContentSize().width / 2;
    for (int d = 1; d <= kVariants; ++d)
        Buttons[d] = createSprite(SidePanel, kindPicture(d), Vec2(panelMid, kButtonY[d]), 0);
    KindPanelShown = true;

    // The bar's Next button stands clear of the panel.
    Panel->Next_Btn->setPositionX(Panel->Next_Btn->getPositionX() - 110);
    KitStartIdleReminder(Panel, [this] { PlayIdleVocal(); });

    addKitListeners();
    getEventDispatcher()->setEnabled(true);
    scheduleUpdate();

    scheduleOnce([this](float) { Start_Vocal(); }, 0.5f, "RoomStartVocal");
    DisableTouch();
    scheduleOnce([this](float) { EnableTouch(); }, 2.0f, kEnableTouchKey);

    if (isIphone5) setScaleX(0.8f);

    Background->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { CheckAllStepsDone(); }), nullptr)));
    return true;
}

// ------------------------------------------------------------------ helpers

void Phase5_RoomPreparation::PanelTouch(float d) {
    BusyMarker->setOpacity(kBusy);
    BusyMarker->runAction(Sequence::create(DelayTime::create(d), FadeIn::create(0), nullptr));
}

bool Phase5_RoomPreparation::isPanelBusy() const { return BusyMarker->getOpacity() != kFree; }

void Phase5_RoomPreparation::TouchMethod(float) {
    DisableTouch();
    scheduleOnce([this](float) { EnableTouch(); }, 1.0f, kEnableTouchKey);
}

void Phase5_RoomPreparation::Start_Vocal() {
    SimpleAudioEngine::getInstance()->playEffect("Lets decorate the room for baby.mp3", false, 1.0f, 0.0f, 1.0f);
}

void Phase5_RoomPreparation::PlayIdleVocal() { KitPlayIdleVocal({kReminders[0], kReminders[1]}); }

void Phase5_RoomPreparation::update(float) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (running && running->getScaleY() != 1.0f) {
        const float sy = (1.0f - running->getScaleY()) + 1.02f;
        RoomLayer->setScaleY(sy);
        FrontLayer->setScaleY(sy);
    }
}

// ------------------------------------------------------------------ panel

void Phase5_RoomPreparation::ShowKindPictures() {
    for (int d = 1; d <= kVariants; ++d) {
        Buttons[d]->stopAllActions();
        Buttons[d]->setScale(1.0f);
        Buttons[d]->runAction(CCImageChange::create(kindPicture(d), 0.1f));
    }
}

void Phase5_RoomPreparation::ShowVariantPictures() {
    for (int d = 1; d <= kVariants; ++d) {
        Buttons[d]->stopAllActions();
        Buttons[d]->setScale(1.0f);
        Buttons[d]->runAction(CCImageChange::create(variantPicture(MainFlag, d), 0.1f));
    }
    const int chosen = ChosenVariant[SelectedKind];
    if (chosen != 0) Buttons[chosen]->runAction(pulseForever());
}

void Phase5_RoomPreparation::SlideAndSwitch(bool toKinds) {
    SidePanel->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(kSlide, 0)), CallFunc::create([this, toKinds] {
                                              if (toKinds)
                                                  ShowKindPictures();
                                              else
                                                  ShowVariantPictures();
                                          }),
                                          DelayTime::create(0.1f), MoveBy::create(0.3f, Vec2(-kSlide, 0)), nullptr));
}

void Phase5_RoomPreparation::TabTapped() {
    TapButtonSound();
    Tab->runAction(pulseOnce());
    if (!KindPanelShown) {
        KindPanelShown = true;
        PanelTouch(0.8f);
        SlideAndSwitch(true);
    } else if (Tab->isVisible()) {
        PanelTouch(0.5f);
        SidePanel->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(kSlide, 0)), CallFunc::create([this] {
                                                  Tab->setVisible(false);
                                                  TabFlipped->setVisible(true);
                                              }),
                                              DelayTime::create(0.1f), nullptr));
    } else {
        PanelTouch(0.5f);
        Tab->setVisible(true);
        TabFlipped->setVisible(false);
        SidePanel->runAction(
            Sequence::create(MoveBy::create(0.3f, Vec2(-kSlide, 0)), DelayTime::create(0.1f), nullptr));
    }
}

void Phase5_RoomPreparation::ButtonTapped(int i) {
    PanelTouch(0.5f);
    MainFlag = i;
    plat::log("MainFlag==%d", MainFlag);
    TapButtonSound();
    Buttons[i]->runAction(pulseOnce());

    if (KindPanelShown) {
        // The kind's line only when no voice request is waiting on the scene.
        Scene* running = Director::getInstance()->getRunningScene();
        if (running && running->getNumberOfRunningActions() == 0) LevelScreen::PlayVocal(0.2f, kKindLines[i]);
        KindPanelShown = false;
        SelectedKind = i;
        SlideAndSwitch(false);
        return;
    }

    const int kind = SelectedKind;
    for (int d = 1; d <= kVariants; ++d) {
        Buttons[d]->stopAllActions();
        Buttons[d]->setScale(1.0f);
    }
    if (ChosenVariant[kind] == i) {
        // The chosen variant tapped again: its place in the room is empty.
        ChosenVariant[kind] = 0;
        RoomObjects[kind]->setTexture(roomPicture(kind, 0));
        return;
    }
    Particles->ResetParticle(false, RoomObjects[kind]->getPosition(), 0);
    KindDone[kind] = true;
    Buttons[i]->runAction(pulseForever());
    ChosenVariant[kind] = i;
    RoomObjects[kind]->setTexture(roomPicture(kind, i));
}

// ------------------------------------------------------------------ end

void Phase5_RoomPreparation::CheckAllStepsDone() {
    for (int k = 1; k <= kKinds; ++k)
        if (!KindDone[k]) return;
    Background->stopAllActions();
    Background->setTag(kCompleteTag);
    Panel->stopAllActions();
    Background->runAction(Sequence::create(DelayTime::create(0.5f),
                                           CallFunc::create([this] { PlayCompletionParticle(); }), nullptr));
}

void Phase5_RoomPreparation::PlayCompletionParticle() {
    CompletionParticles = ParticleSetup::create();
    if (CompletionParticles) {
        addChild(CompletionParticles, 100);
        CompletionParticles->ResetParticle(true, Vec2(0, 0), 0.1f);
    }
    TouchMethod(1.9f);
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { ShowWellDonePopup(); }), nullptr));
}

void Phase5_RoomPreparation::ShowWellDonePopup() {
    Popup = WellDonePopup::create();
    if (Popup) addChild(Popup, 50000);
    Panel->setLocalZOrder(100);
}

// ------------------------------------------------------------------ input

bool Phase5_RoomPreparation::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    // The reminders pause until the touch ends (none once the room is complete).
    if (Background->getTag() != kCompleteTag) Panel->stopAllActions();
    touchPoint = touch_issu(touchPoint);
    const Vec2 q = SidePanel->convertToNodeSpace(convertToWorldSpace(touchPoint));
    if (isPanelBusy()) return true;
    // The tab's box is tested even while the panel is tucked away and it is hidden.
    if (Tab->getBoundingBox().containsPoint(q)) TabTapped();
    for (int i = 1; i <= kVariants; ++i) {
        if (Buttons[i]->getBoundingBox().containsPoint(q)) {
            ButtonTapped(i);
            break;
        }
    }
    return true;
}

void Phase5_RoomPreparation::onTouchesMoved(Touch*, Event*) {}

void Phase5_RoomPreparation::onTouchesEnded(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    KitStartIdleReminder(Panel, [this] { PlayIdleVocal(); });
    plat::log("Vec2(POSX*%.0f,POSY*%.0f)", touchPoint.x, touchPoint.y);
}

void Phase5_RoomPreparation::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK || isShare) return;
    isShare = true;
    SimpleAudioEngine::getInstance()->stopAllEffects();
    DisableTouch();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
}
