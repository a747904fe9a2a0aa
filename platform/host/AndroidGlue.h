// What the Android host's GL renderer and activity drive, in plain C++: the
// start file's JNI exports forward to these. The first surface starts the
// game (start hook, GL view, launch); each drawn frame is one director frame;
// touches and the back key are queued on the GL view; pause and resume are
// the application's background and foreground.
#pragma once

#include <string>

namespace plat::AndroidGlue {

// The app's private folder (Context.getFilesDir): the writable folder and
// the settings store's home. Call before the first surface.
void setWritablePath(const std::string& path);

// The surface exists (again) with that size. The first call runs `startHook`
// (which creates the application delegate) and launches the game.
void surfaceCreated(int width, int height, void (*startHook)());
void surfaceChanged(int width, int height);
// One frame: Director::mainLoop.
void drawFrame();

void touchBegin(int id, float x, float y);
void touchMove(int id, float x, float y);
void touchEnd(int id, float x, float y);
void touchCancel(int id, float x, float y);
// Android key codes: KEYCODE_BACK (4) and KEYCODE_ESCAPE (111) are the back
// key; true when the key was taken.
bool keyEvent(int androidKeyCode, bool pressed);

void pause();
void resume();

// Whether the game has been started by surfaceCreated.
bool isStarted();

}  // namespace plat::AndroidGlue
