/*
 * Forwards the ad request to the host through a static Java call.
 */
#include "GameApplication.h"

#include "HostClasses.h"

using namespace plat;

void GameApplication::ShowFullScreenAd() {
    HostBridge::callStaticVoid(HostClasses::ActivityBase, "showInterstitialAd", "()V");
}
