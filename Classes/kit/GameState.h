// Process-wide game state shared between the screens. Plain globals, never
// persisted, touched only on the main thread.
#pragma once

// Screen metrics. Launch sets isIphone5 = true and I5_Width = 120 on every device.
extern bool isIphone5;
extern int I5_Width;
extern int I5_Height;
extern bool isIphone;

// Sound switches of the title screen: 1 on, 0 off.
extern int music;
extern int effects;

// Index of the current level, 0 to 12.
extern int RunningPhase;

// Voice bookkeeping: the id of the voice line now playing, of the current long
// step sound, and the idle time before a reminder.
extern float IdleVocalDuration;
extern int TagVocal;
extern int TagSFX;

extern bool isMainScreen;

// Flags that the care scenes set and the shell reads: the back-key latch and
// the tummy-painting popup being open.
extern bool isShare;
extern bool TummyPopup;

// Set by the tummy-painting scene when a design is chosen, read by the
// paint-fill sprite: 1 while bucket fills run (its brush needs 2, which
// nothing sets), and the brush's rainbow palette.
extern int Selected_Section;
extern bool isMultiColorOn;
