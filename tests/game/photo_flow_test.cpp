// The photo shoot of level 12: a camera tap writes the numbered photo (RGB,
// the design size) and opens the frame, which is saved as "Dorvil.png" (RGBA,
// see-through around the frame) and handed to the gallery only when it was
// written; the frame shows the file as it is now, also for a number drawn
// before; the done button (not while it pulses) closes the frame, the burst
// plays, touch goes off and the popup ends the game without a next button.
// The back key: nothing in the first second, closes an open frame (the bar's
// back key is off while the frame is up), else the level screen.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PhotoView.h"
#include "PngHeader.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

namespace fs = std::filesystem;

const char* const kCompliments[] = {"What an amazing pose.mp3", "Its just amazing.mp3", "Nice pose.mp3",
                                    "Looks perfect.mp3", "Charming pose.mp3"};

using pngheader::PngHeader;
using pngheader::readHeader;

// RGBA of a pixel of a PNG file (row 0 at the top).
std::vector<int> pixelAt(const std::string& path, int x, int y) {
    Image* image = new Image();
    std::vector<int> out;
    if (image->initWithImageFile(path) && x < image->getWidth() && y < image->getHeight()) {
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        out = {p[0], p[1], p[2], p[3]};
    }
    image->release();
    return out;
}

// A plain picture of the design size in one colour, written as PNG.
void writePhoto(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px(1024 * 768 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    Image* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px.data(), px.size(), 1024, 768));
    ASSERT_TRUE(image->saveToFile(path, false));
    image->release();
}

class PhotoTest : public leveltest::LevelTest<PhotoView> {
protected:
    void beforeScene() override { RunningPhase = 12; }

    void takePhoto() {
        tapNode(view->Camera_Btn);
        seconds(1.1);  // the frame has grown in
    }
    std::vector<std::string> cameraFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind("DORVIL_CAMERA_", 0) == 0) out.push_back(e.path().string());
        return out;
    }
    std::string dorvil() { return folder + "/Dorvil.png"; }
};

TEST_F(PhotoTest, APhotoIsWrittenFramedSavedAndHandedToTheGallery) {
    seconds(1.0);
    takePhoto();

    const std::vector<std::string> photos = cameraFiles();
    ASSERT_EQ(photos.size(), 1u);
    const PngHeader camera = readHeader(photos[0]);
    EXPECT_EQ(camera.width, 1024);
    EXPECT_EQ(camera.height, 768);
    EXPECT_EQ(camera.colourType, 2) << "the camera picture has no alpha";

    const PngHeader framed = readHeader(dorvil());
    EXPECT_EQ(framed.width, 1024);
    EXPECT_EQ(framed.height, 768);
    EXPECT_EQ(framed.colourType, 6) << "the framed picture keeps its alpha";
    // See-through outside the frame, the photo inside it.
    EXPECT_EQ(pixelAt(dorvil(), 2, 2).at(3), 0);
    EXPECT_EQ(pixelAt(dorvil(), 512, 384).at(3), 255);

    const auto gallery = hostCalls("SaveImageToGallery");
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_NE(gallery[0].line.find("Dorvil.png"), std::string::npos);
    EXPECT_EQ(plays("Camera Click.mp3").size(), 1u);
    int compliments = 0;
    for (const char* line : kCompliments) compliments += static_cast<int>(plays(line).size());
    EXPECT_EQ(compliments, 1);

    ASSERT_NE(view->frame(), nullptr);
    EXPECT_NE(view->doneButton(), nullptr);
    EXPECT_FALSE(view->Setting_Panel->keyListener->isEnabled()) << "the bar's back key is off while the frame is up";

    // The camera does nothing while the frame is up.
    tapNode(view->Camera_Btn);
    seconds(1.2);
    EXPECT_EQ(cameraFiles().size(), 1u);
    EXPECT_EQ(plays("Camera Click.mp3").size(), 1u);
}

TEST_F(PhotoTest, DoneClosesTheFrameThenBurstPopupAndNoMoreTouches) {
    seconds(1.0);
    takePhoto();
    Node* done = view->doneButton();
    ASSERT_NE(done, nullptr);
    const size_t tapsBefore = plays("Other button.mp3").size();
    tapNode(done);
    seconds(0.15);
    tapNode(done);  // while it pulses: ignored
    EXPECT_EQ(plays("Other button.mp3").size(), tapsBefore + 1);

    seconds(0.6);
    EXPECT_EQ(view->frame(), nullptr);
    EXPECT_TRUE(view->Setting_Panel->keyListener->isEnabled()) << "the bar's back key is on again";
    seconds(0.2);
    EXPECT_EQ(plays("PARTICLE.mp3").size(), 1u);
    EXPECT_FALSE(view->touchListener->isEnabled());

    // Touch stays off: the camera takes no more photos.
    tapNode(view->Camera_Btn);
    EXPECT_EQ(cameraFiles().size(), 1u);

    seconds(2.0);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
    EXPECT_GE(view->Popup->Next_Btn->getPosition().x, 99999) << "no level after the last";
    EXPECT_EQ(view->Popup->Level_Btn->getPosition(), Vec2(412, 400));
    EXPECT_EQ(view->Popup->Replay_Btn->getPosition(), Vec2(612, 400));
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100);
}

TEST_F(PhotoTest, BackKeyIgnoredAtFirstThenClosesTheFrameAndKeepsTheLevel) {
    back();
    seconds(1.5);
    EXPECT_EQ(runningName(), "PhotoView") << "the back key waits one second";

    takePhoto();
    ASSERT_NE(view->frame(), nullptr);
    const size_t taps = plays("Other button.mp3").size();
    back();
    seconds(1.5);
    EXPECT_EQ(plays("Other button.mp3").size(), taps) << "the back key closes the frame without the done button's tap";
    EXPECT_EQ(runningName(), "PhotoView") << "the back key only closed the frame";
    EXPECT_EQ(view->frame(), nullptr);
    EXPECT_EQ(events("scene", "name", "TransitionRoundFade").size(), 0u);
    EXPECT_EQ(plays("PARTICLE.mp3").size(), 0u) << "no closing burst";
    EXPECT_EQ(view->Popup, nullptr);
    EXPECT_TRUE(view->touchListener->isEnabled());

    // The camera works again and opens a new frame.
    takePhoto();
    EXPECT_NE(view->frame(), nullptr);
    EXPECT_EQ(plays("Camera Click.mp3").size(), 2u);
    back();
    seconds(1.0);

    // Without the frame the back key leaves for the level screen.
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(PhotoTest, AFailedSaveIsNotHandedToTheGallery) {
    // A folder where the framed picture should go: the write fails.
    fs::create_directories(dorvil());
    seconds(1.0);
    takePhoto();
    EXPECT_EQ(hostCalls("SaveImageToGallery").size(), 0u);
    EXPECT_EQ(events("missing").size(), 0u);
    EXPECT_NE(view->frame(), nullptr) << "the frame still opens";
}

TEST_F(PhotoTest, AMissingPhotoGivesAnEmptyFrameThatIsStillSaved) {
    view->OpenFrame(4242);
    seconds(1.1);
    ASSERT_NE(view->frame(), nullptr);
    EXPECT_EQ(readHeader(dorvil()).colourType, 6);
    EXPECT_EQ(pixelAt(dorvil(), 512, 384).at(3), 0) << "nothing shows through the window";
    EXPECT_EQ(hostCalls("SaveImageToGallery").size(), 1u);
    EXPECT_EQ(events("missing").size(), 0u);
}

TEST_F(PhotoTest, ANumberDrawnAgainShowsThePictureJustTaken) {
    const std::string photo = folder + "/DORVIL_CAMERA_77.png";
    writePhoto(photo, 255, 0, 0);
    view->OpenFrame(77);
    seconds(1.1);
    std::vector<int> first = pixelAt(dorvil(), 512, 384);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_GT(first[0], 200);
    EXPECT_LT(first[2], 50);

    seconds(0.5);
    back();
    seconds(1.0);
    ASSERT_EQ(view->frame(), nullptr);
    writePhoto(photo, 0, 0, 255);
    view->OpenFrame(77);
    seconds(1.1);
    std::vector<int> second = pixelAt(dorvil(), 512, 384);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_LT(second[0], 50);
    EXPECT_GT(second[2], 200);
}

}  // namespace
