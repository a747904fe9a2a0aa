/*
 * Covers a scene change with a mask sprite. Both create overloads end in the three-argument
 * initWithDuration; onEnter then hides the incoming scene, puts the mask on top and gives it one
 * chain of four steps (shrink, swap, grow, finish), and onExit finds the mask again by its tag.
 */
#include "TransitionRoundFade.h"

#include <new>

using namespace plat;

TransitionRoundFade* TransitionRoundFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionRoundFade* TransitionRoundFade::create(float duration, Scene* scene, const Color3B& color) {
    TransitionRoundFade* t = new (std::nothrow) TransitionRoundFade();
    if (t && t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TransitionRoundFade::~TransitionRoundFade() = default;

bool TransitionRoundFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (TransitionScene::initWithDuration(duration, scene)) {
        _color = Color4B(color.r, color.g, color.b, 0);
    }
    return true;
}

bool TransitionRoundFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B::BLACK);
}

void TransitionRoundFade::onEnter() {
    TransitionScene::onEnter();
    const Size win = Director::getInstance()->getWinSize();
    Sprite* mask = Sprite::create("CCTransitionRoundFade.png");
    mask->setPosition(Vec2(win.width / 2, win.height / 2));
    mask->setScale(17.0f);
    // Hidden until hideOutShowIn runs, otherwise it could show around the shrinking mask.
    if (getInScene()) getInScene()->setVisible(false);
    addChild(mask, 2, kMaskTag);
    // Each scaling takes half the time: a 1 s transition shrinks for 0.5 s, swaps, then grows for
    // 0.5 s.
    const float half = getDuration() / 2;
    mask->runAction(Sequence::create(ScaleTo::create(half, 1.0f), CallFunc::create([this] { hideOutShowIn(); }),
                                     ScaleTo::create(half, 17.0f), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionRoundFade::onExit() {
    TransitionScene::onExit();
    removeChildByTag(kMaskTag, false);
}
