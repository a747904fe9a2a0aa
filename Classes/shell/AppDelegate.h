// The application delegate: surface request, launch sequence, background and
// foreground callbacks.
#pragma once

#include "GameApplication.h"

class AppDelegate : public GameApplication {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
