/*
 * Runs the photo shoot from the camera tap to the closing popup. A tap renders the two scene
 * layers off screen, writes the picture under a random number and passes that number to OpenFrame,
 * which reads the file back, mounts it in a frame and saves the framed result again. The frame
 * layer, looked up by its tag, is the only record that a photo is open: touches and the back key
 * both branch on it. OpenFrame switches the bar's back key off and CloseFrame switches it on
 * again, so the two must stay paired.
 */
#include "PhotoView.h"

#include <new>

#include "GameState.h"
#include "KitHelpers.h"
#include "KitConstants.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "VoiceService.h"
#include "WellDonePopup.h"
#include "demoClass.h"

using namespace plat;

namespace {

// TakePhoto picks an entry with a literal % 5, so the list length and that number must change
// together.
const char* const kCompliments[] = {"What an amazing pose.mp3", "Its just amazing.mp3", "Nice pose.mp3",
                                    "Looks perfect.mp3", "Charming pose.mp3"};

// A sprite of a picture read from its file now, not from the texture cache:
// a photo number drawn again names a file that was just overwritten.
Sprite* freshSprite(const std::string& path) {
    // Each object made here is released once its user has been built. A file that cannot be read
    // or turned into a texture gives an empty sprite instead of null, so the caller can position
    // and scale the result without a test.
    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(path)) {
        texture = new Texture2D();
        if (!texture->initWithImage(image)) {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    Sprite* sprite = texture ? Sprite::createWithTexture(texture) : Sprite::create();
    if (texture) texture->release();
    return sprite;
}

}  // namespace

namespace {

LevelDef photoDef() {
    LevelDef d = LevelDefNamed("Maplewhisk : PhotoView");
    // buildScene takes these by position: the backdrop layer at 0 and the character layer at 20.
    // The camera button goes on the scene layer at 10, between them and inside neither, which
    // keeps it out of the photo.
    d.layerZ = {0, 20};
    d.hintLayer = false;
    d.particleLayer = false;
    d.backKeyStopsScene = true;
    return d;
}

}  // namespace

PhotoView::PhotoView() : LevelBase(photoDef()) {}

Scene* PhotoView::createScene() { return KitCreateScene<PhotoView>(); }

PhotoView* PhotoView::create() { return KitCreateLayer(new (std::nothrow) PhotoView()); }

PhotoView::~PhotoView() = default;

void PhotoView::placeNavigationBar(SettingPanel* bar) { bar->Next_Btn->setPosition(kit::kParked); }

bool PhotoView::buildScene() {
    const Size win = Director::getInstance()->getWinSize();
    Back_Layer = layers[0];
    Pose_Layer = layers[1];
    Camera_Btn = createSprite(this, "Setting_Camera.png",
                              Vec2(win.width - 60 + static_cast<float>(I5_Width), win.height - 60), 10);
    createSprite(Back_Layer, "Mainscreen_bg.png", Vec2(win.width / 2, win.height / 2));

    Pose_Skeleton = SkeletonAnimation::createWithJsonFile("Photoshoot View.json", "Photoshoot View.atlas", 1.0f);
    Pose_Layer->addChild(Pose_Skeleton, 0);
    Pose_Skeleton->setAnimation(1, "Idle", true);
    Pose_Skeleton->setPosition(Vec2(389, 79));
    // RandomAnimation picks from this list by index, so the order matters.
    Pose_List = {"Pose", "Idle_EB", "Idle"};
    schedule(schedule_selector(PhotoView::RandomAnimation));
    return true;
}

void PhotoView::startScene() {
    VoiceService::Say(1.0f, "Oh there are so many photographers here ,We need to give some amazing poses.mp3");
}

// Runs each frame but adds to track 1 only when nothing is queued behind the current animation.
// The order is fixed: the opening Idle is followed by Pose, Idle_EB, Pose, and once that last Pose
// is current the same three are added again.
void PhotoView::RandomAnimation(float) {
    if (Pose_Skeleton->isEmpty()) return;
    spine::TrackEntry* entry = Pose_Skeleton->getCurrent(1);
    if (entry && entry->getNext()) return;
    for (int i : {0, 1, 0}) Pose_Skeleton->addAnimation(1, Pose_List[i], false, 0);
}

Node* PhotoView::frame() const { return getChildByTag(kFrameTag); }

// The button carries the same tag as its frame. The lookups don't clash because each one searches
// the direct children of a different node.
Node* PhotoView::doneButton() const {
    Node* f = frame();
    return f ? f->getChildByTag(kFrameTag) : nullptr;
}

// ------------------------------------------------------------------ touches

// The frame's done button is tested in the frame's own space, so the touch
// itself is needed here, not only its point in the scene layer.
bool PhotoView::onTouchesBegan(Touch* touch, Event*) {
    // While a frame is open this returns before the camera test, so a second photo cannot start on
    // top of the first.
    touchPoint = touch_issu(KitTouchInNode(touch, this));
    if (Node* f = frame()) {
        Node* done = doneButton();
        const Vec2 p = KitTouchInNode(touch, f);
        // A frame at scale 0 is never hit; the done button ignores taps
        // while it still pulses.
        if (done && f->getScaleX() != 0 && f->getScaleY() != 0 && done->getBoundingBox().containsPoint(p) &&
            done->getNumberOfRunningActions() == 0)
            CloseFrame(true);
        return false;
    }
    if (Camera_Btn->getBoundingBox().containsPoint(touchPoint)) TakePhoto();
    return true;
}

// ------------------------------------------------------------------ the photo

void PhotoView::TakePhoto() {
    VoiceService::Say(1.0f, kCompliments[random32() % 5]);
    TapSound();
    Camera_Btn->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.1f, 1.0f), nullptr));

    Director* director = Director::getInstance();
    Scene* running = director->getRunningScene();
    // The running scene may carry the vertical scale set by SceneReplaceHook. It is held at 1
    // while the picture is drawn, so the photo is not squeezed, and put back before OpenFrame,
    // which does the same for its own picture.
    const float keptScale = running ? running->getScaleY() : 1.0f;
    if (running) running->setScaleY(1.0f);

    // The picture takes the scene's orientation, and its position is half its size either way.
    // With no running scene it is landscape.
    const bool wide = !running || running->getContentSize().width > running->getContentSize().height;
    RenderTexture* shot = wide ? RenderTexture::create(1024, 768) : RenderTexture::create(768, 1024);
    shot->setPosition(wide ? Vec2(512, 384) : Vec2(384, 512));
    addChild(shot, 50);

    // Only the backdrop and the character are photographed.
    Setting_Panel->setVisible(false);
    shot->begin();
    shot->visitInto(Back_Layer);
    shot->visitInto(Pose_Layer);
    shot->end();
    Setting_Panel->setVisible(true);
    // Drawing between begin and end is only queued. It has to be carried out before newImage reads
    // the pixels.
    director->getRenderer()->render();

    // Gives 1 to 10000: a draw of 20005 leaves 5 and becomes photo 6.
    const int n = static_cast<int>(random32() % 10000) + 1;
    const std::string path = FileUtils::getInstance()->getWritablePath() + plat::format("DORVIL_CAMERA_%d.png", n);
    director->getRenderer()->render();
    Image* image = shot->newImage(true);
    // A failed save does not stop the sequence. OpenFrame looks for the file itself and leaves the
    // frame without a photo when there is none.
    if (!image->saveToFile(path, true)) plat::log("PhotoView: cannot save %s", path.c_str());
    image->release();

    shot->removeFromParentAndCleanup(true);
    if (running) running->setScaleY(keptScale);
    Setting_Panel->setVisible(true);
    Camera_Btn->setVisible(true);
    OpenFrame(n);
}

void PhotoView::OpenFrame(int n) {
    KitPlayOnce("Camera Click.mp3");
    // The back key closes the frame: the bar's must not leave the level meanwhile.
    Setting_Panel->DisableKeyBack();

    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    Layer* frameLayer = Layer::create();
    addChild(frameLayer, 100, kFrameTag);
    Sprite* backdrop = createSprite(frameLayer, "Complete_PopupBg.png", centre);
    // Transparent until the opening animation ends, so the picture saved below holds the frame and
    // photo without the backdrop.
    backdrop->setOpacity(0);
    backdrop->setScaleX(3);
    Sprite* picture = createSprite(frameLayer, "Phot_Frame.png", centre);
    Sprite* done = createSprite(frameLayer, "Common_done.png", Vec2(839, 659), 100);
    done->setTag(kFrameTag);

    const std::string photo = FileUtils::getInstance()->getWritablePath() + plat::format("/DORVIL_CAMERA_%d.png", n);
    if (FileUtils::getInstance()->isFileExist(photo)) {
        const Size fs = picture->getContentSize();
        Sprite* shown = freshSprite(photo);
        shown->setPosition(Vec2(fs.width / 2, fs.height / 2 + 5));
        // The scale follows the frame's size, not the photo's: a frame of 1060 by 800 gives 1060 /
        // 53 * 0.05 = 1 and 800 / 40 * 0.05 = 1, which leaves a 1024 by 768 photo just inside its
        // edges.
        shown->setScaleX(static_cast<float>(fs.width / 53.0 * 0.05));
        shown->setScaleY(static_cast<float>(fs.height / 40.0 * 0.05));
        // The negative order draws the photo behind the frame picture, whose border then overlaps
        // the photo's edges.
        picture->addChild(shown, -1);
    }

    // The framed photo on a see-through picture of the window's size.
    Director* director = Director::getInstance();
    Scene* running = director->getRunningScene();
    const float keptScale = running ? running->getScaleY() : 1.0f;
    if (running) running->setScaleY(1.0f);
    // The layer's sideways squeeze and the done button must not show in the saved picture. Both
    // are restored after the save.
    setScaleX(1.0f);
    done->setVisible(false);
    RenderTexture* framed = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height),
                                                  Texture2D::PixelFormat::RGBA8888);
    framed->setPosition(centre);
    addChild(framed);
    framed->begin();
    framed->visitInto(frameLayer);
    framed->end();
    director->getRenderer()->render();
    const bool saved = framed->saveToFile("Dorvil.png", true);
    director->getRenderer()->render();
    if (running) running->setScaleY(keptScale);
    if (isIphone5) setScaleX(0.8f);
    // Only a picture that was written goes to the gallery.
    if (saved)
        demoClass::saveToGallry("Dorvil.png");
    else
        plat::log("PhotoView: Dorvil.png was not written; nothing goes to the gallery");
    framed->removeFromParentAndCleanup(true);
    done->setVisible(true);

    // Shrinking to 0 has to wait until the framed picture is taken, or that picture would be
    // empty. With isIphone5 the scene layer is already 0.8 wide, so growing to 1.0 there gives the
    // same width on screen as 0.8 elsewhere.
    frameLayer->setScale(0);
    frameLayer->runAction(Sequence::create(EaseBounceInOut::create(ScaleTo::create(1.0f, isIphone5 ? 1.0f : 0.8f)),
                                           CallFunc::create([backdrop] { backdrop->setOpacity(255); }), nullptr));
}

// Does nothing without an open frame. The button's pulse and pause last 0.2 + 0.1 + 0.3 = 0.6 s,
// as long as the frame's wait and shrink (0.3 + 0.3), so the running-action test in onTouchesBegan
// rejects further taps until the frame is gone.
void PhotoView::CloseFrame(bool finish) {
    Node* f = frame();
    Node* done = doneButton();
    if (!f || !done) return;
    // The done button sounds its tap; the back key closes the frame silently.
    if (finish) TapSound();
    done->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.1f, 1.0f),
                                     DelayTime::create(0.3f), nullptr));
    f->runAction(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.3f, 0.0f),
                                  CallFunc::create([this, f, finish] {
                                      // From here frame() is null, so taps reach the camera button
                                      // again and the back key goes to LevelBase.
                                      f->removeFromParentAndCleanup(true);
                                      Setting_Panel->EnabledKeyBack();
                                      if (finish) ClosingBurst();
                                  }),
                                  nullptr));
}

void PhotoView::ClosingBurst() {
    ParticleSetup* burst = ParticleSetup::create();
    addChild(burst, 100);
    burst->ResetParticle(true, Vec2(0, 0), 0.1f);
    // Touch goes off before the popup is requested, so the camera cannot start another photo while
    // the burst plays.
    DisableTouch();
    ShowWellDone(2.0f);
}

// No level follows the last one: Next is parked, Level and Replay stand
// 100 units either side of the centre line.
void PhotoView::popupAdded(WellDonePopup* popup) {
    Setting_Panel->setLocalZOrder(100);
    // The 100 is not multiplied by POSX, so the buttons stay 200 apart at any POSX; at POSX 1 they
    // stand at 412 and 612.
    popup->Level_Btn->setPosition(Vec2(POSX * 512 - 100, POSY * 400));
    popup->Replay_Btn->setPosition(Vec2(POSX * 512 + 100, POSY * 400));
    popup->Next_Btn->setPosition(kit::kParked);
    ScaleInOutEffect(popup->Level_Btn);
}

// ------------------------------------------------------------------ back key

void PhotoView::onKeyReleased(EventKeyboard::KeyCode key, Event* event) {
    // Returning here keeps LevelBase from handling the same key press as well.
    if (key == EventKeyboard::KeyCode::KEY_BACK && frame()) {
        // Closes the frame and keeps the level; the camera can be used again.
        CloseFrame(false);
        return;
    }
    LevelBase::onKeyReleased(key, event);
}
