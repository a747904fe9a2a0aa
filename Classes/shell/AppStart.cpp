// The native start hook: the host (or the simulator) calls it once when the
// native side starts.
#include "AppDelegate.h"
#include "LevelTable.h"
#include "NativeEntryPoints.h"
#include "plat.h"

void appStartHook() {
    plat::log("Maplewhisk native side started");
    RegisterNativeEntryPoints();
    RegisterLevelEntryPoint();
    // Lives for the rest of the process; its constructor registers it as
    // the application instance.
    new AppDelegate();
}
