package com.maplewhisk.app;

/** The host's asset extractor; asks the native side for its key. */
public final class AsyncExtractor {
    private AsyncExtractor() {}

    public static native String getKeyValue();
}
