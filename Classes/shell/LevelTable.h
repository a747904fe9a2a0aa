// The level table: the one map from level index (0 to 12) to the first scene
// of that level, opened through the iris. Shared by the level screen, the
// navigation bar, the well-done popup and the simulator's `level N`.
#pragma once

constexpr int kLevelCount = 13;

// Replaces the running scene with the level's first scene through the iris.
// Any index outside 0 to 12 does nothing and returns false.
bool LevelTableRedirect(int level);

// Iris duration used for a level (0.2 s for levels 7 and 8, else 0.4 s);
// 0 for an index outside the table.
float LevelTableIrisDuration(int level);

// Name of the first scene class of a level ("" outside the table).
const char* LevelTableSceneName(int level);

// The simulator's development shortcut `level N`: RunningPhase = N and the
// level table opens level N; false (and nothing changes) outside 0 to 12.
bool appOpenLevel(int level);
// The same as the host entry point "level" (arg = N).
void RegisterLevelEntryPoint();
