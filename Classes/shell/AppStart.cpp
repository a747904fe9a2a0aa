// The native start hook: the host (or the simulator) calls it once when the
// native side starts.
#include "AppDelegate.h"
#include "LevelTable.h"
#include "NativeEntryPoints.h"
#include "plat.h"

void appStartHook() {
    plat::log("Maplewhisk native side started");
    // Entry points the host calls on its own threads reach the game's state
    // at the start of the next frame.
    plat::HostEntryPoints::setMainThreadPoster(
        [](std::function<void()> task) { plat::Director::getInstance()->runOnMainThread(std::move(task)); });
    RegisterNativeEntryPoints();
    RegisterLevelEntryPoint();
    // Lives for the rest of the process; its constructor registers it as
    // the application instance.
    new AppDelegate();
}
