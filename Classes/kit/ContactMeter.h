// A meter that fills while something touches its target: a stethoscope on
// the heart, a scanner over the cream, a sponge on the skin. The scene feeds
// it once per frame (from a per-frame callback) or once per touch move,
// saying whether there is contact this time; the meter does the rest.
//
// Rules:
// - Each feed with contact adds `step` (summed in double precision and kept
//   as a float, as the bar's percentage is) and shows the value on the bar.
//   A feed without contact, or once full, does nothing at all.
// - A line is said (VoiceService::Say) on the feed on which the value first
//   reaches its threshold: below before, at or above after. So each line is
//   said once, however the contact is split over several holds.
// - The beat sound plays at most once per `beatEvery` seconds of contact,
//   throttled by a Cooldown on `beatCarrier`.
// - When the value passes `fullAbove` the bar shows 100, the value becomes
//   100 and `onFull` runs once.
// - The value never falls; `reset` is for scenes whose meter starts over.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Cooldown.h"
#include "plat.h"

struct MeterLine {
    // The value at which the line is said.
    float at = 0;
    // Its voice request's delay, in seconds.
    float delay = 0;
    // The line; with several, one chosen by a uniform 32-bit random number
    // modulo their count, drawn when the threshold is reached.
    std::vector<std::string> files;
};

struct ContactMeterDef {
    // Shows the value, 0 to 100 (optional).
    plat::ProgressTimer* bar = nullptr;
    // Added on each feed with contact.
    double step = 1.0;
    // Full once the value is above this.
    float fullAbove = 96;
    // Lines said once at their thresholds.
    std::vector<MeterLine> lines;
    // Beat sound while in contact ("": none), at most once per `beatEvery` s.
    std::string beat;
    float beatEvery = 0.99f;
    // The node whose running delay throttles the beat (usually the contact
    // marker; it must run no other action).
    plat::Node* beatCarrier = nullptr;
    // The beat's id is kept in TagSFX as the step sound.
    bool beatIsStepSound = false;
    // Runs once, when the meter becomes full.
    std::function<void()> onFull;
};

class ContactMeter {
public:
    ContactMeter() = default;
    explicit ContactMeter(ContactMeterDef def) { define(std::move(def)); }
    void define(ContactMeterDef def);

    // One frame or move; whether the meter became full on this feed.
    bool feed(bool contact);

    float value() const { return value_; }
    bool full() const { return full_; }
    // Starts over at `value` (not full), shown on the bar.
    void reset(float value = 0);

    const ContactMeterDef& def() const { return def_; }

private:
    ContactMeterDef def_;
    Cooldown beat_;
    float value_ = 0;
    bool full_ = false;
};
