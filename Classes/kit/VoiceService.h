// Voice lines and step sounds: one voice at a time, the delayed voice
// request every scene uses, the idle reminder's pick, and the scene's long
// or looping step sound.
//
// Rules:
// - A voice line stops the voice whose id is in TagVocal, plays once and
//   stores its id there. A voice that has started keeps playing across a
//   scene change until the next voice or a stop of all effects.
// - `Say(delay, file)` runs its wait on the newest scene (the one most
//   recently made by any createScene, from before its layer's init runs),
//   otherwise on the running scene; with no scene at all it plays at once.
//   A pending request belongs to that scene and is dropped when the scene is
//   left. A delay of 0 plays on the next frame.
// - A step sound's id is kept in TagSFX until the step ends; starting a new
//   one does not stop the old one (scenes stop it when its step ends).
// - Plain effects that do not pass through TagVocal (opening lines, praise)
//   go through KitPlayOnce (KitHelpers.h).
#pragma once

#include <string>
#include <vector>

class VoiceService {
public:
    // The voice line `file`, `delay` seconds from now (see the rules above).
    static void Say(float delay, const std::string& file);
    // The voice line `file` now.
    static void SayNow(const std::string& file);
    // One of `lines`, chosen by a uniform 32-bit random number modulo their
    // count, said now. No lines: nothing (and no random draw).
    static void SayOneOf(const std::vector<std::string>& lines);

    // The step sound: `file` played (looping or once) and its id kept in TagSFX.
    static void StartStepSound(const std::string& file, bool loop);
    // Stops the sound whose id is in TagSFX (the id stays, as before).
    static void StopStepSound();
};
