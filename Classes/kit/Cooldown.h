// The "runs no action" guard the scenes use: a node that runs a delay of d
// seconds is busy for d seconds, and a guarded step runs only while its
// carrier runs no action at all. The carrier is usually an invisible marker
// or a button the scene owns; any other action it runs (a move, a pulse)
// keeps it busy too, which is the point when the carrier is the tool itself.
//
//   Cooldown beat(marker);
//   if (beat.tryStart(0.99f)) KitPlayOnce("Heart beat.mp3");  // at most once per 0.99 s
#pragma once

#include "plat.h"

class Cooldown {
public:
    Cooldown() = default;
    explicit Cooldown(plat::Node* carrier) : carrier_(carrier) {}

    void attach(plat::Node* carrier) { carrier_ = carrier; }
    plat::Node* carrier() const { return carrier_; }

    // True while the carrier runs any action (or there is no carrier).
    bool busy() const;
    bool ready() const { return !busy(); }
    // The carrier runs a plain delay of `seconds` (without stopping what it runs).
    void start(float seconds);
    // start(seconds) when ready; whether it started.
    bool tryStart(float seconds);

private:
    plat::Node* carrier_ = nullptr;
};
