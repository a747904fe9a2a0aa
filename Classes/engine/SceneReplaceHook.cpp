/*
 * Stops leftover actions and sets vertical scales when the director changes scenes. A push or pop
 * with a loaded ad first applies "AdScaleRatio", but "Scale_Ratio" is applied last and decides the
 * final value.
 */
#include "SceneReplaceHook.h"

using namespace plat;

void SceneReplaceHook(SceneChange kind, Scene* running, Scene* incoming) {
    UserDefault* store = UserDefault::getInstance();
    const bool pushOrPop = kind == SceneChange::PUSH || kind == SceneChange::POP;
    if (pushOrPop && store->getBoolForKey("AdView") && store->getBoolForKey("isAdLoaded")) {
        if (running) running->stopAllActions();
        if (incoming) incoming->setScaleY(store->getFloatForKey("AdScaleRatio"));
    }
    // A scene passed as both running and incoming skips this reset.
    if (running && running != incoming) {
        running->stopAllActions();
        running->setScaleY(1.0f);
    }
    const float ratio = store->getFloatForKey("Scale_Ratio");
    if (incoming && incoming->getScaleY() != ratio) {
        incoming->setScaleY(1.0f);
        incoming->setScaleY(ratio);
    }
}

void InstallSceneReplaceHook() { Director::getInstance()->setSceneChangeHook(&SceneReplaceHook); }
