// The application object of the game: the engine's application with the
// full-screen ad request the level screen and the cake-mixing scene make.
#pragma once

#include "plat.h"

class GameApplication : public plat::Application {
public:
    // Asks the host for an interstitial ad; the game goes on without waiting.
    virtual void ShowFullScreenAd();
};
