// Shared set-up of the shell and kit tests: a fresh writable folder and store,
// the generated asset pack on the search path, the director with a 1024 x 768
// exact-fit view and the game's replacement hook, the trace captured in
// memory, and helpers to step the virtual clock and read the trace back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameState.h"
#include "TraceText.h"
#include "SceneReplaceHook.h"
#include "plat.h"

namespace shelltest {

inline std::string tempFolder(const char* stem) {
    static int counter = 0;
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              (std::string(stem) + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

inline std::string assetFolder() {
    const char* a = std::getenv("MW_ASSETS");
    return a ? std::string(a) + "/ZUV" : std::string();
}

using tracetext::field;
using tracetext::timeOf;

struct Event {
    std::string line;
    double t() const { return timeOf(line); }
    std::string operator[](const std::string& key) const { return field(line, key); }
};

// A small skeleton of the mother's shape written into `dir`: bones "root"
// and "Tummy" (x 50, y 60, rotation 30, scale 1.2 x 0.8), the optional slots
// the kit hides, and the animations "Pose2" (1.4 s), "Swim" (1 s), "Idle"
// (2 s). Returns {json, atlas} as absolute paths.
inline std::pair<std::string, std::string> writeSkeleton(const std::string& dir, const std::string& stem = "Mother") {
    const std::string json = dir + "/" + stem + ".json";
    const std::string atlas = dir + "/" + stem + ".atlas";
    std::string slots;
    for (const char* name : {"body", "Drop_Mom_1", "Drop_Mom_2", "Drop_Mom_3", "Drop_Mom_4", "Baby_Images/Drop_1",
                             "Baby_Images/Drop_2", "Baby_Images/Drop_3", "Baby_Images/Heart", "Glass_1", "Glass_2",
                             "Juice_Orange", "Straw_Long", "on tummy img 1", "uppart", "back-part", "cap", "Eyeball"}) {
        if (!slots.empty()) slots += ",";
        slots += std::string("{\"name\":\"") + name + "\",\"bone\":\"root\"}";
    }
    const std::string text =
        "{\"skeleton\":{\"spine\":\"3.8.99\"},"
        "\"bones\":[{\"name\":\"root\"},{\"name\":\"Tummy\",\"parent\":\"root\",\"x\":50,\"y\":60,"
        "\"rotation\":30,\"scaleX\":1.2,\"scaleY\":0.8}],"
        "\"slots\":[" + slots + "],"
        "\"animations\":{"
        "\"Pose2\":{\"bones\":{\"Tummy\":{\"rotate\":[{\"time\":0,\"angle\":0},{\"time\":1.4,\"angle\":0}]}}},"
        "\"Swim\":{\"bones\":{\"Tummy\":{\"rotate\":[{\"time\":0,\"angle\":0},{\"time\":1,\"angle\":0}]}}},"
        "\"Idle\":{\"bones\":{\"Tummy\":{\"rotate\":[{\"time\":0,\"angle\":0},{\"time\":2,\"angle\":0}]}}}"
        "}}";
    const std::string atlasText =
        stem + ".png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "dot\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
    plat::FileUtils::getInstance()->writeStringToFile(text, json);
    plat::FileUtils::getInstance()->writeStringToFile(atlasText, atlas);
    return {json, atlas};
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setLogEcho(false);
        folder = tempFolder("mw_shell");
        auto* files = plat::FileUtils::getInstance();
        files->setWritablePath(folder + "/");
        plat::UserDefault::setFilePath(folder);
        if (!assetFolder().empty()) files->setSearchPaths({assetFolder()});
        auto* director = plat::Director::getInstance();
        director->reset();
        if (!director->getOpenGLView()) {
            plat::GLView* view = plat::GLView::create("shell test");
            view->setFrameSize(1024, 768);
            director->setOpenGLView(view);
        }
        director->getOpenGLView()->setDesignResolutionSize(1024, 768, plat::ResolutionPolicy::EXACT_FIT);
        InstallSceneReplaceHook();
        plat::UserDefault::getInstance()->setFloatForKey("Scale_Ratio", 1.0f);
        isIphone5 = true;
        I5_Width = 120;
        RunningPhase = 0;
        TagVocal = 0;
        music = 1;
        effects = 1;
        TummyPopup = false;
        director->getEventDispatcher()->setEnabled(true);
        plat::Trace::get().setCapture(true);
        plat::Trace::get().clearCaptured();
    }

    void TearDown() override {
        plat::SimpleAudioEngine::getInstance()->stopAllEffects();
        plat::Trace::get().clearCaptured();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Makes `scene` the running scene (through the hook) and lets it enter.
    void show(plat::Scene* scene) {
        auto* director = plat::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frames(1);
    }

    // A new scene of `View` made the running one (through the hook); its
    // layer, or null when the scene holds no such layer.
    template <class View>
    View* showScene() {
        plat::Scene* scene = View::createScene();
        View* view = scene->getChildren().empty() ? nullptr : dynamic_cast<View*>(scene->getChildren()[0]);
        show(scene);
        return view;
    }
    // `View`'s scene shown with only the empty test folder on the search
    // path: every file it asks for is missing, and reported so.
    template <class View>
    View* showWithoutFiles() {
        plat::FileUtils::getInstance()->setSearchPaths({folder});
        View* view = showScene<View>();
        EXPECT_FALSE(events("missing").empty()) << "the missing files are reported";
        return view;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) plat::Director::getInstance()->mainLoop();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    double now() const { return plat::Director::getInstance()->getElapsedTime(); }

    // Captured events of a kind, optionally with a field equal to a value.
    std::vector<Event> events(const std::string& ev, const std::string& key = "", const std::string& value = "") {
        std::vector<Event> out;
        for (const std::string& line : plat::Trace::get().captured()) {
            if (field(line, "ev") != ev) continue;
            if (!key.empty() && field(line, key) != value) continue;
            out.push_back({line});
        }
        return out;
    }
    std::vector<Event> plays(const std::string& file) { return events("sound", "file", file); }
    size_t count(const std::string& file) { return plays(file).size(); }
    // Plays of any of `files`, in the order they played, and their number.
    std::vector<Event> playsOf(const std::vector<std::string>& files) {
        std::vector<Event> out;
        for (Event& e : events("sound", "op", "play"))
            if (std::find(files.begin(), files.end(), e["file"]) != files.end()) out.push_back(std::move(e));
        return out;
    }
    size_t countOf(const std::vector<std::string>& files) { return playsOf(files).size(); }
    std::vector<Event> hostCalls(const std::string& method) { return events("host", "method", method); }

    // A tap at a window point (origin lower left), down then up a frame later.
    void tap(float x, float y) {
        plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
        view->queueTouchBegin(0, x, 768 - y);
        frames(1);
        view->queueTouchEnd(0, x, 768 - y);
        frames(1);
    }
    // One finger (id 0 unless given) at a point of `layer`'s own space, one
    // frame each: the layer's transform (squeeze, mirror) makes it a window touch.
    void touchAt(plat::Node* layer, const plat::Vec2& p, plat::EventTouch::EventCode code, int finger = 0) {
        const plat::Vec2 w = layer->convertToWorldSpace(p);
        plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
        switch (code) {
            case plat::EventTouch::EventCode::BEGAN: view->queueTouchBegin(finger, w.x, 768 - w.y); break;
            case plat::EventTouch::EventCode::MOVED: view->queueTouchMove(finger, w.x, 768 - w.y); break;
            case plat::EventTouch::EventCode::ENDED: view->queueTouchEnd(finger, w.x, 768 - w.y); break;
            case plat::EventTouch::EventCode::CANCELLED: view->queueTouchCancel(finger, w.x, 768 - w.y); break;
        }
        frames(1);
    }
    // A tap on a node's centre, wherever its parents put it on the window.
    void tapNode(plat::Node* node) {
        touchAt(node->getParent(), node->getPosition(), plat::EventTouch::EventCode::BEGAN);
        touchAt(node->getParent(), node->getPosition(), plat::EventTouch::EventCode::ENDED);
    }
    void back() {
        plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
        view->queueKeyPressed(plat::EventKeyboard::KeyCode::KEY_BACK);
        view->queueKeyReleased(plat::EventKeyboard::KeyCode::KEY_BACK);
        frames(1);
    }

    // Class name of the running scene's first child.
    std::string runningName() {
        plat::Scene* s = plat::Director::getInstance()->getRunningScene();
        if (!s) return "";
        if (s->getChildren().empty()) return s->getDescription();
        return s->getChildren()[0]->getDescription();
    }

    std::string folder;
};

}  // namespace shelltest
