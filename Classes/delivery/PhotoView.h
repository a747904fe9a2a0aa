// Level 12, the last level: the photo shoot. The mother poses in front of a
// backdrop; each tap on the camera button plays a compliment, photographs
// the backdrop and the character into "DORVIL_CAMERA_<n>.png" and opens a
// frame showing that photo. The framed photo is saved as "Dorvil.png" and
// handed to the host's gallery. The frame's done button closes it; a burst
// plays and the well-done popup ends the game (no next level).
#pragma once

#include <string>
#include <vector>

#include "LevelBase.h"
#include "plat.h"

class PhotoView : public LevelBase {
public:
    // Tag of the frame layer (a child of the scene layer while a photo is
    // shown) and of its done button (a child of the frame).
    static constexpr int kFrameTag = 2373;

    static plat::Scene* createScene();
    static PhotoView* create();
    ~PhotoView() override;

    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;
    // With the frame open the back key closes it and the level stays.
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    std::string getDescription() const override { return "PhotoView"; }

    void RandomAnimation(float dt = 0);
    // Shows photo number n in a frame, saves the framed picture and hands it
    // to the gallery.
    void OpenFrame(int n);

    // The open frame and its done button, or null.
    plat::Node* frame() const;
    plat::Node* doneButton() const;

    plat::Layer* Back_Layer = nullptr;
    plat::Layer* Pose_Layer = nullptr;
    plat::SkeletonAnimation* Pose_Skeleton = nullptr;
    std::vector<std::string> Pose_List;
    plat::Sprite* Camera_Btn = nullptr;

protected:
    PhotoView();

    bool buildScene() override;
    void startScene() override;
    void placeNavigationBar(SettingPanel* bar) override;
    void popupAdded(WellDonePopup* popup) override;

    void TakePhoto();
    // Pulses the done button and shrinks the frame away; `finish` then runs
    // the closing burst and the popup (the done button), or not (the back key).
    void CloseFrame(bool finish);
    void ClosingBurst();
};
