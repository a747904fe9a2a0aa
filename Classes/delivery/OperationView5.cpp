/*
 * Plays a feeding scene in which Work_Step moves from tablets to glass to baby to done. touchBegan
 * takes the item that fits the step, touchMoved carries it and tests its target, and a release
 * before the target sends it home through a short action sequence. Drag_Sprite shows the tablet or
 * the glass, while the baby is moved as a skeleton of its own. Running actions on either of them
 * serve as the lock against a new pick, and move_Item tells the return callback what to restore on
 * the panel. Later steps start from delayed callbacks on the scene.
 */
#include "OperationView5.h"

#include <new>

#include "GameState.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "WellDonePopup.h"

using namespace plat;

namespace {

const Vec2 kFeedBurst(583, 452);
constexpr const char* kStartVocalKey = "OperationView5StartVocal";

Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }

LevelDef feedingDef() {
    LevelDef d = LevelDefNamed("Maplewhisk : OperationView5");
    d.layerZ = {0, 1};
    d.perFrameUpdate = false;
    d.backKeyStopsScene = true;
    return d;
}

}  // namespace

OperationView5::OperationView5() : LevelBase(feedingDef()) {}

Scene* OperationView5::createScene() { return KitCreateScene<OperationView5>(); }

OperationView5* OperationView5::create() { return KitCreateLayer(new (std::nothrow) OperationView5()); }

OperationView5::~OperationView5() = default;

bool OperationView5::buildScene() {
    const Size win = Director::getInstance()->getWinSize();
    const float i5 = static_cast<float>(I5_Width);
    Bg_Layer = layers[0];
    Play_Layer = layers[1];

    // The bed, the mother, the cot and the baby.
    Bg = createSprite(Bg_Layer, "Opartion_View2_bg.png", Vec2(win.width / 2, win.height / 2));
    Bg->setScale(POSX, POSY);
    createSprite(Bg_Layer, "O_2_Bad.png", D(517, 349));
    Mom = SkeletonAnimation::createWithJsonFile("Painting On Tummy.json", "Painting On Tummy.atlas", 1.0f);
    Mom->setPosition(D(679, 283));
    Mom->setScale(0.34f);
    // setScale writes both axes, so the mirroring negative x scale has to follow it.
    Mom->setScaleX(-0.34f);
    Bg_Layer->addChild(Mom);
    Mom->setAnimation(1, "Baby_Mom_Idle_2_EB", true);
    createSprite(Bg_Layer, "O_2_Bad_Baby_Bad.png", D(776, 336));
    Baby = SkeletonAnimation::createWithJsonFile("Baby_Hospital.json", "Baby_Hospital.atlas", 1.0f);
    Baby->setPosition(cotPlace());
    Baby->setScale(0.3f);
    Baby->setRotation(30);
    Bg_Layer->addChild(Baby);
    Baby->setAnimation(1, "Idle", true);
    createSprite(Baby, "BabyTop.png", Vec2(70, 149));
    // Drawn at z 5, in front of the baby at 0; liftBaby raises the baby to 10 so it passes in
    // front of this picture.
    createSprite(Bg_Layer, "O_2_Bad_Baby_Bad2.png", D(776, 336), 5);

    // The mother and the baby stay clean and empty-handed.
    for (const char* slot : {"cap", "on tummy img/Head_Phone"}) {
        if (Slot* s = Mom->findSlot(slot)) s->getColor().a = 0;
    }
    HideSlotSubStr(Mom, "Juice");
    HideSlotSubStr(Mom, "Straw");
    for (const char* slot : {"Glass_1", "Glass_2", "uppart", "back-part", "CV_Hair", "Baby_Images/Color-Lookup-1-copy-2"})
        HideSlot(Mom, slot);
    for (int i = 1; i <= 4; ++i) {
        if (Slot* s = Mom->findSlot(plat::format("Drop_Mom_%d", i))) s->getColor().a = 0;
    }
    for (int i = 1; i <= 3; ++i) {
        if (Slot* s = Mom->findSlot(plat::format("Baby_Images/Drop_%d", i))) s->getColor().a = 0;
    }
    HideSlot(Baby, "pipe");
    HideSlotSubStr(Baby, "Leg_R");
    HideSlotSubStr(Baby, "Leg");
    HideSlot(Baby, "Hand_R");
    HideSlot(Baby, "Hand");

    // The panel: two towels (scenery), the tablet bottle and the glass.
    Tool_Pos = {Vec2(228 - 0.2f * i5, 450), Vec2(228 - 0.2f * i5, 450), Vec2(50 - i5, 493 - 0.15f * i5),
                Vec2(325, 465)};
    // Indexes are shared: kTablet is 2 and kGlassItem is 3, so Tools[2], Tool_Pos[2] and move_Item
    // 2 mean the same thing. Inserting an entry before them would send released items to the wrong
    // home.
    const char* files[] = {"O_2_Pnale_Stare.png", "O_2_Pnale_Stare.png", "O_2_bottel.png", "O_2_Pnal_Glass.png"};
    for (int i = 0; i < 4; ++i) Tools.push_back(createSprite(Play_Layer, files[i], Tool_Pos[i], 1));
    Tablet_Img = createSprite(Play_Layer, "O_2_Used_Tablet.png", Vec2(80 - i5, 460 - 0.15f * i5), 1);
    Glass_Shadow = createSprite(Play_Layer, "O_2_Glass_shadow.png", D(330, 465));

    Drag_Sprite = Sprite::create();
    Drag_Sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    Drag_Sprite->setPosition(kit::kParked);
    // A child of the scene layer itself, since its position is compared with mouthArea and
    // feedArea, which are given in that layer's space.
    addChild(Drag_Sprite, 100);
    return true;
}

void OperationView5::startScene() {
    move_Item = kNothing;
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, kStartVocalKey);
}

void OperationView5::UI_Hide() { Setting_Panel->setScale(0); }
void OperationView5::UI_Show() { Setting_Panel->setScale(1); }

// The tablet hint follows 1.5 s after the line starts, which is 2.5 s after startScene.
void OperationView5::Start_Vocal() {
    KitPlayOnce("Can you give me medicine_.mp3");
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { showTabletHint(); }), nullptr));
}

void OperationView5::showTabletHint() {
    Hint->Move_Animaion(Vec2(71 - static_cast<float>(I5_Width), 546), 210, 0, 20);
}

void OperationView5::showGlassHint() { Hint->Move_Animaion(Vec2(338, 557), 210, 0, 20); }

bool OperationView5::returning() const {
    // The homeward sequences end in a 0.2 s delay, so an item stays untouchable for a moment after
    // it has landed; a tool's trip takes 0.1 + 0.2 = 0.3 s.
    return Drag_Sprite->getNumberOfRunningActions() != 0 || Baby->getNumberOfRunningActions() != 0;
}

// ------------------------------------------------------------------ touches

bool OperationView5::touchBegan(const Vec2&) {
    // Placed ahead of the drag and return tests, so the eyes react even when no item can be taken.
    Eye_Rotation_Began(Mom, "Eyeball", "Eyeball_R", "Face_Developer");
    if (Is_Dragging || returning()) return true;
    switch (Work_Step) {
        case kTablets:
            if (Tools[2]->getBoundingBox().containsPoint(touchPoint) && Tools[2]->getNumberOfRunningActions() == 0)
                pickTablet();
            break;
        case kGlass:
            if (Tools[3]->getBoundingBox().containsPoint(touchPoint) && Tools[3]->getNumberOfRunningActions() == 0)
                pickGlass();
            break;
        case kBaby:
            if (cotArea().containsPoint(touchPoint)) liftBaby();
            break;
        default: break;
    }
    return true;
}

void OperationView5::pickTablet() {
    TapSound();
    UI_Hide();
    Is_Dragging = true;
    Hint->HideHint();
    Hint->Move_Animaion(D(770, 500), -50, 50, 0);
    move_Item = kTablet;
    Drag_Sprite->setTexture("O_2_Used_Tablet.png");
    Drag_Sprite->setVisible(true);
    // The tablet rides 50 above the finger, and touchMoved tests the tablet, not the finger: the
    // mouth's y range of 493 to 518 is reached with the finger at 443 to 468.
    Drag_Sprite->setPosition(touchPoint + Vec2(0, 50));
    // Undoes the scale 0 that ReturnToolToTray leaves behind.
    Drag_Sprite->setScale(1);
    Tablet_Img->setScale(0);
}

void OperationView5::pickGlass() {
    TapSound();
    UI_Hide();
    move_Item = kGlassItem;
    Hint->HideHint();
    Hint->Move_Animaion(D(760, 499), -50, 50, 0);
    Is_Dragging = true;
    Drag_Sprite->setTexture("O_2_Pnal_Glass.png");
    Drag_Sprite->setVisible(true);
    Drag_Sprite->setScale(1);
    Drag_Sprite->setPosition(touchPoint);
    Glass_Shadow->setScale(0);
    Tools[3]->setScale(0);
}

void OperationView5::liftBaby() {
    TapSound();
    UI_Hide();
    move_Item = kTablet;
    Hint->HideHint();
    Is_Dragging = true;
    Baby->setPosition(touchPoint - Vec2(35, 0));
    Baby->setLocalZOrder(10);
}

void OperationView5::touchMoved(const Vec2&) {
    Eye_Rotation_Move(Mom, touchPoint, "Eyeball", "Eyeball_R", "", "Eyeball.png", "Eyeball_R.png");
    if (!Is_Dragging) return;
    switch (Work_Step) {
        case kTablets:
            Drag_Sprite->setPosition(touchPoint + Vec2(0, 50));
            if (mouthArea().containsPoint(Drag_Sprite->getPosition())) giveTablet();
            break;
        case kGlass:
            Drag_Sprite->setPosition(touchPoint);
            if (mouthArea().containsPoint(Drag_Sprite->getPosition())) drink();
            break;
        case kBaby:
            Baby->setPosition(touchPoint - Vec2(35, 0));
            // The drag sprite was made invisible in drink and now serves as the probe: the
            // finger's point, not the baby's position 35 to its left, must enter feedArea.
            Drag_Sprite->setPosition(touchPoint);
            if (feedArea().containsPoint(Drag_Sprite->getPosition())) feed();
            break;
        default: break;
    }
}

void OperationView5::giveTablet() {
    // Ends the drag while the finger is still down, so the coming release does not send the tablet
    // back to the panel.
    Is_Dragging = false;
    Hint->HideHint();
    Mom->setAnimation(1, "Baby_Mom_Idle_2_Eat_Medicin", false);
    ++TabletsGiven;
    // The bottle's opacity counts the tablets given (255, 254, 253).
    Tools[2]->setOpacity(static_cast<uint8_t>(255 - TabletsGiven));

    // The tablet drops into her mouth.
    Sprite* tablet = Sprite::createWithSpriteFrame(Drag_Sprite->getSpriteFrame());
    tablet->setPosition(Drag_Sprite->getPosition());
    addChild(tablet, 100);
    tablet->runAction(EaseBounceInOut::create(Sequence::create(
        Spawn::create(ScaleTo::create(0.2f, 0), MoveTo::create(0.2f, Vec2(677, 505)), nullptr), RemoveSelf::create(),
        nullptr)));
    Drag_Sprite->setPosition(kit::kParked);

    Hint->HideHint();
    // After the first tablet the count is 1 and the panel's tablet comes back; after the second it
    // stays at scale 0 and the glass is next.
    if (TabletsGiven >= kTabletsNeeded) {
        Work_Step = kGlass;
        KitPlayOnce("I need some water.mp3");
        showGlassHint();
    } else {
        showTabletHint();
        Tablet_Img->setScale(1);
    }
    UI_Show();
}

void OperationView5::drink() {
    Work_Step = kBaby;
    Hint->HideHint();
    Drag_Sprite->setVisible(false);
    Drag_Sprite->setPosition(kit::kParked);
    ShowSlot(Mom, "Glass_1");
    ShowSlot(Mom, "Glass_2");
    Is_Dragging = false;
    Mom->setAnimation(1, "Baby_Mom_Idle_2_Drink", false);
    for (const char* next : {"Baby_Mom_Idle_2_EB", "Baby_Mom_Idle_2", "Baby_Mom_Idle_2_EB"})
        Mom->addAnimation(1, next, false, 0);
    // The wait equals the length of the drink animation, so StartBabyCry takes the glass slots
    // away as it ends. The settings panel, hidden since pickGlass, comes back there too.
    runAction(Sequence::create(DelayTime::create(GetAnimationDuration(Mom, "Baby_Mom_Idle_2_Drink")),
                               CallFunc::create([this] { StartBabyCry(); }), nullptr));
}

void OperationView5::StartBabyCry() {
    HideSlot(Mom, "Glass_1");
    HideSlot(Mom, "Glass_2");
    Hint->OneWayHintAnimation(0.5f, 858, 257, 594 * POSX, 447 * POSY, -1, 1);
    Baby->setAnimation(1, "Cry", true);
    // Looped, so the id must be kept for feed to stop it.
    Cry_Id = KitPlayLoop("Baby_Hospital_cry.mp3");
    UI_Show();
}

void OperationView5::feed() {
    SimpleAudioEngine::getInstance()->stopEffect(Cry_Id);
    Baby->setScale(0);
    Mom->clearTracks();
    Mom->setAnimation(1, "Baby_Mom_Feeding", false);
    for (const char* next : {"Baby_Mom_Feeding_EB", "Baby_Mom_Feeding_EB", "Baby_Mom_Feeding", "Baby_Mom_Feeding_EB"})
        Mom->addAnimation(1, next, false, 0);
    // Is_Dragging stays true here; kDone is what keeps further moves and the release from moving
    // an item, since neither touchMoved nor touchEnded has a branch for it. Touch itself stays on
    // for the 2 s until FinishFeeding.
    Work_Step = kDone;
    UI_Show();
    Particles->ResetParticle(false, D(kFeedBurst.x, kFeedBurst.y), 0.1f);
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { FinishFeeding(); }), nullptr));
}

void OperationView5::FinishFeeding() {
    // Touch stays off; the phase burst 2.1 s later, the popup after 3 s.
    DisableTouch();
    FinishLevel(2.1f, 3.0f);
}

void OperationView5::popupAdded(WellDonePopup*) { Setting_Panel->setLocalZOrder(100); }

void OperationView5::touchEnded(const Vec2&) {
    Eye_Rotation_End(Mom, "Eyeball", "Eyeball_R", "", "Eyeball.png", "Eyeball_R.png");
    if (!Is_Dragging) return;
    Is_Dragging = false;
    if (Work_Step == kTablets || Work_Step == kGlass) {
        Hint->HideHint();
        UI_Show();
        // move_Item is -1 when nothing is held, which would be an invalid index; the parking place
        // is used instead.
        const bool known = move_Item >= 0 && move_Item < static_cast<int>(Tool_Pos.size());
        const Vec2 home = known ? Tool_Pos[move_Item] : kit::kParked;
        Drag_Sprite->runAction(Sequence::create(MoveTo::create(0.1f, home),
                                                CallFunc::create([this] { ReturnToolToTray(); }),
                                                DelayTime::create(0.2f), nullptr));
    } else if (Work_Step == kBaby) {
        Hint->HideHint();
        UI_Show();
        // Back behind the front picture at z 5.
        Baby->setLocalZOrder(0);
        Baby->runAction(Sequence::create(Place::create(cotPlace()), CallFunc::create([this] { ReturnBabyToCot(); }),
                                         DelayTime::create(0.2f), nullptr));
    }
}

void OperationView5::ReturnToolToTray() {
    Drag_Sprite->setScale(0);
    if (move_Item == kTablet) {
        showTabletHint();
        Tablet_Img->setScale(1);
    } else if (move_Item == kGlassItem) {
        showGlassHint();
        Glass_Shadow->setScale(1);
        Tools[3]->setScale(1);
    }
    // Cleared last, because the branches above still need to know what was held.
    move_Item = kNothing;
}

// Runs straight after the Place action, inside the sequence, so returning() still holds the baby
// for 0.2 s while the hint appears.
void OperationView5::ReturnBabyToCot() {
    Hint->OneWayHintAnimation(0.2f, 858, 257, 594 * POSX, 447 * POSY, -1, 1);
    Mom->setAnimation(1, "Baby_Mom_Idle_2_EB", false);
    move_Item = kNothing;
}
