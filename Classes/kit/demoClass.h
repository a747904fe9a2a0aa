// What the screens ask of the host activity: the cross-promotion button and
// popup, full-screen ads, the share sheet, the gallery and multi-touch.
// Every call is a static method of a Java class; a missing method is logged
// by the bridge and skipped.
#pragma once

#include <string>

class demoClass {
public:
    static void ZUVPromotion_HideMoreButton();
    static void ZUVPromotion_ShowMoreButton();
    static void ZUVPromotion_ShowHomeScreenPopup(bool show);
    static void ShowFullScreenAd();
    // Offers "Image_Save.png" of the writable folder to the share sheet.
    static void Open_Share_Sheet();
    static void saveToGallry(const std::string& file);
    static void setMultiTouchOn(bool on);
    static void getInstance();
    // Banner and cross-promotion set-up: empty.
    static void Initialize_AdmobBanner();
    static void LoadZUVPromotion();
};
