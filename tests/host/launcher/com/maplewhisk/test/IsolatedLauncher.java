package com.maplewhisk.test;

import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Loads the host classes through a class loader of their own, as an Android
 * app's classes are: threads the virtual machine did not start cannot find
 * them by name. Usage: IsolatedLauncher <classes folder> <native library>
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Exception {
        URL classes = Path.of(args[0]).toUri().toURL();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {classes}, ClassLoader.getPlatformClassLoader())) {
            Class<?> check = Class.forName("com.maplewhisk.test.IsolatedCheck", true, loader);
            check.getMethod("main", String[].class).invoke(null, (Object) new String[] {args[1]});
        }
    }
}
