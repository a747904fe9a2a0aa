package com.maplewhisk.app;

/** The analytics facade. */
public final class GoogleAnalytics {
    private GoogleAnalytics() {}

    public static void setTrackerWithTrackingId(String id) { Calls.record("GoogleAnalytics.setTrackerWithTrackingId", id); }
    public static void sendScreen(String name) { Calls.record("GoogleAnalytics.sendScreen", name); }
}
