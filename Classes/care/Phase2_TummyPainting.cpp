#include "Phase2_TummyPainting.h"

#include <new>

#include "CCSkeletonSprite.h"
#include "CCSpriteFloodFill.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "TransitionRoundFade.h"
#include "TummyPaintPopup.h"
#include "WellDonePopup.h"

using namespace plat;

bool TummyPopup = false;

namespace {

const Vec2 kParked(100000, 100000);
constexpr const char* kEnableTouchKey = "TummyEnableTouch";
constexpr const char* kMomJson = "Painting On Tummy.json";
constexpr const char* kMomAtlas = "Painting On Tummy.atlas";
constexpr const char* kCaptureFile = "CaptureImg.png";
constexpr const char* kHeadphoneSlot = "on tummy img/Head_Phone";

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }
float I5() { return static_cast<float>(I5_Width); }

// Where the items go: the mouth and the tummy, tested against the box of the
// picture that follows the finger.
Vec2 mouthPoint() { return D(324, 500); }
Vec2 tummyPoint() { return D(395, 308); }
// Where a fed item shrinks to.
Vec2 swallowPoint() { return D(298, 511); }

// The arrow hints of the steps: at the pills, at the bowls, at the
// headphones and at the book.
struct Arrow {
    Vec2 point;
    float rotation;
    int direction;
    bool flipX;
};
Arrow pillsArrow() { return {D(832, 146), 45, 2, true}; }
Arrow bowlsArrow() { return {D(538, 509), 135, 2, true}; }
Arrow headphonesArrow() { return {D(262, 200), -45, 2, false}; }

// The book's panel: where the first to fourth design button of a page sits.
float designSlotY(int slot) {
    static const float ys[4] = {582, 460, 340, 220};
    return POSY * ys[slot] + 50;
}
int pageOfDesign(int d) { return d <= 4 ? 1 : (d <= 8 ? 2 : 3); }
int slotOfDesign(int d) { return (d - 1) % 4; }

bool evenDraw() { return random32() % 2 == 0; }

unsigned playOnce(const std::string& file) {
    return SimpleAudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

bool runsNoAction(Node* node) { return node->getNumberOfRunningActions() == 0; }

// The bounce of a tapped control: up to 1.1 and back, then a short rest
// during which the control counts as busy.
Sequence* bounce() {
    const float s = ScreenScaleAverage;
    return Sequence::create(ScaleTo::create(0.15f, 1.1f * s), ScaleTo::create(0.15f, s), DelayTime::create(0.2f),
                            nullptr);
}

// A one-frame animation that makes `sprite` show `file`.
void showPicture(Sprite* sprite, const std::string& file) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile(file);
    animation->setDelayPerUnit(0.1f);
    sprite->runAction(Animate::create(animation));
}

}  // namespace

Scene* Phase2_TummyPainting::createScene() { return KitCreateScene<Phase2_TummyPainting>(); }

Phase2_TummyPainting* Phase2_TummyPainting::create() {
    return KitCreateLayer(new (std::nothrow) Phase2_TummyPainting());
}

Phase2_TummyPainting::~Phase2_TummyPainting() = default;

// ------------------------------------------------------------------ set-up

bool Phase2_TummyPainting::init() {
    if (!Layer::init()) return false;
    // A popup left open by an earlier visit never holds the bar's back key.
    TummyPopup = false;
    KitAnnounceScreen("Maplewhisk : Phase2_TummyPainting");
    isShare = true;
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { isShare = false; }), nullptr));

    setScaleX(-1.0f);
    const Size win = Director::getInstance()->getWinSize();

    Hint = HintAnimation::create();
    addChild(Hint, 100);
    Particles = ParticleSetup::create();
    addChild(Particles, 100);

    BackgroundLayer = Layer::create();
    addChild(BackgroundLayer, 1);
    ItemLayer = Layer::create();
    addChild(ItemLayer, 30);
    for (Layer* l : {BackgroundLayer, ItemLayer}) l->setAnchorPoint(Vec2(0.5f, 1.0f));

    Panel = SettingPanel::create();
    addChild(Panel, 100000, SettingPanel::kTag);
    Panel->Level_Btn->setPosition(Vec2(win.width - (isIphone5 ? 1080 : 970), win.height - 60));
    Panel->Next_Btn->setPositionX(Panel->Next_Btn->getPositionX() - 120);
    Panel->setScaleX(-1.0f);

    buildScene();

    MomLayer = Layer::create();
    MomLayer->setAnchorPoint(Vec2(0.5f, 1.0f));
    addChild(MomLayer, 20);
    Mom = SkeletonAnimation::createWithJsonFile(kMomJson, kMomAtlas, 1.0f);
    Mom->setScale(0.6f);
    Mom->setAnimation(1, "Idle", false);
    Mom->setPosition(D(297, 116));
    MomLayer->addChild(Mom);
    HideUnusedSlot(Mom);
    const Vec2 musicAt[2] = {D(370, 307), D(438, 346)};
    for (int i = 0; i < 2; ++i) {
        Music[i] = ParticleSystemQuad::create("Music.plist");
        Music[i]->setPosition(musicAt[i]);
        if (i == 1) Music[i]->setScaleX(-1.0f);
        MomLayer->addChild(Music[i], 90);
        Music[i]->stopSystem();
    }

    buildSidePanel();

    Popup = TummyPaintPopup::create(this);
    addChild(Popup, 300);

    const Arrow a = pillsArrow();
    Hint->ShowArrowHint(a.point, a.rotation, 0, a.direction, a.flipX);

    keyListener = KitAddKeyListener(this, [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); });
    touchListener = KitAddTouchListener(
        this, [this](Touch* t, Event* e) { return onTouchesBegan(t, e); },
        [this](Touch* t, Event* e) { onTouchesMoved(t, e); }, [this](Touch* t, Event* e) { onTouchesEnded(t, e); });
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->setEnabled(true);
    TouchMethod(4.5f);

    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "TummyStartVocal");
    scheduleUpdate();
    LevelScreen::PlayVocal(13, "Give me medicine.mp3");

    if (isIphone5) {
        setScaleX(-0.8f);
        Background->setScaleX(1.25f);
        Floor->setScaleX(1.25f);
    }
    return true;
}

void Phase2_TummyPainting::buildScene() {
    const Size win = Director::getInstance()->getWinSize();
    const float i5 = I5();
    Background = createSprite(BackgroundLayer, "Phase2_bg.png", Vec2(win.width / 2, win.height / 2), 0);
    Floor = createSprite(ItemLayer, "Phase2_stone.png", D(512, 114), 0);
    Bottle = createSprite(ItemLayer, "Phase2_bottel.png", D(865, 216), 0);
    Pills = createSprite(ItemLayer, "Phase2_Pills.png", D(911, 153), 0);
    Book = createSprite(ItemLayer, "Phase2_book.png", D(538, 165), 0);
    Headphones = createSprite(ItemLayer, "Phase2_headphone.png", D(183, 205), 0);
    const Size hs = Headphones->getContentSize();
    HeadphoneShadow = createSprite(Headphones, "Phase_6_Eye_Phaone_shadow.png", Vec2(hs.width / 2, hs.height / 2), -1);
    TableBack = createSprite(ItemLayer, "Phase2_backpart.png", Vec2(POSX * 712 + 0.7f * i5, POSY * 408), 0);
    createSprite(ItemLayer, "Tummy_food_2.png", Vec2(POSX * 655 + 0.7f * i5, POSY * 428), 0);
    createSprite(ItemLayer, "Tummy_food_1.png", Vec2(POSX * 767 + 0.7f * i5, POSY * 428), 0);
    const Vec2 bowlAt[4] = {{}, {POSX * 548 + 0.3f * i5, POSY * 418}, {POSX * 712 + 0.7f * i5, POSY * 435},
                            {POSX * 875 + 1.2f * i5, POSY * 388}};
    for (int b = 1; b <= kBowlCount; ++b)
        Bowls[b] = createSprite(ItemLayer, getFormatedString("Phase2_BowlFruit%d.png", b), b <= 3 ? bowlAt[b] : kParked, 0);
    createSprite(ItemLayer, "Phase2_uppart.png", Vec2(POSX * 712 + 0.7f * i5, POSY * 408), 0);
    DragImage = createSprite(ItemLayer, "Phase2_Pills.png", kParked, 0);
    for (Sprite* marker : {Pills, TableBack, Headphones, Book, Floor}) marker->setOpacity(kMarkStart);
}

void Phase2_TummyPainting::buildSidePanel() {
    const float i5 = I5();
    SidePanel = Layer::create();
    SidePanel->setAnchorPoint(Vec2(0.5f, 1.0f));
    SidePanel->setPositionX(-500 - i5);
    addChild(SidePanel, 300);
    PanelBackdrop = createSprite(SidePanel, "Tummy_view_side_panel.png", Vec2(62, POSY * 408 + 25), 0);
    PanelBackdrop->setTag(1);
    PanelUpperArrow = createSprite(SidePanel, "Dv_NextBtn.png", Vec2(66, POSY * 672 + 50), 0);
    PanelUpperArrow->setOpacity(150);
    PanelLowerArrow = createSprite(SidePanel, "Dv_PrevBtn.png", Vec2(66, POSY * 138 + 30), 0);
    PanelLowerArrow->setTag(1);
    for (int d = 1; d <= kDesignCount; ++d) {
        DesignButtons[d] = createSprite(SidePanel, getFormatedString("Phase2_StickerButton%d.png", d),
                                        Vec2(65, designSlotY(slotOfDesign(d))), 0);
        if (d > 4) DesignButtons[d]->setScale(0);
    }
}

// ------------------------------------------------------------------ listeners and voice

void Phase2_TummyPainting::EnableTouch() {
    if (touchListener) touchListener->setEnabled(true);
}
void Phase2_TummyPainting::DisableTouch() {
    // A pending unlock would otherwise undo this.
    unschedule(kEnableTouchKey);
    if (touchListener) touchListener->setEnabled(false);
}
void Phase2_TummyPainting::TouchMethod(float t) {
    DisableTouch();
    scheduleOnce([this](float) { EnableTouch(); }, t, kEnableTouchKey);
}
void Phase2_TummyPainting::EnableKeyBack() {
    if (keyListener) keyListener->setEnabled(true);
}
void Phase2_TummyPainting::DisableKeyBack() {
    unschedule(kKeyEnableKey);
    if (keyListener) keyListener->setEnabled(false);
}

void Phase2_TummyPainting::Start_Vocal() {
    openingLineId = playOnce("Can you take care of me_ And also with a small personalized.mp3");
}

void Phase2_TummyPainting::HappyAnimation() {
    Mom->clearTracks();
    Mom->setAnimation(1, evenDraw() ? "Happy" : "Happy_EB", false);
    Mom->addAnimation(1, "Idle", false, 0);
    Mom->addAnimation(1, "Idle_EB", false, 0);
}

void Phase2_TummyPainting::Eat() {
    Mom->clearTracks();
    Mom->setAnimation(1, "Eat", false);
    Mom->addAnimation(1, evenDraw() ? "Happy" : "Happy_EB", false, 0);
}

float Phase2_TummyPainting::eatDuration() { return GetAnimationDuration(Mom, "Eat"); }

void Phase2_TummyPainting::update(float) {
    Scene* running = Director::getInstance()->getRunningScene();
    const float s = running ? running->getScaleY() : 1.0f;
    if (s != 1.0f) {
        for (Node* layer : {static_cast<Node*>(BackgroundLayer), static_cast<Node*>(ItemLayer),
                            static_cast<Node*>(MomLayer), static_cast<Node*>(SidePanel), static_cast<Node*>(Popup)})
            layer->setScaleY((1 - s) + 1.02f);
    }

    // Idle: whenever nothing is queued behind the current entry, one random
    // reaction, then her idle pair.
    TrackEntry* current = Mom->getCurrent(1);
    if ((!current || !current->getNext()) && Mom->getOpacity() == 255) {
        static const char* const kPairs[3][2] = {
            {"Happy", "Happy_EB"}, {"Lookaround_Normal", "Lookaround_Happy"}, {"Right", "Down"}};
        const uint32_t r = random32() % 3;
        Mom->addAnimation(1, kPairs[r][evenDraw() ? 0 : 1], false, 0);
        Mom->addAnimation(1, "Idle", false, 0);
        Mom->addAnimation(1, "Idle_EB", false, 0);
    }

    // Each new animation on track 1 plays its sound, if the pack has one;
    // the name is recorded either way so a missing file is not retried.
    current = Mom->getCurrent(1);
    if (current && current->getAnimation()) {
        const std::string name = current->getAnimation()->getName();
        if (name != lastVoicedAnimation) {
            lastVoicedAnimation = name;
            const std::string file = "mom_" + name + ".mp3";
            if (FileUtils::getInstance()->isFileExist(file)) playOnce(file);
        }
    }
}

// ------------------------------------------------------------------ touches

bool Phase2_TummyPainting::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = touch_issu(KitTouchInNode(touch, this));
    if (Popup->isFullyOpen()) return Popup->HandleTouch(touchPoint);
    if (panelOpen()) {
        touchPanel(touchPoint);
        return true;
    }
    touchItems();
    return true;
}

void Phase2_TummyPainting::touchItems() {
    if (!pickMedicine() && !openBook()) pickHeadphones();
    pickBowl();
}

bool Phase2_TummyPainting::pickMedicine() {
    const bool hit = Pills->getBoundingBox().containsPoint(touchPoint) ||
                     Bottle->getBoundingBox().containsPoint(touchPoint);
    if (!hit || held != Held::Nothing || Pills->getOpacity() != kMarkStart) return false;
    Hint->HideArrowHint();
    TapSound();
    Hint->ShowArrowHint(D(345, 500), -45, 0, 2, false);
    held = Held::Medicine;
    return true;
}

bool Phase2_TummyPainting::openBook() {
    if (!Book->getBoundingBox().containsPoint(touchPoint) || !runsNoAction(Book) || Book->getOpacity() != kMarkOpen)
        return false;
    const float s = ScreenScaleAverage;
    TapSound();
    Hint->HideHint();
    Book->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f * s), ScaleTo::create(0.2f, s),
                                     DelayTime::create(3.0f), nullptr));
    SidePanel->runAction(
        Sequence::create(DelayTime::create(0.42f), MoveTo::create(1.0f, Vec2(-I5(), 0)), nullptr));
    LevelScreen::PlayVocal(2, "So many cool designs, choose your favourite one.mp3");
    return true;
}

bool Phase2_TummyPainting::pickHeadphones() {
    if (!Headphones->getBoundingBox().containsPoint(touchPoint) || held != Held::Nothing ||
        Headphones->getOpacity() != kMarkOpen)
        return false;
    HeadphoneShadow->setScale(0);
    Hint->HideHint();
    Hint->ShowArrowHint(D(466, 305), -45, 0, 2, false);
    TapSound();
    held = Held::Headphones;
    showPicture(DragImage, "tools-3-panle_move.png");
    Headphones->setVisible(false);
    DragImage->setScale(1);
    DragImage->setPosition(touchPoint);
    return true;
}

bool Phase2_TummyPainting::pickBowl() {
    for (int b = kBowlCount; b >= 1; --b) {
        if (!Bowls[b]->getBoundingBox().containsPoint(touchPoint)) continue;
        if (held != Held::Nothing || TableBack->getOpacity() != kMarkOpen) return false;
        Hint->HideHint();
        Hint->ShowArrowHint(Vec2(POSX * 324 + 35, POSY * 510), -45, 0, 2, false);
        TapSound();
        held = Held::Bowl;
        heldBowl = b;
        showPicture(DragImage, getFormatedString("Phase2_BowlFruit_move_%d.png", b));
        Bowls[b]->setVisible(false);
        DragImage->setScale(1);
        DragImage->setPosition(touchPoint + Vec2(0, I5()));
        return true;
    }
    return false;
}

void Phase2_TummyPainting::onTouchesMoved(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    if (held == Held::Nothing) return;
    dragTo(touchPoint);
}

void Phase2_TummyPainting::dragTo(const Vec2& point) {
    Panel->setVisible(false);
    switch (held) {
        case Held::Medicine:
            DragImage->setPosition(point + Vec2(0, 60));
            if (DragImage->getBoundingBox().containsPoint(mouthPoint())) feed(true);
            break;
        case Held::Bowl:
            DragImage->setPosition(point + Vec2(0, 60 + I5()));
            if (DragImage->getBoundingBox().containsPoint(mouthPoint())) feed(false);
            break;
        case Held::Headphones:
            DragImage->setPosition(point + Vec2(0, 60));
            if (DragImage->getBoundingBox().containsPoint(tummyPoint())) giveMusic();
            break;
        case Held::Nothing: break;
    }
}

void Phase2_TummyPainting::feed(bool medicine) {
    const float d = eatDuration();
    Hint->HideArrowHint();
    if (medicine) {
        Pills->setOpacity(kMarkOpen);
        Hint->ShowArrowHint(bowlsArrow().point, bowlsArrow().rotation, d + 1, 0, true);
        SimpleAudioEngine::getInstance()->stopEffect(openingLineId);
        LevelScreen::PlayVocal(1, "Give me some healthy food to eat.mp3");
        TableBack->setOpacity(kMarkOpen);
    } else {
        Hint->ShowArrowHint(headphonesArrow().point, headphonesArrow().rotation, d + 1, 3, false);
        TableBack->setOpacity(kMarkDone);
    }
    held = Held::Nothing;
    heldBowl = 0;
    DragImage->runAction(Spawn::create(ScaleTo::create(0.3f, 0), MoveTo::create(0.3f, swallowPoint()), nullptr));
    if (!medicine) LevelScreen::PlayVocal(1, "Baby wants to listen music.mp3");
    Eat();
    Particles->ResetParticle(false, D(257, 526), d);
    if (!medicine) Headphones->setOpacity(kMarkOpen);
}

void Phase2_TummyPainting::giveMusic() {
    Hint->HideHint();
    Headphones->setOpacity(kMarkDone);
    held = Held::Nothing;
    parkDrag();
    ShowSlot(Mom, kHeadphoneSlot);
    for (auto* m : Music) m->resetSystem();
    playOnce("baby music.mp3");
    runAction(Sequence::create(DelayTime::create(4.0f), CallFunc::create([this] { MusicDone(); }), nullptr));
}

void Phase2_TummyPainting::MusicDone() {
    HideSlot(Mom, kHeadphoneSlot);
    for (auto* m : Music) m->stopSystem();
    Headphones->setVisible(true);
    Particles->ResetParticle(false, D(367, 292), 0);
    LevelScreen::PlayVocal(0.2f, "Select a beautiful design.mp3");
    HappyAnimation();
    Hint->ShowArrowHint(D(527, 280), 135, 1, 0, true);
    Book->setOpacity(kMarkOpen);
}

void Phase2_TummyPainting::onTouchesEnded(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    Panel->setVisible(true);
    returnHeld();
}

void Phase2_TummyPainting::returnHeld() {
    Arrow a{};
    switch (held) {
        case Held::Nothing: return;
        case Held::Medicine: a = pillsArrow(); break;
        case Held::Bowl:
            Bowls[heldBowl]->setVisible(true);
            a = bowlsArrow();
            break;
        case Held::Headphones:
            Headphones->setVisible(true);
            HeadphoneShadow->setScale(1);
            a = headphonesArrow();
            break;
    }
    parkDrag();
    held = Held::Nothing;
    heldBowl = 0;
    Hint->HideHint();
    Hint->ShowArrowHint(a.point, a.rotation, 0, a.direction, a.flipX);
}

void Phase2_TummyPainting::parkDrag() { DragImage->setPosition(kParked); }

// ------------------------------------------------------------------ the book's panel

int Phase2_TummyPainting::designPage() const { return PanelLowerArrow->getTag(); }

bool Phase2_TummyPainting::panelOpen() const { return SidePanel->getPositionX() == -I5(); }

void Phase2_TummyPainting::touchPanel(const Vec2& point) {
    const Vec2 p = SidePanel->convertToNodeSpace(convertToWorldSpace(point));
    auto ready = [&p](Sprite* arrow) {
        return arrow->getBoundingBox().containsPoint(p) && arrow->getOpacity() == 255 && runsNoAction(arrow);
    };
    if (ready(PanelLowerArrow))
        TurnDesignPage(+1, PanelLowerArrow);
    else if (ready(PanelUpperArrow))
        TurnDesignPage(-1, PanelUpperArrow);
    for (int d = kDesignCount; d >= 1; --d) {
        if (DesignButtons[d]->getBoundingBox().containsPoint(p) && runsNoAction(DesignButtons[d])) {
            ChooseDesign(d);
            return;
        }
    }
}

void Phase2_TummyPainting::TurnDesignPage(int step, Sprite* arrow) {
    TapSound();
    arrow->runAction(bounce());
    if (step < 0) TapEffect(arrow);
    const int page = designPage() + step;
    PanelLowerArrow->setTag(page);
    for (int d = 1; d <= kDesignCount; ++d) DesignButtons[d]->setScale(0);
    PanelUpperArrow->setOpacity(255);
    PanelLowerArrow->setOpacity(255);
    for (int d = 1; d <= kDesignCount; ++d)
        if (pageOfDesign(d) == page) DesignButtons[d]->runAction(EaseBackOut::create(ScaleTo::create(0.2f, ScreenScaleAverage)));
    if (page == 1) PanelUpperArrow->setOpacity(150);
    if (page == kDesignPages) PanelLowerArrow->setOpacity(150);
}

void Phase2_TummyPainting::ChooseDesign(int design) {
    TapSound();
    if (evenDraw())
        LevelScreen::PlayVocal(1, "choose a nice color for the tattoo.mp3");
    else
        LevelScreen::PlayVocal(1, "Choose the spray, to colour it.mp3");
    Popup->ChooseDesign(design);
    TouchMethod(1);
    const float s = ScreenScaleAverage;
    DesignButtons[design]->runAction(Sequence::create(
        ScaleTo::create(0.15f, 0.55f * s, 0.9f * s), ScaleTo::create(0.15f, s), DelayTime::create(0.2f),
        CallFunc::create([this] {
            Popup->Open();
            SidePanel->setPositionX(-500 - I5());
            TummyPopup = true;
        }),
        nullptr));
}

void Phase2_TummyPainting::SetBucketColor() { Popup->SetBucketColor(); }

// ------------------------------------------------------------------ the picture

void Phase2_TummyPainting::TakePhotoForParent() {
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    cache->removeUnusedTextures();

    const Size win = Director::getInstance()->getWinSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    captureSaved = false;
    if (target && Popup->Canvas) {
        addChild(target, -1000);
        Scene* running = Director::getInstance()->getRunningScene();
        const float scaleY = running ? running->getScaleY() : 1.0f;
        if (running) running->setScaleY(1.0f);
        // The canvas alone, at its own position and scale: the mirrored
        // scene layer and the popup do not apply.
        target->begin();
        target->visitInto(Popup->Canvas);
        target->end();
        Director::getInstance()->getRenderer()->render();
        if (running) running->setScaleY(scaleY);
        captureSaved = target->saveToFile(kCaptureFile, true);
        target->removeFromParent();
    }
    if (!captureSaved) log("TakePhotoForParent: %s not saved; nothing goes on the tummy", kCaptureFile);

    // The earlier picture leaves the tummy with the sprite that carried it.
    if (BoneSprite) {
        BoneSprite->removeFromParent();
        BoneSprite = nullptr;
        CaptureSprite = nullptr;
    }
    cache->removeAllTextures();
    cache->removeUnusedTextures();
}

void Phase2_TummyPainting::AttachPicture() {
    const std::string path = FileUtils::getInstance()->getWritablePath() + kCaptureFile;
    if (captureSaved) {
        BoneSprite = CCSkeletonSprite::create(path, Mom);
        if (!BoneSprite) log("AttachPicture: cannot read %s back; nothing goes on the tummy", path.c_str());
    }
    if (BoneSprite) {
        BoneSprite->AttachBone("Tummy", 0, 0);
        BoneSprite->CanUpdateRotation(false);
        BoneSprite->CanUpdateScaling(true);
        BoneSprite->setOpacity(0);
        CaptureSprite = createSprite(BoneSprite, path, Vec2(320, 570), 0);
        CaptureSprite->setScale(0.45f);
    }
    Particles->ResetParticle(false, D(280, 250), 0);
    HappyAnimation();
    LevelScreen::PlayVocal(1, "Well done! you made a beautiful belly painting.mp3");
}

void Phase2_TummyPainting::PaintingComplete() {
    if (Floor->getOpacity() != kMarkStart) return;
    Floor->setOpacity(kMarkOpen);
    Particles->ResetParticle(true, D(682, 356), 2);
    DisableKeyBack();
    DisableTouch();
    Panel->setVisible(true);
    TummyPopup = false;
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] {
                                   EnableTouch();
                                   EnableKeyBack();
                                   DonePopup = WellDonePopup::create();
                                   DonePopup->setScaleX(-1.0f);
                                   addChild(DonePopup, 50000);
                                   Panel->setLocalZOrder(100);
                               }),
                               nullptr));
}

// ------------------------------------------------------------------ leaving

void Phase2_TummyPainting::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK || !runsNoAction(Background)) return;
    Background->runAction(DelayTime::create(2.0f));
    if (Popup->isFullyOpen()) {
        // Closes as the close button does; while a close is already under
        // way the key does nothing more.
        Popup->CloseFromButton();
        return;
    }
    leaveToLevelScreen();
}

void Phase2_TummyPainting::leaveToLevelScreen() {
    SimpleAudioEngine::getInstance()->stopAllEffects();
    DisableTouch();
    DisableKeyBack();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
}

void Phase2_TummyPainting::onExit() {
    // However the scene is left (bar, back key, popup), the bar's back key
    // must not stay blocked by a popup that was open here.
    TummyPopup = false;
    KitScreen::onExit();
}
