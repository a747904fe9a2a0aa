/*
 * Runs the painting popup from opening to closing: a design makes a new canvas, a touch picks a
 * bottle, turns the page, closes the popup or fills, and closing hands back to the scene.
 * HandleTouch is the entry for touches and tests the controls before the canvas. The selected
 * bottle and the page are kept in node tags, which the tap methods write and later touches read. A
 * running action on a control doubles as its busy lock, so the length of a bounce also decides how
 * soon the control answers again.
 */
#include "TummyPaintPopup.h"

#include <new>

#include "CCSpriteFloodFill.h"
#include "Cooldown.h"
#include "GameState.h"
#include "KitHelpers.h"
#include "Phase2_TummyPainting.h"
#include "SceneKit.h"
#include "VoiceService.h"

using namespace plat;

namespace {

// The spray colours, bottles 1 to 6.
const Color3B kSprayColours[TummyPaintPopup::kBottleCount + 1] = {
    {0, 0, 0}, {255, 0, 0}, {255, 45, 255}, {255, 100, 0}, {255, 180, 0}, {100, 250, 0}, {40, 70, 225},
};

// A node is free when no action runs on it, so any action added to a control also blocks its taps
// until it ends.
bool ready(Node* node) { return Cooldown(node).ready(); }

// Bottles 2p - 1 (upper) and 2p (lower) are on page p.
int pageOfBottle(int bottle) { return (bottle + 1) / 2; }

}  // namespace

// The scales are absolute, so a node ends at ScreenScaleAverage whatever scale it had before. The
// lock lasts 0.15 + 0.15 + 0.2 = 0.5 s.
Sequence* TummyBounce() {
    const float s = ScreenScaleAverage;
    return Sequence::create(ScaleTo::create(0.15f, 1.1f * s), ScaleTo::create(0.15f, s), DelayTime::create(0.2f),
                            nullptr);
}

TummyPaintPopup* TummyPaintPopup::create(Phase2_TummyPainting* scene) {
    return KitCreateLayer(new (std::nothrow) TummyPaintPopup(scene));
}

TummyPaintPopup::~TummyPaintPopup() = default;

Vec2 TummyPaintPopup::closedPosition() { return Vec2(190, -65); }

bool TummyPaintPopup::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const float i5 = static_cast<float>(I5_Width);
    setPosition(closedPosition());
    setAnchorPoint(Vec2(0.5f, 1.0f));
    setScale(kClosedScale);
    setVisible(false);

    Backdrop = createSprite(this, "Phase2_Zoombg.png", Vec2(512, 384), 0);
    Backdrop->setScaleX(1.25f);
    // This replaces the 1.25 width scale set just above.
    if (isIphone5) {
        Backdrop->setScale(1.4f, 1.1f);
        Backdrop->setPosition(Vec2(POSX * 579, POSY * 367));
    }
    Panel = createSprite(this, "Phase5_panel.png", Vec2(POSX * 59 - i5, POSY * 408), 0);
    Panel->setTag(1);
    UpperArrow = createSprite(this, "Dv_NextBtn.png", Vec2(POSX * 66 - i5, POSY * 672), 0);
    UpperArrow->setOpacity(150);
    LowerArrow = createSprite(this, "Dv_PrevBtn.png", Vec2(POSX * 66 - i5, POSY * 138), 0);
    LowerArrow->setTag(1);
    for (int n = 1; n <= kBottleCount; ++n) {
        // Odd bottles take the upper spot and even ones the lower, so the three pages lie on the
        // same two places and visibility alone tells them apart.
        const float y = n % 2 == 1 ? 525 : 300;
        Bottles[n] = createSprite(this, getFormatedString("Phase2_SprayBottle%d.png", n),
                                  Vec2(POSX * 62 - i5, POSY * y), 0);
        Bottles[n]->setVisible(n <= 2);
    }
    CloseButton = createSprite(this, "SettingClose.png", Vec2(win.width - 700, win.height - 60), 0);
    return true;
}

int TummyPaintPopup::selectedBottle() const { return Panel->getTag(); }
int TummyPaintPopup::bottlePage() const { return LowerArrow->getTag(); }

void TummyPaintPopup::SetBucketColor() {
    for (int n = 1; n <= kBottleCount; ++n) {
        R[n] = kSprayColours[n].r;
        G[n] = kSprayColours[n].g;
        B[n] = kSprayColours[n].b;
    }
}

// There is no range check: the bottle must be 0 to 6. Until SetBucketColor has run, each entry is
// zero and the result is opaque black.
Color4B TummyPaintPopup::bottleColour(int bottle) const {
    return Color4B(static_cast<uint8_t>(R[bottle]), static_cast<uint8_t>(G[bottle]), static_cast<uint8_t>(B[bottle]),
                   255);
}

void TummyPaintPopup::ChooseDesign(int design) {
    if (Canvas) {
        // The earlier painting is discarded.
        Canvas->removeFromParent();
        Canvas = nullptr;
    }
    const std::string base = getFormatedString("Phase2_TSticker%d.png", design);
    const std::string lines = getFormatedString("Phase2_Sticker%d.png", design);
    Canvas = CCSpriteFloodFill::create();
    Canvas->createTexture(Sprite::create(base), base, base);
    Canvas->Change_Picture(lines, lines, Color4B(0, 0, 0, 255));
    Canvas->setPosition(Vec2(POSX * 392 + 120, POSY * 170));
    // Order 5 draws the canvas above the popup's other children, which are at 0.
    addChild(Canvas, 5);
    Canvas->setScale(1);
    Canvas->setEnabledDrawing(false);
    isMultiColorOn = true;
    Selected_Section = 1;
    Canvas->setBrushSize(1.0f);
    _scene->SetBucketColor();
    // R, G and B must be filled by this point, because bottleColour reads them.
    Canvas->change_color(bottleColour(1));
}

void TummyPaintPopup::Open() {
    runAction(Sequence::create(
        Show::create(), Spawn::create(MoveTo::create(0.2f, Vec2(0, 0)), ScaleTo::create(0.2f, 1.0f), nullptr),
        nullptr));
}

// The way through world space takes in both the parent's mirroring and the popup's own position
// and scale.
Vec2 TummyPaintPopup::toPopup(const Vec2& layerPoint) const {
    return convertToNodeSpace(getParent()->convertToWorldSpace(layerPoint));
}

bool TummyPaintPopup::hits(Node* node, const Vec2& popupPoint) const {
    return node->getBoundingBox().containsPoint(popupPoint);
}

bool TummyPaintPopup::HandleTouch(const Vec2& layerPoint) {
    const Vec2 p = toPopup(layerPoint);
    for (int n = kBottleCount; n >= 1; --n) {
        // The visibility test matters because hidden bottles of other pages share this box.
        if (hits(Bottles[n], p) && Bottles[n]->isVisible() && ready(Bottles[n])) {
            TapBottle(n);
            return false;
        }
    }
    // Full opacity marks an arrow as usable. The dimmed arrow at an end page is refused here,
    // which keeps the page within 1 to 3.
    if (hits(LowerArrow, p) && LowerArrow->getOpacity() == 255 && ready(LowerArrow)) {
        TurnPage(+1, LowerArrow, 5);
        return false;
    }
    if (hits(UpperArrow, p) && UpperArrow->getOpacity() == 255 && ready(UpperArrow)) {
        TurnPage(-1, UpperArrow, 10);
        return false;
    }
    if (hits(CloseButton, p) && CloseFromButton()) return false;
    // A fill needs a canvas and an x above 299, so 299 itself does not fill. The colour passed
    // comes from the panel's tag, not from the brush colour.
    if (Selected_Section == 1 && layerPoint.x > kFillMinX && Canvas)
        Canvas->fillFromPoint(getParent()->convertToWorldSpace(layerPoint), bottleColour(selectedBottle()));
    return true;
}

void TummyPaintPopup::TapBottle(int bottle) {
    TapSound();
    Bottles[bottle]->runAction(TummyBounce());
    Panel->setTag(bottle);
    if (Canvas) Canvas->change_color(bottleColour(bottle));
}

void TummyPaintPopup::TurnPage(int step, Sprite* arrow, unsigned voiceOdds) {
    _scene->TouchMethod(1);
    // The second test draws a new number. With odds of 5 the first line comes about 20% of the
    // time and the second about 16% (4/5 of 1/5).
    if (random32() % voiceOdds == 0)
        VoiceService::Say(1, "Choose the spray, to colour it.mp3");
    else if (random32() % voiceOdds == 1)
        VoiceService::Say(1, "choose a nice color for the tattoo.mp3");
    TapSound();
    arrow->runAction(TummyBounce());
    if (step < 0) TapEffect(arrow);
    const int page = bottlePage() + step;
    LowerArrow->setTag(page);
    for (int n = 1; n <= kBottleCount; ++n) Bottles[n]->setVisible(false);
    // Both arrows are restored first, then an end page dims its own. From page 1 a step of +1
    // gives page 2, with bottles 3 and 4 and both arrows usable.
    UpperArrow->setOpacity(255);
    LowerArrow->setOpacity(255);
    for (int n = 1; n <= kBottleCount; ++n) {
        if (pageOfBottle(n) != page) continue;
        Bottles[n]->setVisible(true);
        TapEffect(Bottles[n]);
    }
    if (page == 1) UpperArrow->setOpacity(150);
    if (page == kBottlePages) LowerArrow->setOpacity(150);
}

bool TummyPaintPopup::isClosing() const { return !ready(CloseButton); }

bool TummyPaintPopup::CloseFromButton() {
    if (isClosing()) return false;
    TapSound();
    // The button stays busy for 0.5 + 4.0 = 4.5 s. Shrink starts at 0.5 s and its last callback
    // comes 1.3 s later, at about 1.8 s, so a second close cannot start in between.
    CloseButton->runAction(Sequence::create(TummyBounce(), CallFunc::create([this] { Shrink(); }),
                                            DelayTime::create(4.0f), nullptr));
    // The picture is taken at once, before the popup shrinks.
    _scene->TakePhotoForParent();
    return true;
}

// The steps run in order on the popup itself, so it is already hidden when AttachPicture is
// called.
void TummyPaintPopup::Shrink() {
    runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, closedPosition()), ScaleTo::create(0.3f, kClosedScale), nullptr),
        Hide::create(), CallFunc::create([this] { _scene->AttachPicture(); }), DelayTime::create(1.0f),
        CallFunc::create([this] { _scene->PaintingComplete(); }), nullptr));
}
