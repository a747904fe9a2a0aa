/*
 * Sets up the process-wide state the scenes rely on, then starts the splash scene.
 * applicationDidFinishLaunching installs the scene hook and the skeleton cache and fills the
 * stored values and layout globals before it creates the first scene. The two background callbacks
 * are a pair: one pauses and mutes, the other resumes and restores.
 */
#include "AppDelegate.h"

#include "GameState.h"
#include "GoogleAnalytics.h"
#include "SceneReplaceHook.h"
#include "SkeletonDataCache.h"
#include "SplashScreen.h"

using namespace plat;

#ifndef MW_ANALYTICS_TRACKING_ID
#define MW_ANALYTICS_TRACKING_ID "UA-00000000-01"
#endif

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        view = GLView::create("Maplewhisk");
        director->setOpenGLView(view);
    }

    InstallSceneReplaceHook();
    SkeletonDataCache::install();
    SkeletonDataCache::launchReset();

    UserDefault* store = UserDefault::getInstance();
    store->setFloatForKey("AdScaleRatio", 1.0f);
    store->flush();
    store->setFloatForKey("Scale_Ratio", 1.0f);
    store->flush();
    store->setBoolForKey("Ad_Gravity_Bottom", true);
    store->flush();

    GoogleAnalytics::setTrackerWithTrackingId(MW_ANALYTICS_TRACKING_ID);

    // Set on every launch, so the level scenes take their squeezed layout branch. Their init
    // methods read both globals, which must therefore be set before such a scene is created.
    isIphone5 = true;
    I5_Width = 120;

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);

    director->runWithScene(SplashScreen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->pause();
    SimpleAudioEngine::getInstance()->setEffectsVolume(0);
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->resume();
    // Volume comes back only for a channel whose flag is 1; a channel that is switched off keeps
    // the 0 set on entering the background.
    if (effects == 1) SimpleAudioEngine::getInstance()->setEffectsVolume(1.0f);
    if (music == 1) SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
}
