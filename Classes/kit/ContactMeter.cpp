/*
 * Each feed with contact runs in a fixed order: raise the value, beat, lines, then the full check,
 * so a line whose threshold is reached on the filling feed is still said before onFull.
 */
#include "ContactMeter.h"

#include "GameState.h"
#include "KitHelpers.h"
#include "VoiceService.h"

using namespace plat;

void ContactMeter::define(ContactMeterDef def) {
    def_ = std::move(def);
    beat_.attach(def_.beatCarrier);
}

void ContactMeter::reset(float value) {
    // Lines depend only on the value crossing them, so after a reset to 0 they can be said again.
    value_ = value;
    full_ = false;
    if (def_.bar) def_.bar->setPercentage(value_);
}

bool ContactMeter::feed(bool contact) {
    if (!contact || full_) return false;
    const float before = value_;
    value_ = static_cast<float>(static_cast<double>(value_) + def_.step);
    if (def_.bar) def_.bar->setPercentage(value_);

    if (!def_.beat.empty() && def_.beatCarrier && beat_.ready()) {
        const unsigned id = KitPlayOnce(def_.beat);
        if (def_.beatIsStepSound) TagSFX = static_cast<int>(id);
        beat_.start(def_.beatEvery);
    }
    for (const MeterLine& line : def_.lines) {
        // With step 5, a line at 30 is said on the feed from 28 to 33 and not from 33 to 38.
        if (line.files.empty() || !(before < line.at && value_ >= line.at)) continue;
        const size_t pick = line.files.size() == 1 ? 0 : random32() % line.files.size();
        VoiceService::Say(line.delay, line.files[pick]);
    }
    if (value_ <= def_.fullAbove) return false;
    // State is settled before the callback, so onFull may call reset and have it last.
    full_ = true;
    value_ = 100;
    if (def_.bar) def_.bar->setPercentage(100);
    if (def_.onFull) def_.onFull();
    return true;
}
