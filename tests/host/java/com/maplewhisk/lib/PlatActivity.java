package com.maplewhisk.lib;

import com.maplewhisk.app.Calls;

/** The activity base class: full-screen ads. */
public class PlatActivity {
    public static void showInterstitialAd() { Calls.record("PlatActivity.showInterstitialAd"); }
}
