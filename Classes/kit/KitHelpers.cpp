/*
 * Wraps common engine calls for the screens: one-shot and looping sounds, sprites placed on a
 * parent, scale effects, particles and a simple hint hand. The functions keep no state of their
 * own; what lasts is the node added to the parent or the action left running on it. Pulses carry
 * kPulseTag, which lets the delayed pulse detect one that is already running. The burst helpers
 * fill in a definition and hand it to KitBurst.
 */
#include "KitHelpers.h"

#include <cstdio>

#include "Burst.h"
#include "KitConstants.h"

using namespace plat;

unsigned KitPlayOnce(const std::string& file) {
    return SimpleAudioEngine::getInstance()->playEffect(file.c_str(), false, 1.0f, 0.0f, 1.0f);
}

unsigned KitPlayLoop(const std::string& file) {
    return SimpleAudioEngine::getInstance()->playEffect(file.c_str(), true, 1.0f, 0.0f, 1.0f);
}

Sprite* createSprite(Node* parent, const std::string& file, const Vec2& position, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    // Only a direct layer parent causes scaling; a sprite put on another sprite keeps scale 1 and
    // follows its parent's scale. A null parent gives an unscaled sprite that the caller has to
    // add.
    if (dynamic_cast<Layer*>(parent)) {
        sprite->setScaleX(POSX);
        sprite->setScaleY(POSY);
    }
    if (parent) parent->addChild(sprite, z);
    return sprite;
}

Sprite* createSprite(Node* parent, const std::string& file, const Vec2& position) {
    return createSprite(parent, file, position, 0);
}

Sprite* createSprite(Node* parent, const std::string& file, float x, float y, int z) {
    return createSprite(parent, file, Vec2(x, y), z);
}

void TapSound() { KitPlayOnce("Other button.mp3"); }
void TapButtonSound() { KitPlayOnce("tap button.mp3"); }
void PutSound() { KitPlayOnce("common put.mp3"); }

void TapEffect(Node* node) {
    if (!node) return;
    const float s = ScreenScaleAverage;
    // Ends at the uniform average scale whatever the node had before: with POSX 1.2 and POSY 1.0
    // it peaks at about 1.21 and settles at 1.1.
    node->runAction(EaseBackOut::create(
        Sequence::create(ScaleTo::create(0.2f, 1.1f * s), ScaleTo::create(0.2f, s), nullptr)));
}

void ScaleInOutEffect(Node* node) {
    if (!node) return;
    const float s = ScreenScaleAverage;
    auto* pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 1.1f * s), ScaleTo::create(0.5f, s), nullptr));
    pulse->setTag(kPulseTag);
    node->runAction(pulse);
}

void ScaleInOutEffect(Node* node, float delay) {
    // The guard also protects the scale read below: taken in the middle of a pulse, it would
    // become the new resting size. The tag sits on the whole sequence, so a pulse still waiting
    // out its delay counts as running too.
    if (!node || node->getActionByTag(kPulseTag)) return;
    const float sx = node->getScaleX(), sy = node->getScaleY();
    // A node at scale (0.8, 1.0) swells to (0.9, 1.1) and returns, one second a beat.
    auto* pulse = Sequence::create(ScaleTo::create(0.5f, sx + 0.1f, sy + 0.1f), ScaleTo::create(0.5f, sx, sy), nullptr);
    auto* seq = Sequence::create(DelayTime::create(delay), Repeat::create(pulse, kit::kForever), nullptr);
    seq->setTag(kPulseTag);
    node->runAction(seq);
}

void ScaleInOutEffectOnce(Node* node) {
    if (!node) return;
    const float s = ScreenScaleAverage;
    auto* seq = Sequence::create(ScaleTo::create(0.2f, 1.1f * s), ScaleTo::create(0.2f, s), nullptr);
    // While this single 0.4 s pulse runs, its tag makes the delayed ScaleInOutEffect do nothing.
    seq->setTag(kPulseTag);
    node->runAction(seq);
}

ParticleSystemQuad* AddParticle(Node* parent, const std::string& file, const Vec2& position, bool stopAtOnce,
                                bool removeWhenFinished, int z) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create(file);
    if (!ps) return nullptr;
    ps->setPosition(position);
    if (parent) parent->addChild(ps, z);
    ps->setAutoRemoveOnFinish(removeWhenFinished);
    // Stops the emission after the system is attached, so the caller gets a placed but idle
    // system.
    if (stopAtOnce) ps->stopSystem();
    return ps;
}

Vec2 touch_issu(const Vec2& point) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running || running->getScaleY() == 1.0f) return point;
    // A point at y 500 becomes 460 and one at y 300 becomes 240; x is kept.
    return point.y >= 384 ? Vec2(point.x, point.y - 40) : Vec2(point.x, point.y - 60);
}

std::string getFormatedString(const std::string& format, int value) {
    char buf[512];
    // The format goes straight to snprintf, so it must hold one int conversion and no other.
    // Results longer than 511 characters are cut off.
    std::snprintf(buf, sizeof buf, format.c_str(), value);
    return buf;
}

void addToolParticle(Node* parent, const Vec2& position) {
    BurstDef d = KitToolBurst(position);
    d.scaleToWindow = false;
    KitBurst(parent, d);
}

void addPhaseCompletedParticle(Node* parent) {
    BurstDef d = KitPhaseBurst(Vec2(512, 384));
    d.scaleToWindow = false;
    d.z = 10000;
    KitBurst(parent, d);
}

void showHint(Node* sprite, const Vec2& from, const Vec2& to) {
    if (!sprite) return;
    sprite->stopAllActions();
    // A press stopped midway by stopAllActions leaves the hand shrunk, so the scale is reset
    // before the slide.
    sprite->setScale(1.0f);
    sprite->setVisible(true);
    sprite->setPosition(from);
    // 300 units take 3 s, so the speed is the same for near and far targets.
    const float time = from.distance(to) * 0.01f;
    sprite->runAction(RepeatForever::create(
        Sequence::create(Place::create(from), MoveTo::create(time, to), nullptr)));
}

void HideHint(Node* sprite) {
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->setScale(1.0f);
    sprite->setPosition(kit::kParked);
}

void ShowTappedHint(Node* sprite, const Vec2& point) {
    if (!sprite) return;
    sprite->setVisible(true);
    sprite->setPosition(point);
    // The press is added to whatever already runs on the sprite, so a sliding hand has to go
    // through HideHint first.
    sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.3f, 0.7f), ScaleTo::create(0.1f, 1.0f), nullptr)));
}
