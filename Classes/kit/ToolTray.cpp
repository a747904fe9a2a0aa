/*
 * Drives the tray from two shared values, state_ and held_, which the touch calls, the step calls
 * and the action callbacks all read or write. A pick goes from touchDown through pickDone to
 * touchMoved, whose onDrag test hands control to the scene; the scene comes back through finish or
 * handOver. Misses, hand-overs and finishes with a flight share flyHome, which keeps the tray Busy
 * until the image lands. Callbacks capture the tray and a tool number, so the tray must outlive
 * the actions it started.
 */
#include "ToolTray.h"

#include "GameState.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "ParticleSetup.h"

using namespace plat;

namespace {

uint8_t opacityOf(ToolTray::ToolState s) {
    switch (s) {
        case ToolTray::ToolState::Ready: return kit::kOpacityReady;
        case ToolTray::ToolState::InUse: return kit::kOpacityInUse;
        case ToolTray::ToolState::Locked:
        case ToolTray::ToolState::Used: return kit::kOpacityLocked;
    }
    return kit::kOpacityLocked;
}

}  // namespace

int ToolTray::add(ToolDef def) {
    Tool t;
    // define() has to come before add(), since the parent for new sprites is taken from there.
    Node* parent = def_.parent;
    if (!def.slot.empty()) t.slot = createSprite(parent, def.slot, def.slotAt, def.slotZ);
    t.icon = def.iconSprite ? def.iconSprite : createSprite(parent, def.icon, def.home, def.iconZ);
    if (def.imageSprite) {
        t.image = def.imageSprite;
    } else {
        t.image = createSprite(parent, def.image, kit::kParked, def.imageZ);
        t.image->setVisible(false);
    }
    if (def.flipX) {
        t.icon->setFlippedX(true);
        t.image->setFlippedX(true);
    }
    // The definition is moved only after its last use above; from here on it is read through the
    // stored tool.
    t.def = std::move(def);
    tools_.push_back(std::move(t));
    const int n = count() - 1;
    setToolState(n, ToolState::Locked);
    return n;
}

// `tool` must be a number returned by add(); it is not range-checked.
void ToolTray::setToolState(int tool, ToolState s) {
    tools_[tool].state = s;
    tools_[tool].icon->setOpacity(opacityOf(s));
}

void ToolTray::makeReady(int tool, float arrowDelay) {
    setToolState(tool, ToolState::Ready);
    showReadyArrow(tool, arrowDelay);
}

void ToolTray::showReadyArrow(int tool, float delay) { showArrow(tools_[tool].def.trayArrow, delay); }

void ToolTray::showArrow(const TrayArrow& a, float delay) {
    if (def_.hint && a.shown) def_.hint->ShowArrowHint(a.point, a.rotation, delay, a.direction, a.flipX);
}

void ToolTray::hideArrow() {
    if (def_.hint) def_.hint->HideArrowHint();
}

bool ToolTray::touchDown(const Vec2& finger) {
    finger_ = finger;
    if (state_ != State::Idle) return false;
    Vec2 p = finger;
    // Icon boxes are in the parent's space, so the finger goes through world space when the two
    // nodes differ.
    if (def_.parent && def_.touchSpace && def_.parent != def_.touchSpace)
        p = def_.parent->convertToNodeSpace(def_.touchSpace->convertToWorldSpace(finger));
    for (int i = 0; i < count(); ++i) {
        // A tool that fails a test is skipped, not final: a Ready icon lying under a Locked one
        // can still be picked. An image with a running action, such as a pending `afterward`
        // delay, also keeps its tool from being picked.
        Tool& t = tools_[i];
        if (!t.icon->getBoundingBox().containsPoint(p) || t.image->getNumberOfRunningActions() != 0 ||
            t.state != ToolState::Ready)
            continue;
        // Set before the callbacks, so holding() is already true inside onPickStart.
        state_ = State::Picking;
        held_ = i;
        TapButtonSound();
        if (def_.hideArrowAtPickStart) hideArrow();
        if (t.def.onPickStart) t.def.onPickStart();
        if (t.def.pulse <= 0) {
            pickDone(i);
            return true;
        }
        // The icon's resting scale is s, not 1. A pulse of 0.2 grows it to 1.1 * s in 0.1 s and
        // shrinks it back in 0.1 s.
        const float s = ScreenScaleAverage, half = t.def.pulse / 2;
        FiniteTimeAction* pulse =
            Sequence::create(ScaleTo::create(half, 1.1f * s), ScaleTo::create(half, s), nullptr);
        if (t.def.pulseEased) pulse = EaseBackOut::create(static_cast<ActionInterval*>(pulse));
        t.icon->runAction(Sequence::create(pulse, CallFunc::create([this, i] { pickDone(i); }), nullptr));
        return true;
    }
    return false;
}

void ToolTray::pickDone(int tool) {
    // Released inside the pulse: the tool is on its way home already.
    if (state_ != State::Picking || held_ != tool) return;
    state_ = State::Held;
    Tool& t = tools_[tool];
    if (!def_.hideArrowAtPickStart) hideArrow();
    showArrow(t.def.heldArrow, 0);
    t.icon->setVisible(false);
    // The last finger position is used because the finger may have moved during the pulse; the
    // grip offset is added at the next move.
    t.image->setPosition(finger_);
    t.image->setVisible(true);
    if (t.def.onPicked) t.def.onPicked();
}

bool ToolTray::touchMoved(const Vec2& finger) {
    finger_ = finger;
    if (!holding()) return false;
    Tool& t = tools_[held_];
    if (t.def.followFinger)
        t.image->setPosition(finger + t.def.grip + (isIphone5 ? t.def.gripSqueezed : Vec2(0, 0)));
    // The drop test comes last because it may start or finish the step and so change state_ and
    // held_.
    if (t.def.onDrag) t.def.onDrag(finger);
    return true;
}

bool ToolTray::touchUp(const Vec2& finger) {
    finger_ = finger;
    if (!holding()) return false;
    const int tool = held_;
    if (tools_[tool].def.onMiss) tools_[tool].def.onMiss();
    // The tool stays Ready throughout a miss, so going back to Idle is enough to make it pickable
    // again. onReturned still sees the tray Busy.
    flyHome(tool, [this, tool] {
        if (tools_[tool].def.onReturned) tools_[tool].def.onReturned();
        state_ = State::Idle;
        showReadyArrow(tool, 0);
    });
    return true;
}

void ToolTray::beginStep(int tool, bool markInUse) {
    hideArrow();
    // Busy makes holding() false: further moves no longer run the drop test, and the coming
    // release is not taken as a miss.
    state_ = State::Busy;
    held_ = tool;
    if (markInUse) setToolState(tool, ToolState::InUse);
}

void ToolTray::markUsed(int tool) {
    setToolState(tool, ToolState::Used);
    tools_[tool].icon->setVisible(true);
}

void ToolTray::flyHome(int tool, std::function<void()> arrived, std::function<void()> afterward,
                       float afterwardDelay) {
    hideArrow();
    state_ = State::Busy;
    held_ = tool;
    Tool& t = tools_[tool];
    // The image is parked and hidden and the icon shown before `arrived` runs, so that callback
    // finds the tray picture restored.
    auto* home = CallFunc::create([this, tool, arrived] {
        Tool& back = tools_[tool];
        back.icon->setVisible(true);
        back.image->setPosition(kit::kParked);
        back.image->setVisible(false);
        arrived();
    });
    auto* flight = MoveTo::create(t.def.flight, t.def.home);
    // The delay counts from the landing: a flight of 0.3 s and a delay of 1 s run `afterward`
    // about 1.3 s after this call.
    if (afterward)
        t.image->runAction(Sequence::create(flight, home, DelayTime::create(afterwardDelay),
                                            CallFunc::create(std::move(afterward)), nullptr));
    else
        t.image->runAction(Sequence::create(flight, home, nullptr));
}

void ToolTray::finish(int tool, const StepEnd& end) {
    if (!end.flyHome) {
        tools_[tool].image->setPosition(kit::kParked);
        complete(tool, end);
        if (end.afterward)
            tools_[tool].image->runAction(Sequence::create(DelayTime::create(end.afterwardDelay),
                                                           CallFunc::create(end.afterward), nullptr));
        return;
    }
    // `end` is captured by value because the caller's object may be gone when the image lands.
    flyHome(tool, [this, tool, end] { complete(tool, end); }, end.afterward, end.afterwardDelay);
}

void ToolTray::complete(int tool, const StepEnd& end) {
    markUsed(tool);
    if (end.burst && def_.particles) def_.particles->ResetParticle(false, end.burstAt, end.burstDelay);
    held_ = -1;
    // Any negative number ends the tray; otherwise `next` must be an existing tool.
    if (end.next < 0) {
        state_ = State::Finished;
        return;
    }
    state_ = State::Idle;
    setToolState(end.next, ToolState::Ready);
    showArrow(end.arrowOverride ? end.nextArrow : tools_[end.next].def.trayArrow, 0);
}

void ToolTray::handOver(int tool, bool pointAgain) {
    flyHome(tool, [this, tool, pointAgain] {
        if (tools_[tool].def.onReturned) tools_[tool].def.onReturned();
        // Used blocks another pick even when the arrow points at the tool again; the scene must
        // make it Ready first.
        setToolState(tool, ToolState::Used);
        held_ = -1;
        state_ = State::Idle;
        if (pointAgain) showReadyArrow(tool, 0);
    });
}
