// The analytics facade: screen names and the tracking property, handed to
// the host's analytics class.
#pragma once

#include <string>

class GoogleAnalytics {
public:
    static void setTrackerWithTrackingId(const std::string& trackingId);
    static void sendScreen(const std::string& screenName);
};
