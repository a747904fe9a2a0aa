#include "Phase5_RoomPreparation.h"

#include <new>

#include "CCImageChange.h"
#include "GameState.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "VoiceService.h"

using namespace plat;

namespace {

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

// The room layer and the front layer (drawn above it); the back-key latch;
// touches from 2 s; the reminders after IdleVocalDuration without play.
Phase5_RoomPreparation::Phase5_RoomPreparation() : LevelBase([] {
    LevelDef d = LevelDefNamed("Maplewhisk : Phase5_RoomPreparation");
    d.backKeyLatch = true;
    d.layerZ = {0, 0};
    d.idleLines = {kReminders[0], kReminders[1]};
    d.touchLock = 2.0f;
    d.popupZ = kit::kPopupZLow;
    return d;
}()) {}

Phase5_RoomPreparation::~Phase5_RoomPreparation() = default;

// ------------------------------------------------------------------ set-up

void Phase5_RoomPreparation::placeNavigationBar(SettingPanel* bar) {
    // The bar's Next button stands clear of the side panel.
    bar->Next_Btn->setPositionX(bar->Next_Btn->getPositionX() - 110);
}

bool Phase5_RoomPreparation::buildScene() {
    SimpleAudioEngine::getInstance()->stopAllEffects();
    RoomLayer = layers[0];
    FrontLayer = layers[1];
    const Size win = Director::getInstance()->getWinSize();
    const float i5 = static_cast<float>(I5_Width);

    BusyMarker = Sprite::create();
    BusyMarker->setPosition(Vec2(0, 0));
    BusyMarker->setVisible(false);
    BusyMarker->setOpacity(kFree);
    RoomLayer->addChild(BusyMarker, 0);
    Busy.attach(BusyMarker);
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

    // The completion check, every frame, until the room is complete.
    Background->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { CheckAllStepsDone(); }), nullptr)));
    return true;
}

void Phase5_RoomPreparation::startScene() {
    scheduleOnce([this](float) { Start_Vocal(); }, 0.5f, "RoomStartVocal");
}

// ------------------------------------------------------------------ helpers

void Phase5_RoomPreparation::PanelTouch(float d) {
    // The panel is busy while the marker runs this (the Cooldown guard); its
    // opacity shows the busy time in the node tree.
    BusyMarker->setOpacity(kBusy);
    BusyMarker->runAction(Sequence::create(DelayTime::create(d), FadeIn::create(0), nullptr));
}

bool Phase5_RoomPreparation::isPanelBusy() const { return Busy.busy(); }

void Phase5_RoomPreparation::TouchMethod(float) { LockTouchFor(1.0f); }

void Phase5_RoomPreparation::Start_Vocal() { KitPlayOnce("Lets decorate the room for baby.mp3"); }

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
        if (running && Cooldown(running).ready()) VoiceService::Say(0.2f, kKindLines[i]);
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
    // No reminder on the finished room (a touch that ends starts them again).
    Setting_Panel->stopAllActions();
    Background->runAction(Sequence::create(DelayTime::create(0.5f),
                                           CallFunc::create([this] { PlayCompletionParticle(); }), nullptr));
}

void Phase5_RoomPreparation::PlayCompletionParticle() {
    // The phase burst plays from a particle layer of its own, above the
    // scene's, so it never shares a pending request with a tool burst.
    ParticleSetup* burst = ParticleSetup::create();
    if (burst) {
        addChild(burst, kit::kOverlayLayerZ);
        burst->ResetParticle(true, Vec2(0, 0), 0.1f);
    }
    TouchMethod(1.9f);
    ShowWellDone(2.0f);
}

void Phase5_RoomPreparation::popupAdded(WellDonePopup*) { Setting_Panel->setLocalZOrder(100); }

// ------------------------------------------------------------------ input

bool Phase5_RoomPreparation::touchBegan(const Vec2& point) {
    const Vec2 q = SidePanel->convertToNodeSpace(convertToWorldSpace(point));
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

void Phase5_RoomPreparation::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK || !backKeyAllowed()) return;
    // A second press while the scene changes is ignored.
    isShare = true;
    LevelScreen::LeaveByBackKey(this);
}
