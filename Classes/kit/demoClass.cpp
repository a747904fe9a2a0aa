#include "demoClass.h"

#include "GameApplication.h"
#include "HostClasses.h"
#include "plat.h"

using namespace plat;

namespace {
// The activity's static getters return the activity, which is ignored.
constexpr const char* kActivityGetterSig = "()Lcom/maplewhisk/app/AppActivity;";

// Without the Java side the desktop host does what the app's host does for
// these calls: the shared picture and the gallery save land in folders under
// the writable path, and the view's multi-touch follows the switch.
[[maybe_unused]] const bool kDesktopAnswersRegistered = [] {
    HostBridge::setDesktopAnswer(HostClasses::AndroidJNI, "SaveImageAndroidJNI", HostBridge::copyPictureInto("shared"));
    HostBridge::setDesktopAnswer(HostClasses::AndroidJNI, "SaveImageToGallery", HostBridge::copyPictureInto("gallery"));
    HostBridge::setDesktopAnswer(HostClasses::GLView, "multitouchon", HostBridge::switchMultiTouch(true));
    HostBridge::setDesktopAnswer(HostClasses::GLView, "multitouchoff", HostBridge::switchMultiTouch(false));
    return true;
}();
}  // namespace

void demoClass::ZUVPromotion_HideMoreButton() {
    HostBridge::callStaticVoid(HostClasses::Activity, "hideMore", kActivityGetterSig);
}

void demoClass::ZUVPromotion_ShowMoreButton() {
    HostBridge::callStaticVoid(HostClasses::Activity, "showMore", kActivityGetterSig);
}

void demoClass::ZUVPromotion_ShowHomeScreenPopup(bool show) {
    HostBridge::callStaticVoid(HostClasses::Activity, show ? "mainScreenTrue" : "mainScreenFalse",
                               kActivityGetterSig);
}

void demoClass::ShowFullScreenAd() {
    if (auto* app = dynamic_cast<GameApplication*>(Application::getInstance())) app->ShowFullScreenAd();
}

void demoClass::Open_Share_Sheet() {
    HostBridge::callStaticVoid(HostClasses::AndroidJNI, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
                               std::string("Image_Save.png"));
}

void demoClass::saveToGallry(const std::string& file) {
    HostBridge::callStaticVoid(HostClasses::AndroidJNI, "SaveImageToGallery", "(Ljava/lang/String;)V", file);
}

void demoClass::setMultiTouchOn(bool on) {
    HostBridge::callStaticVoid(HostClasses::GLView, on ? "multitouchon" : "multitouchoff", "()V");
}

void demoClass::getInstance() {
    HostBridge::callStaticVoid(HostClasses::Activity, "getInstance", kActivityGetterSig);
}

void demoClass::Initialize_AdmobBanner() {}

void demoClass::LoadZUVPromotion() {}
