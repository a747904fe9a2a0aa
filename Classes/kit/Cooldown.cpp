/*
 * Uses the carrier's running actions as the timer; without a carrier, tryStart always refuses.
 */
#include "Cooldown.h"

using namespace plat;

bool Cooldown::busy() const { return !carrier_ || carrier_->getNumberOfRunningActions() != 0; }

void Cooldown::start(float seconds) {
    if (carrier_) carrier_->runAction(DelayTime::create(seconds));
}

bool Cooldown::tryStart(float seconds) {
    if (busy()) return false;
    start(seconds);
    return true;
}
