// The game's addition to every scene change: the actions still queued on the
// outgoing scene node are stopped (pending voice requests of a scene that is
// left are dropped) and the incoming scene gets the vertical scale stored
// under "Scale_Ratio".
#pragma once

#include "plat.h"

// Installs the hook on the director.
void InstallSceneReplaceHook();

// The hook itself, for the director and for tests.
void SceneReplaceHook(plat::SceneChange kind, plat::Scene* running, plat::Scene* incoming);
