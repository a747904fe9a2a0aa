// Everything a scene of the game uses of the shell and the kit, in one
// include: the global state, design coordinates and the scene skeleton
// (`createScene` through KitCreateScene<T>() so delayed voice requests find
// their scene), the helpers, the hint and particle layers, the custom
// actions, the special sprites, the overlays, the level table, the iris and
// the host bridge.
#pragma once

#include "CCAddAnimation.h"
#include "CCImageChange.h"
#include "CCSkeletonSprite.h"
#include "CCSoundAction.h"
#include "CCZorderLocal.h"
#include "GameState.h"
#include "GoogleAnalytics.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "LevelTable.h"
#include "ParticleSetup.h"
#include "SceneKit.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "SpriteWithHue.h"
#include "TransitionRoundFade.h"
#include "WellDonePopup.h"
#include "demoClass.h"
#include "plat.h"
