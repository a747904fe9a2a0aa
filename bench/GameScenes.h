// The frame benchmark's real scenes: the game's own scenes drawn as the
// window draws them (the director's whole scene into a 1024 x 768 frame), at
// the busiest moment of each built level. Each is opened through the level
// table and played up to that moment on the virtual clock; then it plays on
// for a second and only the drawing of each frame is timed. Needs the
// generated asset pack (MW_ASSETS, default the build's). `MW_SCENE_SHOT=DIR`
// saves each moment's last frame as DIR/<name>.png.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameState.h"
#include "LevelTable.h"
#include "OperationView4.h"
#include "OperationView5.h"
#include "Opration_Veiw_Second_Part.h"
#include "SceneReplaceHook.h"
#include "plat.h"

namespace gamescenes {

using namespace plat;

// Frames drawn from each moment on (one second of play).
constexpr int kFrames = 60;

// The game on the virtual clock, with a finger to drive it.
struct Game {
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop();
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    static GLView* view() { return Director::getInstance()->getOpenGLView(); }
    // Window points, origin lower left, as the level scripts write them.
    static void down(float x, float y) { view()->queueTouchBegin(0, x, 768 - y), frames(1); }
    static void move(float x, float y) { view()->queueTouchMove(0, x, 768 - y), frames(1); }
    static void up(float x, float y) { view()->queueTouchEnd(0, x, 768 - y), frames(1); }
    static void tap(float x, float y) { down(x, y), up(x, y); }
    // A move every frame along the line for `s` seconds (the finger stays
    // down at the end).
    static void moveAlong(float x0, float y0, float x1, float y1, double s) {
        int n = static_cast<int>(s * 60 + 0.5);
        for (int i = 1; i <= n; ++i) move(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
    }
    // Down, then along the line.
    static void dragTo(float x0, float y0, float x1, float y1, double s) {
        down(x0, y0);
        moveAlong(x0, y0, x1, y1, s);
    }
    // Down, along the line, and up at its end.
    static void drop(float x0, float y0, float x1, float y1, double s) {
        dragTo(x0, y0, x1, y1, s);
        up(x1, y1);
    }

    // A fresh game: the pack on the search path, a temporary writable folder,
    // the 1024 x 768 exact-fit view and the replacement hook, then level
    // `level` opened through the level table (and its iris finished).
    static void open(int level) {
        setLogEcho(false);
        static std::string folder;
        if (folder.empty()) {
            char tmpl[] = "/tmp/mw_scene_bench_XXXXXX";
            folder = mkdtemp(tmpl);
        }
        auto* files = FileUtils::getInstance();
        files->setWritablePath(folder + "/");
        UserDefault::setFilePath(folder);
        const char* assets = std::getenv("MW_ASSETS");
        files->setSearchPaths({std::string(assets ? assets : MW_DEFAULT_ASSETS) + "/ZUV"});
        auto* director = Director::getInstance();
        director->reset();
        if (!director->getOpenGLView()) {
            GLView* v = GLView::create("scene bench");
            v->setFrameSize(1024, 768);
            director->setOpenGLView(v);
        }
        director->getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
        InstallSceneReplaceHook();
        UserDefault::getInstance()->setFloatForKey("Scale_Ratio", 1.0f);
        isIphone5 = true;
        I5_Width = 120;
        RunningPhase = level;
        director->runWithScene(Scene::create());
        frames(1);
        LevelTableRedirect(level);
        seconds(1.0);
    }
};

struct Moment {
    const char* name;
    int level;
    std::function<void()> reach;  // plays the level up to its busiest moment
    // A later scene of a level's chain, opened directly (through the
    // replacement hook) once the level's first scene has been opened.
    std::function<Scene*()> scene = nullptr;
};

// The busiest moment of each built level.
const std::vector<Moment>& moments() {
    static const std::vector<Moment> list = {
        {"Level0_CheckupCapBurstWhileThermometerHeld", 0,
         [] {
             Game::seconds(3.0);
             // The cap onto the head: its burst plays, the thermometer is ready.
             Game::drop(322.4f, 162, 710.4f, 613, 1.0);
             Game::seconds(1.3);
             // The thermometer held over the mother, a burst still running.
             Game::dragTo(177.6f, 155, 500, 400, 0.5);
         }},
        {"Level1_ExerciseChosenAndPraised", 1,
         [] {
             Game::seconds(2.0);
             // The second exercise: its skeleton shown, its button wobbling.
             Game::tap(62.4f, 470);
             Game::seconds(0.3);
         }},
        {"Level3_RoomPanelSlidingToTheBeds", 3,
         [] {
             Game::seconds(3.0);
             // The beds: the panel slides out to its variants.
             Game::tap(966.4f, 576);
             Game::seconds(0.3);
         }},
        {"Level4_IroningAStroke", 4,
         [] {
             Game::seconds(6.0);
             // The iron from its stand over the first cloth, erasing the
             // creases through the render texture.
             Game::dragTo(839.7f, 245, 715, 325, 0.5);
             Game::moveAlong(715, 325, 363, 325, 1.0);
         }},
        {"Level10_HomeRaceBellBurst", 10,
         [] {
             Game::seconds(3.0);
             // The phone onto the mother once her pains are over; 9, 1, 1, call.
             Game::drop(421.6f, 371, 702.4f, 380, 1.0);
             Game::seconds(1.0);
             for (const Vec2& key : {Vec2(580.8f, 328), Vec2(451.2f, 409), Vec2(451.2f, 409), Vec2(512.8f, 220)}) {
                 Game::tap(key.x, key.y);
                 Game::seconds(0.5);
             }
             Game::seconds(2.0);
             // The race runs: the bell onto her cheek; its burst plays as the
             // kiss ends, the four bars drain, the care hints swing.
             Game::drop(333.6f, 387, 640, 420, 0.8);
             Game::seconds(2.7);
         }},
        {"Level5_PaintingAfterTheMedicine", 5,
         [] {
             Game::seconds(5.2);
             // The pills to the mouth, a bowl to the mouth, the headphones
             // on the tummy, the book, a design: the painting popup opens.
             Game::drop(192.8f, 153, 662.4f, 440, 1.0);
             Game::seconds(2.5);
             Game::drop(284.8f, 435, 662.4f, 320, 1.0);
             Game::seconds(2.5);
             Game::drop(775.2f, 205, 605.6f, 248, 1.0);
             Game::seconds(4.6);
             Game::tap(491.2f, 165);
             Game::seconds(1.6);
             Game::tap(965.6f, 390);
             Game::seconds(1.3);
             // Two fills, a bottle, a fill: the canvas uploads as it is painted.
             Game::tap(328, 500);
             Game::seconds(0.6);
             Game::tap(968, 300);
             Game::seconds(0.6);
             Game::tap(328, 650);
             Game::seconds(0.2);
         }},
        {"Level10_HospitalTowelOnTheMother", 10,
         [] {
             Game::seconds(6.5);
             // The towel from the panel rubbed over the mother's face.
             Game::dragTo(188.8f, 450, 655, 590, 0.5);
             for (int i = 0; i < 4; ++i) Game::moveAlong(655, 590, 695, 590, 0.1), Game::moveAlong(695, 590, 655, 590, 0.1);
         },
         [] { return Opration_Veiw_Second_Part::createScene(); }},
        {"Level10_ChangingTableThePowder", 10,
         [] {
             Game::seconds(1.2);
             // The powder bottle held over the baby: puffs come.
             Game::dragTo(861.6f, 490, 630.4f, 500, 0.5);
             for (int i = 0; i < 6; ++i) Game::moveAlong(630.4f, 500, 634.4f, 500, 0.1), Game::moveAlong(634.4f, 500, 630.4f, 500, 0.1);
         },
         [] { return OperationView4::createScene(); }},
        {"Level10_FeedingTheTablets", 10,
         [] {
             Game::seconds(1.2);
             // A tablet to the mouth, then the glass held on its way.
             Game::drop(46.4f, 475, 645.6f, 455, 0.6);
             Game::seconds(0.5);
             Game::dragTo(362, 465, 645.6f, 505, 0.6);
         },
         [] { return OperationView5::createScene(); }},
        {"Level12_PhotoInItsFrame", 12,
         [] {
             Game::seconds(2.0);
             // The camera: the photo is taken and its frame grows in.
             Game::tap(969.6f, 708);
             Game::seconds(0.5);
         }},
    };
    return list;
}

void drawMoment(benchmark::State& state, const Moment& m) {
    Game::open(m.level);
    if (m.scene) {
        Director::getInstance()->replaceScene(m.scene());
        Game::frames(1);
    }
    m.reach();
    // The game plays on from the moment (its animations and bursts move as
    // they would in the window); only the drawing is timed.
    Director* director = Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        Game::frames(1);
        state.ResumeTiming();
        director->drawScene();
        benchmark::DoNotOptimize(director->getRenderer()->framePixels());
    }
    state.counters["quads"] = director->getRenderer()->drawnQuads();
    if (const char* shot = std::getenv("MW_SCENE_SHOT")) {
        std::string file = std::string(shot) + "/" + m.name + ".png";
        director->getRenderer()->saveFrame(file);
    }
}

// Registers one benchmark per moment: 60 frames, three repetitions, the
// median reported.
inline void registerGameScenes() {
    for (const Moment& m : moments())
        benchmark::RegisterBenchmark(m.name, [&m](benchmark::State& s) { drawMoment(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kFrames)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
}

}  // namespace gamescenes
