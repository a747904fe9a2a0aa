// The Java classes of the Android host that the game calls, and the classes
// whose native methods the start file exports. The host project (and the JVM
// test standing in for it) uses the same paths. The bridge (kit/demoClass.cpp)
// registers with the platform's desktop host what the host does for its
// share, gallery and multi-touch calls.
#pragma once

namespace HostClasses {

// The bridge class: share and gallery saves; native getMountFilePath,
// ScaleMyView, GetAccessModifier, saveShareCallback.
inline constexpr const char* AndroidJNI = "com/maplewhisk/app/AndroidJNI";
// The asset extractor: native getKeyValue.
inline constexpr const char* AsyncExtractor = "com/maplewhisk/app/AsyncExtractor";
// The host activity: getInstance, showMore, hideMore, mainScreenTrue/False.
inline constexpr const char* Activity = "com/maplewhisk/app/AppActivity";
// The activity's base class: showInterstitialAd.
inline constexpr const char* ActivityBase = "com/maplewhisk/lib/PlatActivity";
// The GL view: multitouchon, multitouchoff.
inline constexpr const char* GLView = "com/maplewhisk/lib/PlatGLSurfaceView";
// The GL renderer that drives frames: native nativeInit, nativeRender, ...
inline constexpr const char* Renderer = "com/maplewhisk/lib/PlatRenderer";
// The analytics facade: setTrackerWithTrackingId, sendScreen.
inline constexpr const char* Analytics = "com/maplewhisk/app/GoogleAnalytics";

}  // namespace HostClasses
