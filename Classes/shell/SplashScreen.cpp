/*
 * Shows one picture and polls every frame until the stored flag and the mount in this process are
 * both there. CheckOBB() then removes itself and hands over to RunMyScene() by a one-shot timer.
 * The advertising calls are made there, before the title screen is created.
 */
#include "SplashScreen.h"

#include <new>

#include "KitHelpers.h"
#include "MainScreen.h"
#include "NativeEntryPoints.h"
#include "SceneKit.h"
#include "demoClass.h"

using namespace plat;

Scene* SplashScreen::createScene() { return KitCreateScene<SplashScreen>(); }

SplashScreen* SplashScreen::create() { return KitCreateLayer(new (std::nothrow) SplashScreen()); }

SplashScreen::~SplashScreen() = default;

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    demoClass::ZUVPromotion_HideMoreButton();
    const Size win = Director::getInstance()->getWinSize();
    Sprite* splash = Sprite::create("Splash.png");
    splash->setPosition(Vec2(win.width / 2, win.height / 2));
    // Width and height are scaled separately, so the picture may be stretched out of its
    // proportions.
    splash->setScaleX(POSX);
    splash->setScaleY(POSY);
    addChild(splash);
    schedule(schedule_selector(SplashScreen::CheckOBB));
    return true;
}

void SplashScreen::CheckOBB(float) {
    // The stored flag alone may be left over from a killed run: the assets are
    // there only once the mount has happened in this process.
    UserDefault* store = UserDefault::getInstance();
    if (!store->getBoolForKey("isObbLoaded") || !MountedInThisProcess()) return;
    // Used up and written out at once, so that the next start does not find the flag of this
    // mount.
    store->setBoolForKey("isObbLoaded", false);
    store->flush();
    // Without this the check would go on every frame during the 0.5 s before the scene changes.
    unschedule(schedule_selector(SplashScreen::CheckOBB));
    scheduleOnce(schedule_selector(SplashScreen::RunMyScene), 0.5f);
}

void SplashScreen::RunMyScene(float) {
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadZUVPromotion();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}
