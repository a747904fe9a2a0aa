// Level 0, the health checkup: the mother sits in bed under a blanket; a tray
// beside the bed holds seven tools of which exactly one is ready at a time.
// The child drags the ready tool onto the mother, the step plays, the tool
// flies back dimmed and the next one is ready. Order: cap, thermometer,
// stethoscope, measuring tape, blood-pressure cuff, cream, ultrasound scanner.
// The scanner opens a zoomed ultrasound view with a second tape and a second
// stethoscope for the baby; when the baby's heart meter is full the view
// closes, the phase burst plays and the well-done popup opens.
//
// The whole layer is mirrored (horizontal scale -1, -0.8 with the squeeze).
// Every position here is in the layer's own, unmirrored space, and touch
// points are converted into that space.
#pragma once

#include <string>
#include <vector>

#include "plat.h"

class HintAnimation;
class ParticleSetup;
class SettingPanel;
class WellDonePopup;

class Phase1_CheckupView : public plat::Layer {
public:
    // Tool numbers (index into the tray vectors) in tray order.
    enum Tool { kCuff = 0, kStethoscope = 1, kCream = 2, kTape = 3, kCap = 4, kThermometer = 5, kScanner = 6 };
    static constexpr int kToolCount = 7;
    // `ActiveTool` values besides 0 to 6 (a main tool held).
    static constexpr int kZoomTapeHeld = 10;
    static constexpr int kZoomStethoscopeHeld = 20;
    static constexpr int kBusy = 99;
    static constexpr int kIdle = 100;
    static constexpr int kFinished = 101;

    static plat::Scene* createScene();
    static Phase1_CheckupView* create();
    ~Phase1_CheckupView() override;

    void update(float dt) override;
    bool init() override;
    virtual void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event);
    virtual bool onTouchesBegan(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesMoved(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesEnded(plat::Touch* touch, plat::Event* event);

    std::string getDescription() const override { return "Phase1_CheckupView"; }

    void EnableTouch();
    void DisableTouch();
    void EnableKeyBack();
    void DisableKeyBack();
    void Start_Vocal();
    void PlayIdleVocal();

    // Sends a tool back to its tray place (0.3 s), then readies `nextTool`
    // on success or points at the same tool again after a miss.
    void ToolDone(int tool, bool success, plat::Vec2 particlePoint, int nextTool);
    // The mother's full happy reaction with her giggle.
    void HappyAnimation();
    // Per frame while the stethoscope is held: the heart meter fills on contact.
    void HeartFill(float dt);
    // Opens the ultrasound view over the scene.
    void ZoomLayerOpen();
    // Per frame while the zoom stethoscope is held: the baby's heart meter.
    void ZoomHeartFill(float dt);
    // Closes the ultrasound view, plays the phase burst, then the popup.
    void ViewComplete();

    // Members (plain pointers to children owned by the node tree).
    plat::EventListenerKeyboard* KeyListener = nullptr;
    std::string LastMomAnimation;
    plat::EventListenerTouchOneByOne* TouchListener = nullptr;
    HintAnimation* Hint = nullptr;
    HintAnimation* ZoomHint = nullptr;
    ParticleSetup* Particles = nullptr;
    plat::Sprite* Background = nullptr;
    plat::Sprite* BackgroundUp = nullptr;
    plat::Sprite* Bed = nullptr;
    plat::Sprite* BigThermometer = nullptr;
    // Invisible marker: the stethoscope's chest piece, the scanner's probe and
    // (by its opacity, 255 down to 252) the cuff's pump counter.
    plat::Sprite* ContactMarker = nullptr;
    plat::Sprite* GaugeNeedle = nullptr;
    plat::Vec2 TouchPoint;
    plat::Sprite* Blanket = nullptr;
    plat::SkeletonAnimation* Mom = nullptr;
    plat::SkeletonAnimation* Baby = nullptr;
    plat::ProgressTimer* ScanBar = nullptr;
    plat::Sprite* ScanBarBack = nullptr;
    int ActiveTool = 0;
    std::vector<plat::Vec2> SlotPositions;
    std::vector<plat::Vec2> ToolHomes;
    std::vector<plat::Sprite*> SlotSprites;
    std::vector<plat::Sprite*> ToolIcons;
    std::vector<plat::Sprite*> ToolImages;
    plat::RenderTexture* BackSnapshot = nullptr;
    plat::Sprite* HeartBack = nullptr;
    plat::Sprite* HeartFront = nullptr;
    plat::Sprite* TapeMeasure = nullptr;
    plat::Sprite* RubbingHand = nullptr;
    plat::Sprite* ScannerWire = nullptr;
    plat::Sprite* ScreenMask = nullptr;
    plat::Sprite* ScreenBaby = nullptr;
    plat::Sprite* ScreenSpot = nullptr;
    plat::ProgressTimer* HeartMeter = nullptr;
    plat::ProgressTimer* CreamFill = nullptr;
    float ScanFill = 0;
    plat::Layer* ZoomLayer = nullptr;
    plat::Layer* BackLayer = nullptr;
    plat::Layer* MomLayer = nullptr;
    plat::Layer* ToolLayer = nullptr;
    int ZoomOffsetY = 0;
    plat::Sprite* ZoomBackground = nullptr;
    plat::Sprite* ZoomTapeIcon = nullptr;
    plat::Sprite* ZoomStethoscopeIcon = nullptr;
    plat::Sprite* ZoomTapeImage = nullptr;
    plat::Sprite* ZoomStethoscopeImage = nullptr;
    plat::Sprite* ZoomHeartBack = nullptr;
    plat::Sprite* ZoomHeartFront = nullptr;
    plat::Sprite* ZoomBackdrop = nullptr;
    plat::Sprite* ZoomContactMarker = nullptr;
    plat::ProgressTimer* ZoomHeartMeter = nullptr;
    SettingPanel* Panel = nullptr;

    // The popup once the level is over (null before).
    WellDonePopup* Popup = nullptr;

protected:
    Phase1_CheckupView() = default;

    // Picking and the steps, in the order of play.
    void PickTool(int tool);
    void ToolReturned(int tool, bool success, plat::Vec2 particlePoint, int nextTool);
    void DragCap();
    void DragThermometer();
    void ShowReading();
    void ReadingZoom();
    void ThermometerDone();
    void DragStethoscope();
    void DragTape();
    void TapeDone();
    void DragCuff();
    bool PumpCuff();
    void PumpDone();
    void DragCream();
    void CreamApplied();
    void RubDone();
    void PickScanner();
    void DragScanner();
    void ZoomOpened();
    void ZoomPicks();
    void ZoomTapePicked();
    void ZoomTapeDrag();
    void ZoomTapeRelease();
    void ZoomTapeBack();
    void ZoomTapeDone();
    void ZoomStethoscopePicked();
    void ZoomStethoscopeDrag();
    void ZoomStethoscopeRelease();
    void ZoomStethoscopeBack();
    void ZoomHeartDone();
    void CheckupFinished();

    bool zoomOpen() const;
    // The mother back to her idle animation (tracks cleared first).
    void MomIdle();
    // Arrow of the main view at a design point (45 degrees, no delay, bobbing right, mirrored).
    void ArrowAt(float x, float y);
    // A two-frame tape animation, 0.5 s a frame.
    plat::Animate* TapeAnimate();
};
