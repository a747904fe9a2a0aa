// Level 4, ironing and packing. First the child irons three baby clothes one
// after the other: a wrinkled copy of the cloth lies in a render texture over
// the ironed picture, and wherever the iron passes an eraser clears the copy
// away. 46 of the 60 check points under the iron finish a cloth. After the
// third cloth the bag opens and the child drags three things onto their own
// silhouettes in it; the closed bag, the phase burst and the well-done popup
// end the level.
//
// The scene layer is squeezed to 0.8 of its width and the play layer inside
// it once more, so a play-layer x shows on the window at 512 + 0.64 (x - 512).
// The eraser is a child of the scene layer but is placed, hit-tested against
// the check points and drawn into the ironing texture with play-layer numbers
// as they stand, so the three agree.
//
// The phase state lives in node tags, as the tree dump shows it: the iron's
// tag is the iron state, the bag's the packed count (negative while ironing),
// the cloth counter's the clothes ironed, the backdrop's the first-take flag.
#pragma once

#include <string>
#include <vector>

#include "Cooldown.h"
#include "LevelBase.h"
#include "plat.h"

class Phase3_IornView : public LevelBase {
public:
    // The iron's tag.
    enum IronState {
        kIronUnset = -1,     // before the first cloth is prepared
        kIronClothDone = 9,  // a cloth finished, the next one not ready yet
        kIronReady = 10,     // the tray iron may be taken
        kIronInHand = 20,    // ironing
        kPackReady = 45,     // packing: a thing may be picked
        kPackDragging = 50,  // packing: a thing in the finger
    };
    // The bag's tag while the clothes are ironed.
    static constexpr int kIroningPhase = -100;
    static constexpr int kClothCount = 3;
    static constexpr int kThingCount = 3;
    // A cloth is finished when no more than this many check points are left.
    static constexpr size_t kPointsLeftWhenIroned = 14;

    static plat::Scene* createScene();
    static Phase3_IornView* create();
    ~Phase3_IornView() override;

    // The back key leaves only while the latch is down, and raises it, so a
    // second press during the scene change is ignored.
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;

    std::string getDescription() const override { return "Phase3_IornView"; }

    // Prepares the next cloth: its wrinkled copy into the texture, the ironed
    // picture below, the check points, the iron ready.
    void ResetCloth();
    // Turns the scene into the packing phase.
    void ZoomViewStart();
    void Start_Vocal();
    void EnableKeyBack() { EnabledKeyBack(); }

    IronState ironState() const;
    int packedCount() const;
    int clothesIroned() const;

    // The check points of a cloth, in the order they are tested (design
    // coordinates in the play layer's space).
    static const std::vector<plat::Vec2>& ClothCheckPoints();

    // Nodes (owned by the node tree). The hint layer lives in the play layer;
    // the particle layer, the bar and the popup are the level base's.
    plat::Sprite* Backdrop = nullptr;
    plat::Layer* PlayLayer = nullptr;
    plat::Sprite* ClothCounter = nullptr;
    plat::Sprite* DragIndexHolder = nullptr;
    plat::Sprite* Cloth = nullptr;
    plat::RenderTexture* IroningTexture = nullptr;
    plat::Sprite* Eraser = nullptr;
    plat::Sprite* Iron = nullptr;
    plat::ParticleSystemQuad* Steam = nullptr;
    plat::Sprite* TrayIron = nullptr;
    plat::Sprite* Bag = nullptr;
    std::vector<plat::Sprite*> Silhouettes;
    std::vector<plat::Sprite*> PanelObjects;

    // Check points of the current cloth not ironed yet.
    std::vector<plat::Vec2> DummyPoint;
    unsigned OpeningVoiceId = 0;
    plat::Vec2 IronHome;
    std::vector<plat::Vec2> ObjectHomes;

protected:
    Phase3_IornView();

    bool buildScene() override;
    void startScene() override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchMoved(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;
    void popupAdded(WellDonePopup* popup) override;

    void setIronState(IronState state);
    void startTrayPulse();

    // Ironing: the tray iron taken, the iron moved, let go.
    void TakeIron();
    void MoveIron();
    void LetGoIron();
    void ClothFinished();
    // Packing: a thing picked, dragged, let go; the check after a placement.
    void PickThing();
    void DragThing();
    void LetGoThing();
    void CheckBagPacked();

    // "iron.mp3" at most once per 1.5 s: the eraser carries the pause.
    Cooldown IronSound;
};
