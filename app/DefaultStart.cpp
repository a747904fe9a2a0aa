// The start hook used until the game defines its own: a plain delegate whose
// first scene is an empty Scene holding one Layer. The game's start file
// defines appStartHook() strongly and replaces this one.
#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Layer.h"
#include "core/Scene.h"

namespace {

class PlainDelegate : public plat::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = plat::Director::getInstance();
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60);
        if (auto* view = director->getOpenGLView())
            view->setDesignResolutionSize(1024, 768, plat::ResolutionPolicy::EXACT_FIT);
        auto* scene = plat::Scene::create();
        scene->addChild(plat::Layer::create());
        director->runWithScene(scene);
        return true;
    }
};

}  // namespace

__attribute__((weak)) void appStartHook() {
    plat::log("appStartHook: no game linked, starting a plain scene");
    new PlainDelegate();  // lives for the whole process, like the game's delegate
}
