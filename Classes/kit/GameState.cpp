/*
 * Defines the shared globals with their starting values: both sounds on, 30 seconds before an idle
 * reminder.
 */
#include "GameState.h"

bool isIphone5 = false;
int I5_Width = 0;
int I5_Height = 0;
bool isIphone = false;

int music = 1;
int effects = 1;

int RunningPhase = 0;

float IdleVocalDuration = 30.0f;
int TagVocal = 0;
int TagSFX = 0;

bool isMainScreen = false;

bool isShare = false;
bool TummyPopup = false;

int Selected_Section = 0;
bool isMultiColorOn = false;
