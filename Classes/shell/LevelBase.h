// The first layer of every level scene (and of the later scenes of a chain):
// the scene skeleton of an activity, configured by a small definition and a
// few virtuals. It sends the screen name, builds the content layers, the hint
// and particle layers and the navigation bar, runs the idle reminder on the
// bar, creates the key and touch listeners (a cancelled touch ends as a
// release does), locks touches for the scene's first seconds, compensates the
// running scene's vertical scale each frame, and ends the level with the
// phase burst and the well-done popup.
//
// Set-up order (init): base layer; screen name and the host's popup hidden;
// the back-key latch; the mirror; the content layers; the hint layer; the
// particle layer; the navigation bar (then placeNavigationBar); the idle
// reminder; buildScene(); startScene(); the key listener (on after
// `keyDelay`) and the touch listener; the event dispatcher on; the per-frame
// update; the touch lock; the squeeze.
//
// Touches: onTouchesBegan stores the point (the scene layer's space, through
// touch_issu, then in the `touchLayer` content layer's space if the scene
// names one), stops the idle reminder and asks touchBegan(); onTouchesMoved
// stores the point (no touch_issu), drags `dragNode` if set and calls
// touchMoved(); onTouchesEnded stores the point, logs it, restarts the idle
// reminder and calls touchEnded().
//
// Back key: when backKeyAllowed(), the scene leaves for the level screen
// through LevelScreen::LeaveByBackKey (the one helper the bar and the popup
// use too), with `backKeyStopsScene` after stopping the scene's own work.
#pragma once

#include <string>
#include <vector>

#include "KitConstants.h"
#include "SceneKit.h"
#include "plat.h"

class HintAnimation;
class ParticleSetup;
class SettingPanel;
class WellDonePopup;

struct LevelDef {
    // Analytics screen name ("Maplewhisk : <class>").
    std::string screenName;
    // The back-key latch `isShare`: true at set-up, false 2 s later.
    bool backKeyLatch = false;
    // The scene layer mirrored (scale x -1, -0.8 with the squeeze); the bar
    // and the popup get scale x -1 so that they read upright.
    bool mirrored = false;
    // Full-window content layers (anchor (0.5, 1)), added to the scene layer
    // in this order at these z-orders; `layers` holds them.
    std::vector<int> layerZ;
    // Hint layer: none, or added to the scene layer (hintParent -1) or to
    // content layer `hintParent`, at `hintZ`.
    bool hintLayer = true;
    int hintParent = -1;
    int hintZ = kit::kOverlayLayerZ;
    // The content layer whose space the touch handlers' points (and the
    // touch-end log line) are in; -1: the scene layer's.
    int touchLayer = -1;
    // Particle layer on the scene layer.
    bool particleLayer = true;
    int particleZ = kit::kOverlayLayerZ;
    // The navigation bar (z 100000, tag 6666).
    bool navigationBar = true;
    // Idle reminder lines, said by PlayIdleVocal after IdleVocalDuration
    // without play (none: no reminder runs).
    std::vector<std::string> idleLines;
    // Touches locked for the scene's first seconds (0: none).
    float touchLock = 0;
    // Back key ignored for the scene's first seconds.
    float keyDelay = 1.0f;
    // The back key first stops the scene layer's actions, its scheduled
    // callbacks and its per-frame update, so nothing of the scene runs on
    // during the iris to the level screen.
    bool backKeyStopsScene = false;
    // Per-frame update scheduled (it compensates the running scene's scale).
    bool perFrameUpdate = true;
    // The end (FinishLevel): phase burst and popup delays from the call.
    float endBurstDelay = 0;
    float endPopupDelay = 2.0f;
    // The popup's z-order.
    int popupZ = kit::kPopupZ;
};

// A definition with the defaults and this screen name.
inline LevelDef LevelDefNamed(std::string screenName) {
    LevelDef d;
    d.screenName = std::move(screenName);
    return d;
}

class LevelBase : public KitScreen {
public:
    ~LevelBase() override;

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchesMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchesEnded(plat::Touch* touch, plat::Event* event) override;

    // The idle reminder: one of the definition's lines as the voice line.
    virtual void PlayIdleVocal();
    // The reminder cycle again from its start (after a touch).
    void RestartIdleReminder();

    // The end of the level: the phase burst after `endBurstDelay`, the popup
    // after `endPopupDelay` (the definition's values unless given).
    void FinishLevel();
    void FinishLevel(float burstDelay, float popupDelay);
    // The phase burst `delay` seconds from now.
    void PhaseBurst(float delay);
    // The well-done popup `delay` seconds from now (0: on the next frame).
    void ShowWellDone(float delay);
    // The back key off for good, the scene's and the bar's (a hand-over or
    // the end under way).
    void DisableBackKeysForGood();
    // Hands the game over to the next scene of the chain through an iris of
    // `seconds`: the back keys off for good, then the scene change.
    void HandOverTo(plat::Scene* next, float seconds);

    const LevelDef& levelDef() const { return def_; }

    std::vector<plat::Layer*> layers;
    HintAnimation* Hint = nullptr;
    ParticleSetup* Particles = nullptr;
    SettingPanel* Setting_Panel = nullptr;
    WellDonePopup* Popup = nullptr;

protected:
    explicit LevelBase(LevelDef def);

    // The scene's own content (tables of sprites, skeletons, trays).
    virtual bool buildScene() { return true; }
    // The opening voice and the first hint.
    virtual void startScene() {}
    // Moves or parks the bar's buttons right after it is added.
    virtual void placeNavigationBar(SettingPanel* bar) {}
    // Touch handlers of the scene (points in the scene layer's space, or in
    // the `touchLayer` content layer's).
    virtual bool touchBegan(const plat::Vec2& point) { return true; }
    virtual void touchMoved(const plat::Vec2& point) {}
    virtual void touchEnded(const plat::Vec2& point) {}
    // Whether the back key leaves now (a scene's own guards).
    virtual bool backKeyAllowed() { return true; }
    // The popup has just been added.
    virtual void popupAdded(WellDonePopup* popup) {}

private:
    // The node whose space touch points are in (the scene layer or `touchLayer`).
    plat::Node* touchSpace();

    LevelDef def_;
};
