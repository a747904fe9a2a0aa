// The health checkup's zoomed ultrasound view: a layer over the scene (closed
// at scale 0 until the scanner is done) with the baby, a second tray of two
// tools (the tape, then the stethoscope) and the baby's heart meter. While it
// is open every touch of the scene goes to it. When the baby's heart meter is
// full the stethoscope flies home and, 2 s later, the scene completes.
#pragma once

#include "ContactMeter.h"
#include "ToolTray.h"
#include "plat.h"

class HintAnimation;
class Phase1_CheckupView;

class Phase1_UltrasoundView {
public:
    enum Tool { kTape = 0, kStethoscope = 1 };
    // Raw vertical offset of the view's content.
    static constexpr float kOffsetY = 110;

    explicit Phase1_UltrasoundView(Phase1_CheckupView& scene) : scene_(scene) {}

    // Builds the view into the scene (z 90, scale 0).
    void build();
    // The view has opened: the arrow at the tape after 2 s.
    void opened();
    // Per frame while the stethoscope is held: the baby's heart meter.
    void ZoomHeartFill(float dt);

    ToolTray Tray;
    ContactMeter HeartContact;

    plat::Layer* ZoomLayer = nullptr;
    HintAnimation* ZoomHint = nullptr;
    plat::SkeletonAnimation* Baby = nullptr;
    plat::Sprite* ZoomBackdrop = nullptr;
    plat::Sprite* ZoomBackground = nullptr;
    plat::Sprite* ZoomTapeIcon = nullptr;
    plat::Sprite* ZoomStethoscopeIcon = nullptr;
    plat::Sprite* ZoomTapeImage = nullptr;
    plat::Sprite* ZoomStethoscopeImage = nullptr;
    plat::Sprite* ZoomHeartBack = nullptr;
    plat::Sprite* ZoomHeartFront = nullptr;
    plat::Sprite* ZoomContactMarker = nullptr;
    plat::ProgressTimer* ZoomHeartMeter = nullptr;

private:
    void buildTray();
    void DropTape();
    void ZoomTapeDone();
    void ZoomHeartFull();
    void CheckupFinished();

    Phase1_CheckupView& scene_;
};
