/*
 * Forwards each call to a static method of the host's analytics class through HostBridge, and logs
 * when that method is not found; callers get no result back.
 */
#include "GoogleAnalytics.h"

#include "HostClasses.h"
#include "plat.h"

using namespace plat;

namespace {
constexpr const char* kTag = "GoogleAnalyticsJni";
// JNI signature for one String argument and no return value; it has to agree with the Result::Void
// and the single argument of both calls.
constexpr const char* kStringArg = "(Ljava/lang/String;)V";
}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    if (!HostBridge::call(HostBridge::Result::Void, HostClasses::Analytics, "setTrackerWithTrackingId", kStringArg,
                          {HostArg(trackingId)})
             .found)
        plat::log("%s: Failed to find static method of setTrackerWithTrackingId", kTag);
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    plat::log("%s: called", kTag);
    if (!HostBridge::call(HostBridge::Result::Void, HostClasses::Analytics, "sendScreen", kStringArg,
                          {HostArg(screenName)})
             .found)
        plat::log("%s: Failed to find static method of sendScreen", kTag);
}
