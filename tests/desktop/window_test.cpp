// The desktop window under Xvfb: the frame shown scaled to the window, input
// taking the window's way into the GL view, focus into background and
// foreground; then the program itself with a scripted input and a screenshot.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <algorithm>

#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "desktop/DesktopWindow.h"
#include "draw/Image.h"
#include "draw/LayerColor.h"
#include "draw/Renderer.h"
#include "TraceText.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// These tests check the desktop front end at two levels. The fixture tests own an SDL window in
// this process: they queue injected events, call frame() to pump, run the director and present,
// then compare what listeners and the recording app noted down. The program tests start the binary
// named by MW_BINARY through a shell and judge it by exit code, captured output, screenshot and
// JSON-lines trace. Tests skip when there is no display, and the program tests also when there is
// no binary.
struct RecordingApp : Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() / ("mw_window_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // A skip or a failed assertion leaves SetUp early, yet gtest still calls TearDown. The
        // director pointer is still null then, which TearDown has to allow for.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        ASSERT_TRUE(window.open("window test", 512, 384)) << SDL_GetError();
        director = Director::getInstance();
        // The director is a singleton shared by the tests in this process, so it is reset before
        // it gets this test's view.
        director->reset();
        view = GLView::create("window test");
        view->setFrameSize(float(window.width()), float(window.height()));
        // EXACT_FIT scales each axis on its own. At 512 x 384 both factors are one half, so a
        // window distance of 100 pixels covers 200 design units.
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
        director->setOpenGLView(view);
        director->setDrawEveryFrame(true);
    }
    void TearDown() override {
        // This is null when SetUp stopped before reaching the director, for instance on a machine
        // with no display.
        if (director) {
            director->reset();
            director->setOpenGLView(nullptr);
        }
        // The window closes before SDL_Quit, because SDL objects have to be destroyed while their
        // subsystem is still running.
        window.close();
        SDL_Quit();
        // With an error_code the removal reports failure instead of throwing, so a leftover file
        // cannot turn into a test failure here.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Events are pumped before the main loop runs, so input injected ahead of this call is handled
    // in the same frame. Presenting comes last and shows what that loop left in the renderer.
    void frame() {
        window.pumpEvents(view, &app);
        director->mainLoop();
        window.present(*director->getRenderer());
    }

    fs::path dir;
    DesktopWindow window;
    RecordingApp app;
    Director* director = nullptr;
    GLView* view = nullptr;
};

}  // namespace

TEST_F(Window, ShowsTheFrameStretchedToTheWindow) {
    Scene* scene = Scene::create();
    // Left half red, right half blue, on the 1024 x 768 design canvas.
    LayerColor* left = LayerColor::create(Color4B(255, 0, 0, 255), 512, 768);
    LayerColor* right = LayerColor::create(Color4B(0, 0, 255, 255), 512, 768);
    right->setPosition(Vec2(512, 0));
    scene->addChild(left);
    scene->addChild(right);
    director->runWithScene(scene);
    frame();
    frame();
    std::string shot = (dir / "shot.png").string();
    // The main loop does not run again before this call, so the saved picture is the one rendered
    // by the frame above, taken from the renderer once more.
    ASSERT_TRUE(window.present(*director->getRenderer(), shot));
    Image* img = new Image();
    ASSERT_TRUE(img->initWithImageFile(shot));
    EXPECT_EQ(img->getWidth(), 512);  // the window's size, not the frame's
    EXPECT_EQ(img->getHeight(), 384);
    // Pixels are stored row by row with four bytes each, and the fourth byte is ignored. For (100,
    // 200) the offset is (200 * 512 + 100) * 4 = 410000, and the first three bytes are packed as
    // 0xRRGGBB.
    auto pixel = [&](int x, int y) {
        const unsigned char* p = img->getData() + (size_t(y) * img->getWidth() + x) * 4;
        return (int(p[0]) << 16) | (int(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(pixel(100, 200), 0xFF0000);
    EXPECT_EQ(pixel(400, 200), 0x0000FF);
    // The colours meet at design x = 512, which is window x = 256. The samples at 250 and 262 sit
    // six pixels to either side, near the top and bottom edges, so a shifted or wrongly scaled
    // picture shows up.
    EXPECT_EQ(pixel(250, 10), 0xFF0000);
    EXPECT_EQ(pixel(262, 370), 0x0000FF);
    img->release();
}

TEST_F(Window, MouseFingersKeysAndFocusReachTheGame) {
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    frame();
    std::vector<std::string> got;
    auto* touches = EventListenerTouchAllAtOnce::create();
    // This builds one callback per event kind. The label is captured by value because the
    // parameter is gone once log returns, while got is captured by reference so that all callbacks
    // append to the same list. A batch of several touches gives one entry per touch, in batch
    // order.
    auto log = [&](const char* what) {
        return [&, what](const std::vector<Touch*>& ts, Event*) {
            for (Touch* t : ts) {
                Vec2 v = t->getLocationInView();
                Vec2 d = t->getLocation();
                std::ostringstream s;
                // Streams print whole floats without a decimal point, so 200.0f comes out as
                // "200", as the expected strings have it.
                s << what << " " << t->getID() << " view " << v.x << "," << v.y << " design " << d.x << "," << d.y;
                got.push_back(s.str());
            }
        };
    };
    touches->onTouchesBegan = log("began");
    touches->onTouchesMoved = log("moved");
    touches->onTouchesEnded = log("ended");
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    auto* keys = EventListenerKeyboard::create();
    // Only releases are recorded, so a press followed by a release adds a single entry.
    keys->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        got.push_back("key " + std::to_string(int(k)));
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    // The mouse is finger 0; the window is half the design size.
    window.injectTouch(0, 0, 100, 50);
    window.injectTouch(1, 0, 110, 60);
    frame();
    window.injectTouch(2, 0, 110, 60);
    frame();
    // A second finger only counts with multi-touch on.
    view->setMultipleTouchEnabled(true);
    window.injectTouch(0, 3, 200, 100);
    window.injectTouch(0, 4, 300, 100);
    frame();
    window.injectTouch(2, 3, 200, 100);
    window.injectTouch(2, 4, 300, 100);
    frame();
    // The two press and release pairs differ only in the second argument, and both must reach the
    // listener as key code 6.
    window.injectKey(true, false);
    window.injectKey(false, false);
    window.injectKey(true, true);
    window.injectKey(false, true);
    frame();
    // Losing focus twice in a row must notify the app once. The recorded calls are therefore one
    // "background" and one "foreground", not two of the former.
    window.injectFocus(false);
    window.injectFocus(false);
    window.injectFocus(true);
    frame();
    std::vector<std::string> expected = {
        "began 0 view 100,50 design 200,668",
        "moved 0 view 110,60 design 220,648",
        "ended 0 view 110,60 design 220,648",
        "began 3 view 200,100 design 400,568",  // scripted fingers keep their ids
        "began 4 view 300,100 design 600,568",
        "ended 3 view 200,100 design 400,568",
        "ended 4 view 300,100 design 600,568",
        "key 6",
        "key 6",
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));

    // The view follows the window's size; touches keep landing on the canvas.
    got.clear();
    // The event is queued by hand and the real window is not resized, so the new frame size has to
    // come from data1 and data2. SDL copies the event into its queue, which makes a local variable
    // fine here.
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1024;
    resize.window.data2 = 384;
    SDL_PushEvent(&resize);
    frame();
    EXPECT_EQ(view->getFrameSize().width, 1024);
    EXPECT_EQ(view->getFrameSize().height, 384);
    // The frame is now 1024 x 384, so the factors differ: x stays 512 * 1 = 512, and y becomes 768
    // - 96 * 2 = 576. Using one factor for both axes would fail here.
    window.injectTouch(0, 0, 512, 96);
    window.injectTouch(2, 0, 512, 96);
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"began 0 view 512,96 design 512,576", "ended 0 view 512,96 design 512,576"}));
}

TEST(DesktopProgram, OpensTheGameInAWindowAndShowsIt) {
    const char* binary = std::getenv("MW_BINARY");
    if (!binary || !fs::exists(binary)) GTEST_SKIP() << "no program";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("mw_program_" + std::to_string(::getpid()));
    // Process ids get reused, so files left by an earlier run are removed before they could be
    // mistaken for this run's output.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // On the title screen, tap Play (688, 325 on the canvas, squeezed to
    // x = 653): the level screen comes in through the iris.
    std::ofstream(dir / "script.txt") << "wait 1\ntap 653 325\nwait 1.6\n";
    // Paths are quoted so that spaces in them survive the shell. Both output streams go to
    // out.txt, which the assertions below print when something fails.
    std::string cmd = std::string("\"") + binary + "\" --script \"" + (dir / "script.txt").string() +
                      "\" --screenshot \"" + (dir / "shot.png").string() + "\" --data \"" + (dir / "data").string() +
                      "\" --trace \"" + (dir / "trace.jsonl").string() + "\" > \"" + (dir / "out.txt").string() +
                      "\" 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    std::string output((std::istreambuf_iterator<char>(out)), {});
    ASSERT_EQ(rc, 0) << output;
    std::ifstream tr(dir / "trace.jsonl");
    std::string trace((std::istreambuf_iterator<char>(tr)), {});
    Image* img = new Image();
    ASSERT_TRUE(img->initWithImageFile((dir / "shot.png").string())) << output;
    EXPECT_EQ(img->getWidth(), 1024);
    EXPECT_EQ(img->getHeight(), 768);
    // Distinct colours and the number of pixels brighter than near-black together tell a real
    // picture from a blank or almost black one.
    std::set<uint32_t> colours;
    size_t lit = 0;
    for (size_t i = 0; i + 3 < img->getDataLen(); i += 4) {
        const unsigned char* p = img->getData() + i;
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        if (p[0] > 16 || p[1] > 16 || p[2] > 16) ++lit;
    }
    img->release();
    // This comes after the exit code and picture size checks, so a build without a game must still
    // pass those. Only the checks on content are skipped, and the directory is removed first
    // because GTEST_SKIP returns at once.
    if (trace.find("this build has no game") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "the build has no game to show";
    }
    EXPECT_GT(colours.size(), 8u) << "the window shows a blank picture";
    // At least a tenth of the picture must be lit, which means more than 78643 of the 786432
    // pixels.
    EXPECT_GT(lit, size_t(1024 * 768 / 10));
    EXPECT_NE(trace.find("desktop: sound through the sdl backend"), std::string::npos) << "no SDL2_mixer sound";
    EXPECT_NE(trace.find("\"ev\":\"music\",\"op\":\"play\",\"file\":\"main screen.mp3\""), std::string::npos);
    size_t level = trace.find("\"ev\":\"scene\",\"name\":\"LevelScreen\"");
    EXPECT_NE(level, std::string::npos) << "the tap on Play did not reach the game";
    // The trace is searched as plain text, so the order and spacing of the JSON fields matter. The
    // coordinates are those written in the script.
    EXPECT_NE(trace.find("\"ev\":\"input\",\"kind\":\"down\",\"x\":653,\"y\":325"), std::string::npos);
    fs::remove_all(dir);
}

namespace {

// Runs the program with `args` in `dir`; the exit code, output in out_<tag>.txt.
int runProgram(const fs::path& dir, const std::string& tag, const std::string& args) {
    // The shell changes into dir first, so script, data and trace names are relative to it and a
    // relative MW_BINARY would be looked up there too. Callers must have checked that MW_BINARY is
    // set. The tag is not quoted and separates the files of different runs.
    std::string cmd = std::string("cd \"") + dir.string() + "\" && \"" + std::getenv("MW_BINARY") + "\" " + args +
                      " --data data_" + tag + " --trace " + tag + ".jsonl > out_" + tag + ".txt 2>&1";
    int status = std::system(cmd.c_str());
    // WEXITSTATUS only means something after a normal exit. Any other ending gives -1, which
    // matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "f kind id" of every input event and "f play file" of every sound started.
std::vector<std::string> inputAndSounds(const fs::path& trace) {
    // Entries begin with the f field, so comparing two lists checks the timing and order of events
    // as well as their content.
    std::vector<std::string> out;
    std::istringstream in(tracetext::readAll(trace));
    for (std::string l; std::getline(in, l);) {
        tracetext::Line line{l};
        if (line["ev"] == "input")
            out.push_back(line["f"] + " " + line["kind"] + " " + line["id"]);
        else if (line["ev"] == "sound" && line["op"] == "play")
            out.push_back(line["f"] + " play " + line["file"]);
    }
    return out;
}

}  // namespace

// One script, headless and in the window: the same input in the same frames,
// and the same sounds started in the same frames after it.
TEST(DesktopProgram, PlaysAScriptInTheSameFramesAsHeadless) {
    const char* binary = std::getenv("MW_BINARY");
    if (!binary || !fs::exists(binary)) GTEST_SKIP() << "no program";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("mw_both_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Title screen: Play, a short stroke during the button's pulse, then a
    // level button, the back key and a drag.
    std::ofstream(dir / "script.txt") << "wait 1\ntap 653 325\nwait 0.3\ndown 300 300\nmove 320 310\nup 320 310\n"
                                         "wait 1.5\ntap 200 300\nwait 0.2\nback\nwait 0.3\n"
                                         "drag 100 100 300 200 0.1\nbackground\nforeground\nframes 2\n";
    ASSERT_EQ(runProgram(dir, "headless", "--headless --script script.txt"), 0)
        << tracetext::readAll(dir / "out_headless.txt");
    ASSERT_EQ(runProgram(dir, "window", "--script script.txt"), 0) << tracetext::readAll(dir / "out_window.txt");
    auto headless = inputAndSounds(dir / "headless.jsonl");
    auto window = inputAndSounds(dir / "window.jsonl");
    // Two empty lists would compare equal, so at least three started sounds are required before
    // the comparison counts for anything.
    EXPECT_GT(std::count_if(headless.begin(), headless.end(), [](auto& s) { return s.find(" play ") != s.npos; }), 2);
    EXPECT_EQ(window, headless);
    fs::remove_all(dir);
}

// Bad script input and bad options get the same answer in both modes.
TEST(DesktopProgram, RefusesWhatHeadlessRefuses) {
    const char* binary = std::getenv("MW_BINARY");
    if (!binary || !fs::exists(binary)) GTEST_SKIP() << "no program";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("mw_refuse_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each case names the exit code and a piece of the message: 1 for a script that fails on its
    // second line, 2 for an option value that is refused. The seed 4294967296 is 2^32, one more
    // than an unsigned 32-bit number can hold.
    struct Case {
        const char* script;
        const char* extra;
        int exit;
        const char* message;
    } cases[] = {
        {"wait 0.1\nhost NoSuchEntryPoint 1\n", "", 1, "s.txt:2: host: no native entry point 'NoSuchEntryPoint'"},
        {"wait 0.1\nlevel 13\n", "", 1, "s.txt:2: level: there is no level 13"},
        {"wait 0.1\njump\n", "", 1, "s.txt:2: unknown command 'jump'"},
        {"wait 0.1\n", "--seed -5", 2, "--seed needs a whole number"},
        {"wait 0.1\n", "--seed 4294967296", 2, "--seed needs a whole number"},
    };
    for (const auto& c : cases) {
        // The temporary stream truncates the old script and closes at the end of the statement, so
        // the program finds the complete new file.
        std::ofstream(dir / "s.txt") << c.script;
        for (std::string mode : {"--headless ", ""}) {
            // The tag stays the same for every run, and the shell's redirection overwrites
            // out_r.txt, so the text read next belongs to this run alone.
            int rc = runProgram(dir, "r", mode + "--script s.txt " + c.extra);
            std::string out = tracetext::readAll(dir / "out_r.txt");
            EXPECT_EQ(rc, c.exit) << mode << c.script << c.extra << "\n" << out;
            EXPECT_NE(out.find(c.message), std::string::npos) << mode << c.script << c.extra << "\n" << out;
        }
    }
    fs::remove_all(dir);
}
