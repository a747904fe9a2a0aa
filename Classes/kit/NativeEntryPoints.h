// The native entry points the host calls: the expansion-file mount, the
// banner height, the share callback and the two key strings. Registered
// under their names with the platform's entry-point table, which the JNI
// exports of the Java classes AndroidJNI and AsyncExtractor and the
// simulator's `host METHOD ARG` call.
#pragma once

#include <string>

// Banner height reported by the host plus one, and whether a report came.
extern float ScalePixels;
extern bool IsScaleWithAnimation;

// Mounts the expansion folder `path` + "/ZUV": only an absolute path whose
// folder exists replaces the search paths and sets "isObbLoaded"; anything
// else is logged and changes nothing. Returns whether it mounted.
bool getMountFilePath(const char* path);
// Whether a mount succeeded in this process (the splash waits for it).
bool MountedInThisProcess();
// Test hook: forget the in-process mount.
void ResetMountedInThisProcess();

void ScaleMyView(const std::string& bannerHeight);
void saveShareCallback();
std::string GetAccessModifier();
std::string getKeyValue();

// Registers the entry points above by name.
void RegisterNativeEntryPoints();
