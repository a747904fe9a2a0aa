// A tray of tools of which at most one is ready at a time: the child picks
// the ready tool (its icon pulses), drags its in-hand image, and the scene's
// drop test decides when the image is on its target; the step plays with the
// tray locked, then the tool is finished (dimmed, a burst, the next tool
// ready with its arrow). A tool let go anywhere else flies home and may be
// picked again.
//
// Rules:
// - Picking: touchDown() tests the icons in the order the tools were added;
//   the first whose box contains the finger is picked when the tray is Idle,
//   the tool is Ready and its image runs no action. The tray plays
//   TapButtonSound and pulses the icon (`pulse` seconds); when the pulse ends
//   the icon hides and the image shows at the finger with the held arrow.
// - While a tool is Picking or Held, touchMoved() moves its image to the
//   finger plus its grip offset and calls the tool's drop test `onDrag`. The
//   drop test calls beginStep() when the tool reaches its target (or
//   finish()/handOver() at once for a step without a reaction).
// - A release while Picking or Held is a miss (also a release inside the
//   pulse: the pick then never completes): `onMiss`, the image flies home in
//   `flight` seconds, `onReturned`, and the arrow points at the tool again.
// - beginStep() locks the tray (Busy) until finish() or handOver().
// - finish(): optionally the flight home; then the tool is Used, the burst
//   plays, the next tool is Ready with its arrow and the tray is Idle; with
//   no next tool the tray is Finished and nothing can be picked any more.
// - handOver(): the flight home without a burst or a next tool: the tool is
//   Used, `onReturned` runs and the tray is Idle (the scene goes on elsewhere);
//   with `pointAgain` the tool's tray arrow shows again, as after a miss.
// - Icon opacity is written from the tool's state (KitConstants.h: Ready 255,
//   Locked and Used 150, InUse 254) and never read back.
// - Points given to the tray are in the scene layer's space (`touchSpace`);
//   the icons and images live in `parent`, which shares that space unless
//   it is moved or scaled (hit tests convert the finger into it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat.h"

class HintAnimation;
class ParticleSetup;

// An arrow of the hint layer (HintAnimation::ShowArrowHint).
struct TrayArrow {
    plat::Vec2 point;     // window units, in the hint layer's space
    float rotation = 45;  // degrees, clockwise
    int direction = 2;    // bob direction, 0 to 7 (2: right)
    bool flipX = true;    // mirrored hand
    bool shown = true;    // false: no arrow
};

struct ToolDef {
    // Tray icon picture ("": the icon is given in `iconSprite`).
    std::string icon;
    // In-hand (drag) picture ("": given in `imageSprite`).
    std::string image;
    // Picture of the slot under the icon ("": no slot).
    std::string slot;
    // The icon's place in the tray, raw units; the image flies back here.
    plat::Vec2 home;
    // The slot's place (raw); used when `slot` is set.
    plat::Vec2 slotAt;
    // The image's offset from the finger while held.
    plat::Vec2 grip;
    // Added to `grip` while the widescreen squeeze (isIphone5) is on.
    plat::Vec2 gripSqueezed;
    // False: the image does not follow the finger; the drop test places it.
    bool followFinger = true;
    // The arrow pointing at the icon while the tool is ready.
    TrayArrow trayArrow;
    // The arrow shown once the tool is in hand (towards its target).
    TrayArrow heldArrow;
    // Icon and image mirrored horizontally.
    bool flipX = false;
    // The pick pulse, in seconds (scale to 1.1 and back, half each); 0: the
    // tool is in hand at once.
    float pulse = 0.2f;
    // A back-out ease around the pulse.
    bool pulseEased = true;
    // Flight home, in seconds.
    float flight = 0.3f;
    // z-orders of the sprites the tray creates.
    int slotZ = 0, iconZ = 0, imageZ = 10;
    // Sprites the scene made itself (used instead of creating from files).
    plat::Sprite* iconSprite = nullptr;
    plat::Sprite* imageSprite = nullptr;

    // The drop test, after the image has followed the finger.
    std::function<void(const plat::Vec2& finger)> onDrag;
    // The pick was accepted (before the pulse).
    std::function<void()> onPickStart;
    // The tool is in hand (after the pulse).
    std::function<void()> onPicked;
    // A miss: before the flight home.
    std::function<void()> onMiss;
    // Back home after a miss or a hand-over.
    std::function<void()> onReturned;
};

struct TrayDef {
    // Where the tray's sprites live.
    plat::Node* parent = nullptr;
    // The space of the points given to the tray (the scene layer).
    plat::Node* touchSpace = nullptr;
    // Arrows; null: none.
    HintAnimation* hint = nullptr;
    // Tool bursts; null: none.
    ParticleSetup* particles = nullptr;
    // The arrow hides when a pick starts (else when the tool is in hand).
    bool hideArrowAtPickStart = false;
};

// How a step ends (finish()).
struct StepEnd {
    // The image flies home first (else it is parked where it is, still shown).
    bool flyHome = true;
    // Tool burst at this point, after `burstDelay` seconds.
    bool burst = true;
    plat::Vec2 burstAt;
    float burstDelay = 0.1f;
    // The tool made ready next; -1: none (the tray is then Finished).
    int next = -1;
    // Arrow at the next tool in place of its own tray arrow.
    bool arrowOverride = false;
    TrayArrow nextArrow;
    // Runs `afterwardDelay` seconds after the tool is done, in the same
    // sequence as its flight home (the end of a scene's last step).
    std::function<void()> afterward;
    float afterwardDelay = 0;
};

class ToolTray {
public:
    enum class State {
        Idle,      // the ready tool may be picked
        Picking,   // the pick pulse runs
        Held,      // a tool is in hand
        Busy,      // a step or a flight home plays
        Finished,  // every tool is done
    };
    enum class ToolState { Locked, Ready, InUse, Used };

    ToolTray() = default;
    ToolTray(const ToolTray&) = delete;
    ToolTray& operator=(const ToolTray&) = delete;

    void define(const TrayDef& def) { def_ = def; }
    // Adds a tool (creating its slot, icon and parked, hidden image unless
    // given); Locked. Returns its number.
    int add(ToolDef def);

    // The tool becomes Ready and its arrow shows after `arrowDelay` seconds.
    void makeReady(int tool, float arrowDelay = 0);
    void showReadyArrow(int tool, float delay = 0);
    // A tool's state set directly (its icon opacity follows), without arrows:
    // a tray that waits for its turn, a scene that starts over.
    void setToolState(int tool, ToolState s);

    // Touch routing; each returns whether the tray took the event.
    bool touchDown(const plat::Vec2& finger);
    bool touchMoved(const plat::Vec2& finger);
    bool touchUp(const plat::Vec2& finger);

    // The step of the held tool starts: the tray is Busy; with `markInUse`
    // the tool's icon shows InUse.
    void beginStep(int tool, bool markInUse = false);
    // The tool's step is done where the scene stands (icon shown and dimmed)
    // while the tray stays Busy (a reaction still plays).
    void markUsed(int tool);
    void finish(int tool, const StepEnd& end);
    void handOver(int tool, bool pointAgain = false);

    State state() const { return state_; }
    // The tool Picking or Held; -1 otherwise.
    int held() const { return holding() ? held_ : -1; }
    bool holding() const { return state_ == State::Picking || state_ == State::Held; }
    bool holds(int tool) const { return state_ == State::Held && held_ == tool; }
    ToolState toolState(int tool) const { return tools_[tool].state; }
    int count() const { return static_cast<int>(tools_.size()); }
    plat::Sprite* icon(int tool) const { return tools_[tool].icon; }
    plat::Sprite* image(int tool) const { return tools_[tool].image; }
    plat::Sprite* slot(int tool) const { return tools_[tool].slot; }
    const ToolDef& def(int tool) const { return tools_[tool].def; }
    plat::Vec2 finger() const { return finger_; }

private:
    struct Tool {
        ToolDef def;
        plat::Sprite* slot = nullptr;
        plat::Sprite* icon = nullptr;
        plat::Sprite* image = nullptr;
        ToolState state = ToolState::Locked;
    };
    void pickDone(int tool);
    void flyHome(int tool, std::function<void()> arrived, std::function<void()> afterward = nullptr,
                 float afterwardDelay = 0);
    void complete(int tool, const StepEnd& end);
    void showArrow(const TrayArrow& arrow, float delay);
    void hideArrow();

    TrayDef def_;
    std::vector<Tool> tools_;
    State state_ = State::Idle;
    int held_ = -1;
    plat::Vec2 finger_;
};
