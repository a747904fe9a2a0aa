/*
 * Maps a level index to a scene factory and an iris time, and opens the level from that row.
 * Indices are range-checked before the table is read, so a bad one has no effect.
 * LevelTableRedirect only changes the scene, while appOpenLevel also records the index in
 * RunningPhase.
 */
#include "LevelTable.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "BabyShower.h"
#include "DressupView.h"
#include "Exerise_View.h"
#include "Face_Maks.h"
#include "Food_Main_View.h"
#include "GameState.h"
#include "Makeup.h"
#include "Opration_view.h"
#include "Phase1_CheckupView.h"
#include "Phase2_TummyPainting.h"
#include "Phase3_IornView.h"
#include "Phase5_RoomPreparation.h"
#include "PhotoView.h"
#include "TransitionRoundFade.h"
#include "plat.h"
#include "spa_View.h"

using namespace plat;

namespace {
struct LevelEntry {
    const char* name;
    Scene* (*createScene)();
    float iris;
};

// The position in the table is the level index, whatever number the class name carries: index 4
// opens Phase3_IornView. Moving a row changes which level a button opens.
const LevelEntry kLevels[kLevelCount] = {
    {"Phase1_CheckupView", &Phase1_CheckupView::createScene, 0.4f},
    {"Exerise_View", &Exerise_View::createScene, 0.4f},
    {"Food_Main_View", &Food_Main_View::createScene, 0.4f},
    {"Phase5_RoomPreparation", &Phase5_RoomPreparation::createScene, 0.4f},
    {"Phase3_IornView", &Phase3_IornView::createScene, 0.4f},
    {"Phase2_TummyPainting", &Phase2_TummyPainting::createScene, 0.4f},
    {"spa_View", &spa_View::createScene, 0.4f},
    {"Face_Maks", &Face_Maks::createScene, 0.2f},
    {"Makeup", &Makeup::createScene, 0.2f},
    {"DressupView", &DressupView::createScene, 0.4f},
    {"Opration_view", &Opration_view::createScene, 0.4f},
    {"BabyShower", &BabyShower::createScene, 0.4f},
    {"PhotoView", &PhotoView::createScene, 0.4f},
};
}  // namespace

bool LevelTableRedirect(int level) {
    if (level < 0 || level >= kLevelCount) return false;
    const LevelEntry& entry = kLevels[level];
    // The scene is created before anything is replaced, so a null result leaves the running scene
    // in place.
    Scene* scene = entry.createScene();
    if (!scene) return false;
    Director::getInstance()->replaceScene(TransitionRoundFade::create(entry.iris, scene));
    return true;
}

float LevelTableIrisDuration(int level) {
    return (level < 0 || level >= kLevelCount) ? 0.0f : kLevels[level].iris;
}

const char* LevelTableSceneName(int level) {
    return (level < 0 || level >= kLevelCount) ? "" : kLevels[level].name;
}

bool appOpenLevel(int level) {
    if (level < 0 || level >= kLevelCount) return false;
    // Set before the redirect, so the new scene can already read it while it is being created.
    RunningPhase = level;
    return LevelTableRedirect(level);
}

void RegisterLevelEntryPoint() {
    HostEntryPoints::registerEntry("level", [](const std::string& arg) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old value has to
        // be reset first.
        errno = 0;
        // The whole argument must be a number: "7" opens level 7, while "7a" stops at the "a" and
        // is only logged.
        const long n = std::strtol(arg.c_str(), &end, 10);
        if (end == arg.c_str() || *end != '\0' || errno != 0 || !appOpenLevel(static_cast<int>(n)))
            plat::log("level: no level %s", arg.c_str());
    });
}
