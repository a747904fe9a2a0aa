// The belly-painting popup of the tummy-care scene: a full-window layer with
// the paint-fill canvas of the chosen design, a column of six spray bottles
// paged two at a time, and a close button. It opens from the book's panel,
// grows from its closed spot at the top of the window, and shrinks back there
// when the child closes it; the scene then photographs the canvas.
//
// The popup is a child of the scene's mirrored layer; its positions are in
// that layer's own, unmirrored space, like the scene's.
#pragma once

#include <string>

#include "plat.h"

class CCSpriteFloodFill;
class Phase2_TummyPainting;

// The bounce of a tapped control of the tummy scene and its popup: up to
// 1.1 and back in 0.3 s, then 0.2 s more during which the control is busy.
plat::Sequence* TummyBounce();

class TummyPaintPopup : public plat::Layer {
public:
    static constexpr int kBottleCount = 6;
    static constexpr int kBottlePages = 3;
    // Scale of the closed popup; fully open is exactly 1.
    static constexpr float kClosedScale = 0.35f;
    // Touches at or left of this x of the scene layer (the bottle column's
    // side) never fill.
    static constexpr float kFillMinX = 299.0f;

    static TummyPaintPopup* create(Phase2_TummyPainting* scene);
    ~TummyPaintPopup() override;
    bool init() override;
    std::string getDescription() const override { return "TummyPaintPopup"; }

    // The closed spot, raw window units.
    static plat::Vec2 closedPosition();

    // Writes the six spray colours into R, G and B, entries 1 to 6.
    void SetBucketColor();
    plat::Color4B bottleColour(int bottle) const;

    // A new canvas holding design `design` (1 to 9) replaces the earlier one;
    // red is its brush colour. The bottle selection and page stay.
    void ChooseDesign(int design);
    // Shows the popup and grows it to full size at the origin (0.2 s).
    void Open();
    bool isFullyOpen() const { return getScaleX() == 1.0f; }

    // A touch while fully open, at `layerPoint` in the scene layer's space.
    // Returns whether the touch is taken (only a tap that may fill is).
    bool HandleTouch(const plat::Vec2& layerPoint);
    // The close button's action, also run by the back key: the bounce, the
    // shrink and the picture, unless a close is already under way.
    // Returns whether it started one.
    bool CloseFromButton();
    bool isClosing() const;

    CCSpriteFloodFill* Canvas = nullptr;  // null until the first design
    plat::Sprite* Backdrop = nullptr;     // "Phase2_Zoombg.png"
    // "Phase5_panel.png"; its tag is the selected bottle, 1 to 6.
    plat::Sprite* Panel = nullptr;
    plat::Sprite* UpperArrow = nullptr;  // "Dv_NextBtn.png"
    // "Dv_PrevBtn.png"; its tag is the bottle page, 1 to 3.
    plat::Sprite* LowerArrow = nullptr;
    plat::Sprite* Bottles[kBottleCount + 1] = {};  // entries 1 to 6
    plat::Sprite* CloseButton = nullptr;           // "SettingClose.png"
    int R[kBottleCount + 1] = {}, G[kBottleCount + 1] = {}, B[kBottleCount + 1] = {};

    int selectedBottle() const;
    int bottlePage() const;

protected:
    explicit TummyPaintPopup(Phase2_TummyPainting* scene) : _scene(scene) {}

    // The point in this layer's space of a point of the scene layer.
    plat::Vec2 toPopup(const plat::Vec2& layerPoint) const;
    bool hits(plat::Node* node, const plat::Vec2& popupPoint) const;
    void TapBottle(int bottle);
    // Turns the bottle column by `step` pages (+1 down, -1 up).
    void TurnPage(int step, plat::Sprite* arrow, unsigned voiceOdds);
    // Shrinks back to the closed spot and hides; then the picture goes onto
    // the tummy and, a second later, the level may finish.
    void Shrink();

    Phase2_TummyPainting* _scene = nullptr;
};
