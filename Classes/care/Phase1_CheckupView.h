// Level 0, the health checkup: the mother sits in bed under a blanket; a tray
// beside the bed holds seven tools of which exactly one is ready at a time.
// The child drags the ready tool onto the mother, the step plays, the tool
// flies back dimmed and the next one is ready. Order: cap, thermometer,
// stethoscope, measuring tape, blood-pressure cuff, cream, ultrasound scanner.
// The scanner opens a zoomed ultrasound view (Phase1_UltrasoundView) with a
// second tape and a second stethoscope for the baby; when the baby's heart
// meter is full the view closes, the phase burst plays and the well-done
// popup opens.
//
// The whole layer is mirrored (horizontal scale -1, -0.8 with the squeeze).
// Every position here is in the layer's own, unmirrored space, and touch
// points are converted into that space.
#pragma once

#include <string>

#include "AnimationVoice.h"
#include "ContactMeter.h"
#include "LevelBase.h"
#include "Phase1_UltrasoundView.h"
#include "ToolTray.h"
#include "plat.h"

class Phase1_CheckupView : public LevelBase {
public:
    // Tool numbers in the tray, in tray order.
    enum Tool { kCuff = 0, kStethoscope = 1, kCream = 2, kTape = 3, kCap = 4, kThermometer = 5, kScanner = 6 };
    static constexpr int kToolCount = 7;
    // Where the cuff stands: in the tray or in hand, on the arm taking
    // pumps, pumped enough.
    enum class CuffState { Off, OnArm, Pumped };
    static constexpr int kPumpsNeeded = 3;

    static plat::Scene* createScene();
    static Phase1_CheckupView* create();
    ~Phase1_CheckupView() override;

    void update(float dt) override;
    std::string getDescription() const override { return "Phase1_CheckupView"; }

    void Start_Vocal();
    // The mother's full happy reaction with her giggle.
    void HappyAnimation();
    // Per frame while the stethoscope is held: the heart meter fills on contact.
    void HeartFill(float dt);
    // Per frame while the zoom stethoscope is held (Phase1_UltrasoundView).
    void ZoomHeartFill(float dt);
    // Opens the ultrasound view over the scene.
    void ZoomLayerOpen();
    // Closes the ultrasound view, plays the phase burst, then the popup.
    void ViewComplete();
    // Whether the ultrasound view is open (scale exactly 1): it then takes
    // every touch.
    bool zoomOpen() const;
    // The value the move handler logs as "Touched=%d": the tool in hand
    // (0 to 6, 10 the zoom tape, 20 the zoom stethoscope), 99 while a step
    // or a flight plays, 101 once the checkup is over, 100 otherwise.
    int TouchedCode() const;

    ToolTray Tray;
    ContactMeter HeartContact;  // the stethoscope's heart meter, fed while on the chest
    ContactMeter ScanFill;      // the scanner's fill, fed by moves over the cream
    CuffState Cuff = CuffState::Off;
    int CuffPumps = 0;
    Phase1_UltrasoundView Ultrasound;

    // Voices the mother's track-1 animation each time it changes.
    AnimationVoice MomVoice{"mom_%s.mp3"};

    // Members (plain pointers to children owned by the node tree).
    plat::Layer* BackLayer = nullptr;
    plat::Layer* MomLayer = nullptr;
    plat::Layer* ToolLayer = nullptr;
    plat::Sprite* Background = nullptr;
    plat::Sprite* BackgroundUp = nullptr;
    plat::Sprite* Bed = nullptr;
    plat::Sprite* Blanket = nullptr;
    plat::Sprite* BigThermometer = nullptr;
    // Invisible marker: the stethoscope's chest piece and the scanner's
    // probe; it shows the cuff's pumps as opacity 255 down to 252.
    plat::Sprite* ContactMarker = nullptr;
    plat::Sprite* GaugeNeedle = nullptr;
    plat::SkeletonAnimation* Mom = nullptr;
    plat::ProgressTimer* ScanBar = nullptr;
    plat::Sprite* ScanBarBack = nullptr;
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

protected:
    Phase1_CheckupView();

    bool buildScene() override;
    void startScene() override;
    void placeNavigationBar(SettingPanel* bar) override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchMoved(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;
    void popupAdded(WellDonePopup* popup) override;

    void buildBackLayer();
    void buildTray();
    void buildStepSprites();
    void buildMeters();

    // The steps, in the order of play.
    void DragCap();
    void DragThermometer();
    void ShowReading();
    void ReadingZoom();
    void ThermometerDone();
    void HeartFull();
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
    void ScanFull();
    void ZoomOpened();

    // The mother back to her idle animation (tracks cleared first).
    void MomIdle();
    // A two-frame tape animation, 0.5 s a frame.
    plat::Animate* TapeAnimate();

    friend class Phase1_UltrasoundView;
};
