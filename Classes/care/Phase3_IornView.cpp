/*
 * Runs a two-part level: the player irons a series of clothes, then drags things into a bag.
 * Touches go to one part or the other by the sign of packedCount(), and ironState() decides which
 * step inside that part may act. Ironing wipes a wrinkled picture held in a render texture off the
 * smooth cloth beneath it, while a list of check points measures progress. ResetCloth and
 * ClothFinished alternate until the last cloth, after which ZoomViewStart opens the packing. Each
 * placed thing starts a delayed CheckBagPacked, which ends the level once the bag is full. Much of
 * the state lives in sprite tags.
 */
#include "Phase3_IornView.h"

#include <new>

#include "GameState.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"

using namespace plat;

namespace {

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }

// The eraser sits this far left of and below the finger (window units), and
// the iron goes no higher than kIronTop.
constexpr float kEraserLeft = 50;
constexpr float kEraserBelow = 95;
// Caps the finger's height for ironing. A touch at y 700 leaves the iron at 608 and the eraser at
// 608 - 95 = 513.
constexpr float kIronTop = 608;
// A thing rides this far above the finger.
constexpr float kThingLift = 80;

constexpr float kIronSoundPause = 1.5f;
constexpr float kBagCheckDelay = 2.0f;
constexpr float kPopupDelay = 4.0f;

// The bag and the things of the packing phase (design coordinates; the
// things' y gets 100 window units more).
struct PackingThing {
    const char* silhouette;
    Vec2 silhouettePoint;
    const char* panelPicture;
    Vec2 panelPoint;
};
// The row order matters: row i gives entry i of Silhouettes, PanelObjects and ObjectHomes, and i +
// 1 is the number in the picture name used once the thing is packed.
const PackingThing kThings[Phase3_IornView::kThingCount] = {
    {"Phase3_Object_back1.png", {701, 436}, "Phase3_PanelObject1.png", {145, 357}},
    {"Phase3_Object_back2.png", {528, 478}, "Phase3_PanelObject2.png", {290, 383}},
    {"Phase3_Object_back3.png", {594, 503}, "Phase3_PanelObject3.png", {352, 300}},
};
constexpr float kPanelLift = 100;
// The packing nodes' z-order, and a thing's while it is in the finger.
constexpr int kPackingZ = 220;
constexpr int kDraggedZ = 250;

const std::vector<std::string> kIdleLines = {
    "Hey, where are you, lets pack up the bag.mp3",
    "Hey, I am waiting for packing.mp3",
    "There are more things left to arrange in the bag, where are you_.mp3",
};

// The single entry in layerZ is the layer that buildScene takes as layers[0]. Touch points arrive
// in that layer's space, so they can be tested directly against the bounding boxes of its
// children.
LevelDef definition() {
    LevelDef d = LevelDefNamed("Maplewhisk : Phase3_IornView");
    d.backKeyLatch = true;
    d.layerZ = {0};  // the play layer
    d.touchLayer = 0;  // touch points (and the touch-end log) in the play layer's space
    d.hintParent = 0;
    d.hintZ = 500;
    d.idleLines = kIdleLines;
    d.touchLock = 2.5f;
    return d;
}

// An invisible sprite whose tag carries a counter.
Sprite* counterSprite(Node* parent, const Vec2& position) {
    Sprite* s = Sprite::create();
    s->setPosition(position);
    s->setVisible(false);
    s->setTag(0);
    parent->addChild(s, 0);
    return s;
}

}  // namespace

// The 60 places the eraser has to pass, in design coordinates. Every cloth uses the same list;
// ResetCloth scales a fresh copy into DummyPoint, and MoveIron removes points from that copy.
const std::vector<Vec2>& Phase3_IornView::ClothCheckPoints() {
    static const std::vector<Vec2> points = {
        {738, 359}, {275, 201}, {317, 219}, {304, 250}, {301, 269}, {339, 262}, {385, 261}, {433, 261},
        {494, 263}, {561, 279}, {619, 298}, {674, 295}, {709, 277}, {745, 261}, {780, 259}, {756, 279},
        {729, 305}, {707, 315}, {727, 332}, {741, 356}, {701, 353}, {664, 335}, {625, 334}, {574, 346},
        {520, 361}, {462, 364}, {411, 362}, {374, 360}, {350, 359}, {396, 383}, {377, 395}, {336, 381},
        {293, 361}, {260, 337}, {253, 315}, {228, 281}, {236, 252}, {255, 225}, {255, 281}, {275, 316},
        {305, 351}, {355, 337}, {328, 293}, {377, 289}, {395, 317}, {411, 340}, {458, 338}, {450, 318},
        {438, 282}, {485, 293}, {499, 318}, {516, 339}, {545, 326}, {537, 302}, {579, 310}, {600, 322},
        {644, 320}, {698, 342}, {675, 316}, {720, 292},
    };
    return points;
}

Phase3_IornView::Phase3_IornView() : LevelBase(definition()) {}

Scene* Phase3_IornView::createScene() { return KitCreateScene<Phase3_IornView>(); }

Phase3_IornView* Phase3_IornView::create() { return KitCreateLayer(new (std::nothrow) Phase3_IornView()); }

Phase3_IornView::~Phase3_IornView() = default;

// The state is kept in the iron's tag, also during packing when the iron itself is no longer used.
// Before buildScene has made the iron this reads as kIronUnset, but setIronState needs the sprite
// to exist.
Phase3_IornView::IronState Phase3_IornView::ironState() const {
    return static_cast<IronState>(Iron ? Iron->getTag() : kIronUnset);
}
void Phase3_IornView::setIronState(IronState state) { Iron->setTag(state); }
// Negative while ironing, then the number of things in the bag. The touch handlers rely on that
// sign to choose the phase.
int Phase3_IornView::packedCount() const { return Bag ? Bag->getTag() : kIroningPhase; }
int Phase3_IornView::clothesIroned() const { return ClothCounter ? ClothCounter->getTag() : 0; }

// ------------------------------------------------------------------ set-up

bool Phase3_IornView::buildScene() {
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);

    // The backdrop lies under the play layer, both at z 0 in the scene layer.
    PlayLayer = layers[0];
    Backdrop = createSprite(this, "Phase3_backbg.png", centre, 0);
    // Tag 0 means the ironing hint has not been shown yet; TakeIron sets it to 1.
    Backdrop->setTag(0);
    // The backdrop was added after the play layer with the same z, so it would be drawn over it.
    // Reordering makes the play layer the later arrival and puts it back on top.
    reorderChild(PlayLayer, 0);
    ClothCounter = counterSprite(PlayLayer, centre);
    // Holds the index of the dragged thing plus one, so 0 stands for no thing picked so far.
    DragIndexHolder = counterSprite(PlayLayer, centre);

    Cloth = createSprite(PlayLayer, "Phase3_Cloth1.png", Vec2(win.width / 2, 339), 0);
    Cloth->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // Window-sized and centred, so a node drawn into it lands where it stands on the screen. It is
    // added after the cloth at the same z and therefore covers it.
    IroningTexture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    IroningTexture->setPosition(centre);
    PlayLayer->addChild(IroningTexture, 0);
    // Drawn on the screen under the backdrop; only its copies in the
    // ironing texture are seen, as cleared stripes.
    Eraser = createSprite(this, "BurnSprite.png", kit::kParked, -1);
    // With these factors the result is the old pixel times (1 - eraser alpha): opaque parts of the
    // eraser clear the texture, transparent parts leave it alone, and no colour of its own is
    // added.
    Eraser->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    Eraser->setScale(0.95f);
    IronSound.attach(Eraser);
    Iron = createSprite(PlayLayer, "Phase3_iron.png", kit::kParked, 0);
    Iron->setAnchorPoint(Vec2(0.16f, 1.0f));
    Iron->setTag(kIronUnset);
    // The parking place doubles as the iron's home, to which it flies when let go.
    IronHome = Iron->getPosition();
    Steam = ParticleSystemQuad::create("steamParticle.plist");
    Steam->setPosition(Vec2(100, Iron->getContentSize().height - 30));
    Iron->addChild(Steam, -1);
    TrayIron = createSprite(PlayLayer, "Phase3_iron2.png", D(1024, 245), 0);
    startTrayPulse();

    // The packing phase's nodes, hidden until it starts.
    Bag = createSprite(PlayLayer, "Phase3_Boxopen.png", D(663, 447), kPackingZ);
    for (const PackingThing& t : kThings)
        Silhouettes.push_back(
            createSprite(PlayLayer, t.silhouette, D(t.silhouettePoint.x, t.silhouettePoint.y), kPackingZ));
    for (const PackingThing& t : kThings) {
        // The lift is added after scaling, so it stays 100 window units on every screen. With POSY
        // at 1 the first thing's home is y 357 + 100 = 457.
        const Vec2 home(POSX * t.panelPoint.x, POSY * t.panelPoint.y + kPanelLift);
        PanelObjects.push_back(createSprite(PlayLayer, t.panelPicture, home, kPackingZ));
        ObjectHomes.push_back(home);
    }
    Bag->setVisible(false);
    Bag->setTag(kIroningPhase);
    for (Sprite* s : Silhouettes) s->setVisible(false);
    for (Sprite* s : PanelObjects) s->setVisible(false);
    return true;
}

void Phase3_IornView::startScene() {
    Hint->ShowArrowHint(D(770, 379), 45, 2.0f, 2, true);
    // The play layer is squeezed inside the squeezed scene layer.
    if (isIphone5) PlayLayer->setScaleX(0.8f);
    // Ironing opens 0.1 + 5.14 = 5.24 seconds after the start, when Start_Vocal calls ResetCloth.
    // Until then the iron is in the unset state and TakeIron refuses it.
    runAction(Sequence::create(
        DelayTime::create(0.1f), CallFunc::create([this] {
            OpeningVoiceId = KitPlayOnce("Oh I am so excited, can you help me in packing the bag for baby.mp3");
        }),
        DelayTime::create(5.14f), CallFunc::create([this] { Start_Vocal(); }), nullptr));
}

void Phase3_IornView::startTrayPulse() {
    TrayIron->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 1.05f), ScaleTo::create(0.5f, 1.0f), nullptr)));
}

// ------------------------------------------------------------------ voices

void Phase3_IornView::Start_Vocal() {
    ResetCloth();
    LevelScreen::PlayVocal(7.0f, "Iron the clothes.mp3");
}

// ------------------------------------------------------------------ ironing

void Phase3_IornView::ResetCloth() {
    const int n = clothesIroned();
    plat::log("Bg Tag=======%d", n + 1);
    Cloth->setTexture(getFormatedString("Phase3_Cloth%d.png", n + 1));

    // The wrinkled copy is drawn at the cloth's own place in the texture,
    // with the squeeze and the running scene's vertical scale undone.
    Scene* running = Director::getInstance()->getRunningScene();
    const float sceneScaleY = running ? running->getScaleY() : 1.0f;
    // The scales are changed only for the copy and put back afterwards. Leaving them on would draw
    // the wrinkled picture squeezed, and it would not cover the cloth under it.
    if (running) running->setScaleY(1.0f);
    if (isIphone5) PlayLayer->setScaleX(1.0f);
    IroningTexture->begin();
    IroningTexture->visitInto(Cloth);
    IroningTexture->end();
    Director::getInstance()->getRenderer()->render();
    if (isIphone5) PlayLayer->setScaleX(0.8f);
    if (running) running->setScaleY(sceneScaleY);

    // The smooth picture has an extra 1 after the cloth number. With no cloth ironed yet, n is 0:
    // Phase3_Cloth1.png went into the texture and Phase3_Cloth11.png now lies beneath it.
    Cloth->setTexture(getFormatedString("Phase3_Cloth%d1.png", n + 1));
    setIronState(kIronReady);
    for (const Vec2& p : ClothCheckPoints()) DummyPoint.push_back(D(p.x, p.y));
    // The old pulse is stopped first so that two of them never scale the tray iron at once.
    TrayIron->stopAllActions();
    startTrayPulse();
}

// Swaps the iron on the tray for the one in the hand. It works only in the ready state, so touches
// during the pause between two cloths do nothing.
void Phase3_IornView::TakeIron() {
    if (ironState() != kIronReady || !TrayIron->getBoundingBox().containsPoint(touchPoint)) return;
    SimpleAudioEngine::getInstance()->stopEffect(OpeningVoiceId);
    Hint->HideArrowHint();
    if (Backdrop->getTag() == 0) {
        Backdrop->setTag(1);
        Hint->TwoWayHintAnimation(0, 336, 262, 620, 262, 20000, 1);
    }
    // A quick second grab can come while the iron is still flying home and the tray iron waits to
    // reappear. Without these stops the flight would pull the iron from the finger and the tray
    // iron would show as well.
    Iron->stopAllActions();
    TrayIron->stopAllActions();
    TrayIron->setVisible(false);
    Iron->setPosition(touchPoint);
    setIronState(kIronInHand);
    LevelScreen::PickSound();
}

void Phase3_IornView::MoveIron() {
    if (ironState() != kIronInHand) return;
    const float x = touchPoint.x;
    const float y = touchPoint.y;
    Iron->setPosition(Vec2(x, y));
    Eraser->setPosition(Vec2(x - kEraserLeft, y - kEraserBelow));
    Setting_Panel->setVisible(false);
    if (y > kIronTop) {
        Iron->setPosition(Vec2(x, kIronTop));
        Eraser->setPosition(Vec2(x - kEraserLeft, kIronTop - kEraserBelow));
    }
    // Stamps the eraser into the texture at its new place without clearing what is there, so the
    // stripes of successive moves add up.
    IroningTexture->begin();
    IroningTexture->visitInto(Eraser);
    IroningTexture->end();
    Director::getInstance()->getRenderer()->render();

    // At most one check point goes per move: the first one under the eraser.
    const Rect box = Eraser->getBoundingBox();
    // Leaving the loop after a hit is required: erase invalidates the iterator, and ClothFinished
    // empties the whole list.
    for (auto it = DummyPoint.begin(); it != DummyPoint.end(); ++it) {
        if (!box.containsPoint(*it)) continue;
        Hint->HideHint();
        DummyPoint.erase(it);
        plat::log("DummyPoint.size()===%lu", static_cast<unsigned long>(DummyPoint.size()));
        if (IronSound.tryStart(kIronSoundPause)) KitPlayOnce("iron.mp3");
        if (DummyPoint.size() <= kPointsLeftWhenIroned) ClothFinished();
        return;
    }
}

// Runs in the middle of a touch. Clearing the texture removes the wrinkles still left, since a few
// points may remain, and the done state makes the rest of the touch harmless: MoveIron ignores it
// and touchEnded does not call LetGoIron.
void Phase3_IornView::ClothFinished() {
    IroningTexture->clear(0, 0, 0, 0);
    ClothCounter->setTag(clothesIroned() + 1);
    DummyPoint.clear();
    setIronState(kIronClothDone);
    Eraser->setPosition(kit::kParked);
    Particles->ResetParticle(false, Cloth->getPosition(), 0.1f);
    if (clothesIroned() < kClothCount) {
        Iron->runAction(Sequence::create(MoveTo::create(0.3f, IronHome), Place::create(IronHome), nullptr));
        TrayIron->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(), nullptr));
        Cloth->runAction(
            Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { ResetCloth(); }), nullptr));
        return;
    }
    // After the last cloth the tray iron is not shown again, and the iron leaves to a point 500
    // units right of its home.
    Iron->runAction(MoveTo::create(0.5f, IronHome + Vec2(500, 0)));
    Cloth->runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] {
                                          ZoomViewStart();
                                          LevelScreen::PlayVocal(1.0f, "Lets arrange the bag for baby.mp3");
                                      }),
                                      nullptr));
}

// Progress is kept: neither DummyPoint nor the texture is touched, so the next grab goes on with
// the same cloth. The state is ready at once, before the 0.3 second flight ends.
void Phase3_IornView::LetGoIron() {
    setIronState(kIronReady);
    Iron->stopAllActions();
    TrayIron->stopAllActions();
    Iron->runAction(Sequence::create(MoveTo::create(0.3f, IronHome), Place::create(IronHome), nullptr));
    Eraser->setPosition(kit::kParked);
    TrayIron->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(),
                                         CallFunc::create([this] { startTrayPulse(); }), nullptr));
}

// ------------------------------------------------------------------ packing

void Phase3_IornView::ZoomViewStart() {
    Cloth->setVisible(false);
    // Going from negative to 0 switches the touch handlers from ironing to packing.
    Bag->setTag(0);
    setIronState(kPackReady);
    Bag->setVisible(true);
    for (Sprite* s : Silhouettes) s->setVisible(true);
    for (Sprite* s : PanelObjects) s->setVisible(true);
    // The hint runs from the first thing's home to (710, 435), close to its silhouette at (701,
    // 436).
    Hint->OneWayHintAnimation(1.0f, 145, ObjectHomes[0].y, 710, 435, 20000, 2);
}

// Takes the first thing under the finger and stops looking, so overlapping things are never picked
// together. The ready state is needed too, which rules out a second pick during a drag.
void Phase3_IornView::PickThing() {
    for (int i = 0; i < kThingCount; ++i) {
        Sprite* thing = PanelObjects[i];
        if (!thing->getBoundingBox().containsPoint(touchPoint) || thing->getOpacity() != 255 ||
            ironState() != kPackReady)
            continue;
        Hint->HideHint();
        LevelScreen::PickSound();
        // A thing caught on its way home stops there: its flight would add
        // up with the next one and leave it away from its place.
        thing->stopAllActions();
        thing->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f * ScreenScaleAverage),
                                          ScaleTo::create(0.1f, ScreenScaleAverage), nullptr));
        setIronState(kPackDragging);
        thing->setLocalZOrder(kDraggedZ);
        DragIndexHolder->setTag(i + 1);
        return;
    }
}

void Phase3_IornView::DragThing() {
    if (ironState() != kPackDragging) return;
    const int i = DragIndexHolder->getTag() - 1;
    Sprite* thing = PanelObjects[i];
    thing->setPosition(Vec2(touchPoint.x, touchPoint.y + kThingLift));
    Setting_Panel->setVisible(false);
    // The thing counts as placed as soon as its box covers the silhouette's position, without
    // waiting for the finger to lift. Returning to the ready state then makes later moves of this
    // touch do nothing and keeps touchEnded from sending the thing home.
    if (!thing->getBoundingBox().containsPoint(Silhouettes[i]->getPosition())) return;

    PutSound();
    Bag->setTag(packedCount() + 1);
    setIronState(kPackReady);
    thing->setPosition(kit::kParked);
    Silhouettes[i]->setTexture(getFormatedString("Phase3_Object%d.png", i + 1));
    Particles->ResetParticle(false, Silhouettes[i]->getPosition(), 0);
    // Only the last placement's check runs.
    stopAllActions();
    runAction(Sequence::create(DelayTime::create(kBagCheckDelay), CallFunc::create([this] { CheckBagPacked(); }),
                               nullptr));
}

void Phase3_IornView::LetGoThing() {
    const int i = DragIndexHolder->getTag() - 1;
    setIronState(kPackReady);
    PanelObjects[i]->runAction(MoveTo::create(0.3f, ObjectHomes[i]));
    PanelObjects[i]->setLocalZOrder(kPackingZ);
}

void Phase3_IornView::CheckBagPacked() {
    if (packedCount() < kThingCount) {
        // A reminder is not certain: the first line plays in half of the cases, the second in half
        // of the rest, and a quarter of the checks stay silent.
        if (random32() % 2)
            LevelScreen::PlayVocal(1.0f, "Put the things inside the bag.mp3");
        else if (random32() % 2)
            LevelScreen::PlayVocal(1.0f, "Arrange the things properly in the bag.mp3");
        return;
    }
    for (Sprite* s : Silhouettes) s->setVisible(false);
    Bag->setTexture("Phase3_Boxclose.png");
    PhaseBurst(0);
    LevelScreen::PlayVocal(1.0f, "Well done you did it.mp3");
    Setting_Panel->stopAllActions();
    Setting_Panel->setVisible(true);
    ShowWellDone(kPopupDelay);
}

void Phase3_IornView::popupAdded(WellDonePopup*) { Setting_Panel->setLocalZOrder(100); }

// ------------------------------------------------------------------ input

bool Phase3_IornView::touchBegan(const Vec2&) {
    if (packedCount() < 0)
        TakeIron();
    else
        PickThing();
    return true;
}

void Phase3_IornView::touchMoved(const Vec2&) {
    if (packedCount() < 0)
        MoveIron();
    else
        DragThing();
}

void Phase3_IornView::touchEnded(const Vec2&) {
    // Brings back the panel that MoveIron and DragThing hide. It is done for every touch, because
    // the cloth or the thing may have been finished before the finger lifted.
    Setting_Panel->setVisible(true);
    if (packedCount() < 0) {
        if (ironState() == kIronInHand) LetGoIron();
    } else if (ironState() == kPackDragging) {
        LetGoThing();
    }
}

void Phase3_IornView::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK || isShare) return;
    // Set before leaving, so a second press of the back key is ignored.
    isShare = true;
    LevelScreen::LeaveByBackKey(this);
}
