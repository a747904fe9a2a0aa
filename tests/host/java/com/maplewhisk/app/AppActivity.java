package com.maplewhisk.app;

import com.maplewhisk.lib.PlatActivity;

/** The host activity: cross-promotion button and home-screen popup. */
public class AppActivity extends PlatActivity {
    private static final AppActivity instance = new AppActivity();

    public static AppActivity getInstance() { Calls.record("AppActivity.getInstance"); return instance; }
    public static AppActivity showMore() { Calls.record("AppActivity.showMore"); return instance; }
    public static AppActivity hideMore() { Calls.record("AppActivity.hideMore"); return instance; }
    public static AppActivity mainScreenTrue() { Calls.record("AppActivity.mainScreenTrue"); return instance; }
    public static AppActivity mainScreenFalse() { Calls.record("AppActivity.mainScreenFalse"); return instance; }
}
