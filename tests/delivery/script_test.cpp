// Level 10 from its opening to the well-done popup and level 11, and level 12
// from a photo to its popup, played by the maplewhisk binary: the length of
// every hand-over (the 0.5 s fade into the hospital, the 0.5 s iris into the
// changing table, the 1.0 s iris into the feeding, the 0.4 s iris into level
// 11), the end of the feeding (the cry stopped by its own id, the phase burst
// 4.1 s and the popup 5 s after the baby reached its mother), and the two
// pictures of the photo shoot (the camera picture without alpha, the framed
// one with it, both at the design size, the framed one copied to the gallery,
// and one compliment of five a second after the camera tap).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PngHeader.h"
#include "SimRun.h"
#include "TraceText.h"

namespace {

namespace fs = std::filesystem;
using tracetext::field;
using tracetext::timeOf;

// The time of the first line after `from` that holds every fragment.
double firstAfter(const std::vector<std::string>& trace, double from, const std::vector<std::string>& fragments) {
    for (const auto& line : trace) {
        if (timeOf(line) < from) continue;
        bool all = true;
        for (const auto& f : fragments) all = all && line.find(f) != std::string::npos;
        if (all) return timeOf(line);
    }
    return -1;
}

// Start and end of the transition that leads into `scene`.
std::pair<double, double> handOverInto(const std::vector<std::string>& trace, const std::string& scene) {
    double start = -1;
    for (const auto& line : trace) {
        if (field(line, "ev") != "scene") continue;
        const std::string name = field(line, "name");
        if (name.rfind("Transition", 0) == 0) start = timeOf(line);
        else if (name == scene) return {start, timeOf(line)};
    }
    return {-1, -1};
}

using pngheader::PngHeader;
using pngheader::readHeader;

TEST(DeliveryScript, LevelTenHandsOverAtItsPaceAndEndsInLevelEleven) {
    if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
    const simrun::Result r = simrun::runFile(simrun::levelScript("level10_full.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string>& trace = r.trace;

    const struct {
        const char* scene;
        double seconds;
    } handOvers[] = {
        {"Opration_Veiw_Second_Part", 0.5}, {"OperationView4", 0.5}, {"OperationView5", 1.0}, {"BabyShower", 0.4}};
    for (const auto& h : handOvers) {
        const auto [start, end] = handOverInto(trace, h.scene);
        ASSERT_GE(start, 0) << h.scene;
        EXPECT_NEAR(end - start, h.seconds, 0.05) << h.scene;
    }

    // The cry loops until the baby reaches its mother, and that stop is its own.
    std::string cryId;
    double fed = -1;
    for (const auto& line : trace) {
        if (line.find("\"file\":\"Baby_Hospital_cry.mp3\"") != std::string::npos &&
            timeOf(line) > handOverInto(trace, "OperationView5").second) {
            EXPECT_EQ(field(line, "loop"), "true");
            cryId = field(line, "id");
        }
        if (!cryId.empty() && fed < 0 && field(line, "op") == "stop" && field(line, "id") == cryId) fed = timeOf(line);
    }
    ASSERT_GE(fed, 0) << "the cry was stopped by its id";
    EXPECT_NEAR(firstAfter(trace, fed, {"\"file\":\"PARTICLE 1.mp3\""}) - fed, 0.1, 0.05) << "the tool burst";
    EXPECT_NEAR(firstAfter(trace, fed, {"\"file\":\"PARTICLE.mp3\""}) - fed, 4.1, 0.05) << "the phase burst";
    EXPECT_NEAR(firstAfter(trace, fed, {"Maplewhisk : WellDonePopup"}) - fed, 5.0, 0.05) << "the popup";
}

TEST(DeliveryScript, ThePhotoShootWritesBothPicturesAndHandsTheFramedOneOver) {
    if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
    const fs::path data = fs::temp_directory_path() / ("mw_photo_" + std::to_string(getpid()));
    fs::remove_all(data);
    simrun::Options o;
    o.data = data.string();
    const simrun::Result r = simrun::runFile(simrun::levelScript("level12_photo.txt"), o);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::vector<fs::path> photos;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("DORVIL_CAMERA_", 0) == 0) photos.push_back(e.path());
    ASSERT_EQ(photos.size(), 1u);
    const PngHeader camera = readHeader(photos[0]);
    EXPECT_EQ(camera.width, 1024);
    EXPECT_EQ(camera.height, 768);
    EXPECT_EQ(camera.colourType, 2);
    const PngHeader framed = readHeader(data / "Dorvil.png");
    EXPECT_EQ(framed.width, 1024);
    EXPECT_EQ(framed.height, 768);
    EXPECT_EQ(framed.colourType, 6);
    EXPECT_EQ(fs::file_size(data / "gallery" / "Dorvil.png"), fs::file_size(data / "Dorvil.png"));

    // The framed picture is written before it is handed over.
    const double written = firstAfter(r.trace, 0, {"\"ev\":\"file\"", "\"name\":\"Dorvil.png\""});
    const double handed = firstAfter(r.trace, 0, {"SaveImageToGallery"});
    ASSERT_GE(written, 0);
    EXPECT_GE(handed, written);

    // One compliment, drawn from five, 1 s after the camera tap.
    const double tapped = firstAfter(r.trace, 0, {"\"file\":\"Camera Click.mp3\""});
    int compliments = 0;
    for (const char* line : {"What an amazing pose.mp3", "Its just amazing.mp3", "Nice pose.mp3", "Looks perfect.mp3",
                             "Charming pose.mp3"}) {
        const double at = firstAfter(r.trace, 0, {std::string("\"file\":\"") + line + "\""});
        if (at < 0) continue;
        ++compliments;
        EXPECT_NEAR(at - tapped, 1.0, 0.05) << line;
    }
    EXPECT_EQ(compliments, 1);
    std::error_code ec;
    fs::remove_all(data, ec);
}

}  // namespace
