#include "demoClass.h"

#include "GameApplication.h"
#include "plat.h"

using namespace plat;

namespace {
// The activity's static getters return the activity, which is ignored.
constexpr const char* kActivityGetterSig = "()Lcom/maplewhisk/app/AppActivity;";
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
