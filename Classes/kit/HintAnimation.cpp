/*
 * Shows and hides four hint sprites by swapping the actions that run on them. init creates the
 * sprites out of sight; a show method then clears its sprite's old actions, places it and starts a
 * new animation. The slides and the blink share one hand, and the swing and the press share the
 * tap hand, so starting one of a pair ends the other. The hide methods stop the actions and move
 * the sprites off-screen, ready for the next show. init must have run before a show or hide method
 * is called.
 */
#include "HintAnimation.h"

#include <new>

#include "KitConstants.h"
#include "KitHelpers.h"
#include "SceneKit.h"

using namespace plat;

namespace {
// A finite repeat that follows a delay inside one sequence.
constexpr unsigned kLongRepeat = kit::kHintForever;
}  // namespace

HintAnimation* HintAnimation::create() { return KitCreateLayer(new (std::nothrow) HintAnimation()); }

HintAnimation::~HintAnimation() = default;

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    const float s = ScreenScaleAverage;

    hand = Sprite::create("HandIndication.png");
    hand->setScale(s);
    hand->setPosition(kit::kHintUnused);
    hand->setOpacity(0);
    addChild(hand, 0);

    ring = Sprite::create("RoundIndication.png");
    ring->setScale(s);
    ring->setPosition(kit::kHintUnused);
    ring->setOpacity(0);
    addChild(ring, 0);

    // Reuses the texture already loaded for the sliding hand; the picture is asked for by name
    // only when that yields no sprite.
    tapHand = hand->getTexture() ? Sprite::createWithTexture(hand->getTexture()) : nullptr;
    if (!tapHand) tapHand = Sprite::create("HandIndication.png");
    tapHand->setAnchorPoint(Vec2(0, 1));
    tapHand->setScale(s);
    tapHand->setVisible(false);
    addChild(tapHand, 0);

    // The parent is a layer, so createSprite scales this hand by POSX and POSY separately, while
    // the other three sprites use the uniform average.
    arrowHand = createSprite(this, "HandIndication.png", kit::kHintParked, 20);
    arrowHand->setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void HintAnimation::Move_Animaion(const Vec2& point, float rotation, int dx, int dy) {
    tapHand->stopAllActions();
    tapHand->setPosition(point);
    tapHand->setRotation(rotation);
    tapHand->setOpacity(255);
    tapHand->setVisible(true);
    const Vec2 d(static_cast<float>(dx), static_cast<float>(dy));
    // With point (300, 200) and dx 20, dy 0 the hand goes to (280, 200) and back in one second;
    // the two moves cancel out, so the loop does not drift.
    tapHand->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(-d.x, -d.y)), MoveBy::create(0.5f, d), nullptr)));
}

void HintAnimation::ShowArrowHint(const Vec2& point, float rotation, float delay, int direction, bool flipX) {
    arrowHand->stopAllActions();
    static const Vec2 kOffsets[8] = {Vec2(0, -15),  Vec2(0, 15), Vec2(15, 0),  Vec2(-15, 0),
                                     Vec2(-15, -15), Vec2(15, 15), Vec2(15, -15), Vec2(-15, 15)};
    // A direction outside 0 to 7 gives a zero offset, so the hand appears at the point but does
    // not bob.
    const Vec2 offset = (direction >= 0 && direction < 8) ? kOffsets[direction] : Vec2(0, 0);
    arrowHand->setFlippedX(flipX);
    arrowHand->setRotation(rotation);
    auto* bob = Sequence::create(MoveTo::create(0.5f, point + offset), MoveTo::create(0.5f, point), nullptr);
    // Place comes after the delay, so a parked hand stays off-screen until then. A RepeatForever
    // has no end and cannot be a step of a Sequence, hence the huge finite Repeat.
    arrowHand->runAction(
        Sequence::create(DelayTime::create(delay), Place::create(point), Repeat::create(bob, kLongRepeat), nullptr));
}

void HintAnimation::HideArrowHint() {
    arrowHand->stopAllActions();
    arrowHand->setPosition(kit::kHintParked);
}

void HintAnimation::OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeat,
                                        int duration) {
    const Vec2 start(x1 + 50 * POSX, y1), end(x2 + 50 * POSX, y2);
    hand->stopAllActions();
    hand->setRotation(0);
    hand->setPosition(start);
    // Hiding the hand during the jump back keeps the return unseen. One cycle lasts the duration
    // plus 0.2 s: duration 2 and repeat 3 take 6.6 s after the delay, then Place parks the hand.
    auto* cycle = Sequence::create(MoveTo::create(static_cast<float>(duration), end), Hide::create(),
                                   MoveTo::create(0, start), DelayTime::create(0.2f), Show::create(), nullptr);
    // The zero-length FadeIn lifts the opacity that init or HideHint left at 0, so such a hand
    // stays unseen during the delay. A repeat of -1 becomes 4294967295 in the cast.
    hand->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0),
                                     Repeat::create(cycle, static_cast<unsigned>(repeat)),
                                     Place::create(kit::kHintParked), nullptr));
}

void HintAnimation::TwoWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeat,
                                        int duration) {
    const float d = static_cast<float>(duration);
    hand->stopAllActions();
    hand->setRotation(0);
    // Needed because a one-way slide may have been stopped between its Hide and its Show, which
    // leaves the hand invisible.
    hand->runAction(Show::create());
    hand->setPosition(Vec2(x1, y1));
    auto* cycle = Sequence::create(MoveTo::create(d, Vec2(x2, y2)), MoveTo::create(d, Vec2(x1, y1)), nullptr);
    // Nothing parks the hand after the last repeat: it stays visible at (x1, y1) until HideHint or
    // another hint on this hand.
    hand->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0),
                                     Repeat::create(cycle, static_cast<unsigned>(repeat)), nullptr));
}

void HintAnimation::ShowTapHintHand(const Vec2& point, float rotation, float delay) {
    const float s = ScreenScaleAverage;
    tapHand->stopAllActions();
    tapHand->setVisible(false);
    tapHand->setAnchorPoint(Vec2(0, 1));
    tapHand->setRotation(rotation);
    tapHand->setPosition(point);
    // The steps add up to one second: 0.3 down to 80 percent, 0.1 held, 0.3 back up, 0.3 rest. The
    // anchor (0, 1) keeps the picture's top-left corner on the point while it scales.
    auto* press = Sequence::create(ScaleTo::create(0.3f, 0.8f * s), DelayTime::create(0.1f), ScaleTo::create(0.3f, s),
                                   DelayTime::create(0.3f), nullptr);
    tapHand->runAction(Sequence::create(DelayTime::create(delay), Show::create(), Repeat::create(press, kLongRepeat),
                                        nullptr));
}

void HintAnimation::BlinkHint(const Vec2& point, int count) {
    hand->stopAllActions();
    hand->setRotation(0);
    hand->runAction(Show::create());
    hand->setPosition(point);
    // A blink ends at opacity 0, so after the last one the hand is unseen though still at the
    // point. A count of 3 takes 4.5 s.
    auto* blink = Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.3f),
                                   DelayTime::create(0.2f), nullptr);
    hand->runAction(Repeat::create(blink, static_cast<unsigned>(count)));
}

void HintAnimation::RoundHint(const Vec2& point, float delay) {
    const float s = ScreenScaleAverage;
    ring->setScale(s);
    ring->stopAllActions();
    ring->setLocalZOrder(100000);
    // This sequence runs beside the pulse started below. The pulse begins at once, but a ring at
    // opacity 0 is not seen until the FadeTo after the delay.
    ring->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0.01f, 255),
                                     ScaleTo::create(0, 0.8f * s), nullptr));
    ring->setRotation(0);
    ring->runAction(Show::create());
    ring->setPosition(point);
    ring->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.3f * s), DelayTime::create(0.01f),
                                                           ScaleTo::create(0.5f, 0.8f * s), DelayTime::create(0.01f),
                                                           nullptr)));
}

void HintAnimation::HideRoundHint() {
    ring->stopAllActions();
    ring->setPosition(kit::kHintParkedLow);
    // RoundHint does not lower the opacity itself, so without this the next ring would show before
    // its delay is over.
    ring->setOpacity(0);
}

void HintAnimation::HideHint() {
    // Stopping comes before parking, since an action left running could bring a sprite back; a
    // delayed arrow hint, for one, would still reach its Place.
    hand->stopAllActions();
    hand->setPosition(kit::kHintParkedLow);
    hand->setOpacity(0);
    ring->stopAllActions();
    ring->setPosition(kit::kHintParkedLow);
    ring->setOpacity(0);
    arrowHand->stopAllActions();
    arrowHand->setPosition(kit::kHintParked);
    tapHand->stopAllActions();
    tapHand->setPosition(kit::kHintParked);
}
