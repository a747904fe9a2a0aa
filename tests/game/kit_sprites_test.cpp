// The bone-following sprite and the hue-shifting sprite.
#include <array>
#include <cmath>

#include "CCSkeletonSprite.h"
#include "ShellFixture.h"
#include "SpriteWithHue.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Checks a sprite that follows a skeleton's bone and a sprite that turns its hue with a colour
// matrix in a shader. The skeleton hangs in a shown scene, so running frames lets an attached
// sprite take over the bone's place, scale and rotation. The hue checks climb from the bare matrix
// functions to the uniforms handed to the shared program, and end with pixels read back from a
// drawing. Colours are row vectors throughout, so row 0 of a matrix is what pure red turns into.
class SpritesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = Scene::create();
        show(scene);
        auto files = shelltest::writeSkeleton(folder);
        skeleton = SkeletonAnimation::createWithJsonFile(files.first, files.second);
        scene->addChild(skeleton);
        // Runs a frame with the skeleton in the scene before a test attaches anything to it.
        frames(1);
    }
    Scene* scene = nullptr;
    SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SpritesTest, BoneSpriteTakesTheBoneScaleWithTheAxesCrossed) {
    CCSkeletonSprite* s = CCSkeletonSprite::create("Level.png", skeleton);
    ASSERT_NE(s, nullptr);
    // create() already makes the sprite a child of the skeleton; the caller adds it nowhere.
    EXPECT_EQ(s->getParent(), skeleton);
    s->AttachBone("Tummy", 0, 0);
    frames(2);
    Bone* bone = skeleton->findBone("Tummy");
    ASSERT_NE(bone, nullptr);
    EXPECT_NEAR(bone->getWorldScaleX(), 1.2f, 1e-4);
    // The bone's Y scale drives the sprite's X scale and the other way round. The bone's scales
    // differ, 1.2 and 0.8, so a straight copy would fail here.
    EXPECT_NEAR(s->getScaleX(), bone->getWorldScaleY(), 1e-4);  // 0.8
    EXPECT_NEAR(s->getScaleY(), bone->getWorldScaleX(), 1e-4);  // 1.2
    EXPECT_NEAR(s->getScaleX(), 0.8f, 1e-4);
    EXPECT_NEAR(s->getRotation(), -30.0f, 1e-3);
    EXPECT_NEAR(s->getPositionX(), bone->getWorldX(), 1e-3);
    EXPECT_NEAR(s->getPositionY(), bone->getWorldY(), 1e-3);
}

TEST_F(SpritesTest, BoneSpriteOffsetsAndFollowSwitches) {
    CCSkeletonSprite* s = CCSkeletonSprite::create("Level.png", skeleton);
    s->setRotation(12);
    // In order: position offset (5, -5), rotation offset 10, then the scale offsets 0.1 and 0.2.
    s->AttachBone("Tummy", 5, -5, 10, 0.1f, 0.2f);
    s->CanUpdateRotation(false);
    frames(2);
    Bone* bone = skeleton->findBone("Tummy");
    // The scale offsets cross over with the axes: X becomes 0.8 + 0.2 = 1.0 and Y becomes 1.2 +
    // 0.1 = 1.3.
    EXPECT_NEAR(s->getScaleX(), bone->getWorldScaleY() + 0.2f, 1e-4);
    EXPECT_NEAR(s->getScaleY(), bone->getWorldScaleX() + 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(s->getRotation(), 12);  // rotation not followed
    EXPECT_NEAR(s->getPositionX(), bone->getWorldX() + 5, 1e-3);
    EXPECT_NEAR(s->getPositionY(), bone->getWorldY() - 5, 1e-3);
    s->CanUpdateRotation(true);
    frames(1);
    // Once followed again, the rotation is the offset plus the bone's, 10 - 30 = -20; the 12 set
    // by hand is overwritten.
    EXPECT_NEAR(s->getRotation(), 10 - 30.0f, 1e-3);
}

TEST_F(SpritesTest, UnknownBoneIsReportedAndTheSpriteStaysPut) {
    CCSkeletonSprite* s = CCSkeletonSprite::create("Level.png", skeleton);
    s->AttachBone("NoSuchBone", 40, 40);
    frames(2);
    EXPECT_EQ(s->GetBone(), nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(0, 0));
    // The offset of 40 is not kept either when the bone is not found.
    EXPECT_FLOAT_EQ(s->GetOffsetX(), 0);
    bool logged = false;
    for (const auto& e : events("log"))
        if (e["text"].find("Argument must be non-NULL, Can not find Bone") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(SpritesTest, BoneSpriteOfAMissingPictureIsNotMade) {
    // Counted first to show that a failed create() leaves no half-made child on the skeleton.
    const size_t before = skeleton->getChildrenCount();
    EXPECT_EQ(CCSkeletonSprite::create("Not here.png", skeleton), nullptr);
    EXPECT_EQ(CCSkeletonSprite::create("", skeleton), nullptr);
    EXPECT_EQ(skeleton->getChildrenCount(), before);
}

// (r, g, b) as a row vector times the matrix.
std::array<float, 3> apply(const float m[3][3], float r, float g, float b) {
    // Each output channel sums one column: for (1, 0, 0) the result is m[0][0], m[0][1], m[0][2].
    return {r * m[0][0] + g * m[1][0] + b * m[2][0], r * m[0][1] + g * m[1][1] + b * m[2][1],
            r * m[0][2] + g * m[1][2] + b * m[2][2]};
}

void expectColour(const std::array<float, 3>& c, float r, float g, float b) {
    EXPECT_NEAR(c[0], r, 1e-4);
    EXPECT_NEAR(c[1], g, 1e-4);
    EXPECT_NEAR(c[2], b, 1e-4);
}

TEST(HueMatrix, RotatesAroundTheGreyAxis) {
    float m[3][3];
    hueMatrix(m, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(m[y][x], x == y ? 1.0f : 0.0f, 1e-5);

    // 2.0943951 is a third of a turn in radians, which moves each channel onto the next.
    hueMatrix(m, 2.0943951f);
    expectColour(apply(m, 1, 0, 0), 0, 1, 0);  // red to green
    expectColour(apply(m, 0, 1, 0), 0, 0, 1);  // green to blue

    // Half a turn mirrors a colour through the grey axis: twice its grey part minus itself, so red
    // gives (2/3, 2/3, 2/3) - (1, 0, 0) = (-1/3, 2/3, 2/3). The matrix itself does not clamp the
    // negative value.
    hueMatrix(m, 3.1415927f);
    expectColour(apply(m, 1, 0, 0), -1.0f / 3, 2.0f / 3, 2.0f / 3);

    // Greys lie on the axis of rotation, so no angle may change them or their brightness.
    for (float h : {0.3f, 1.0f, 2.5f, 4.0f, 6.0f}) {
        hueMatrix(m, h);
        expectColour(apply(m, 1, 1, 1), 1, 1, 1);
        expectColour(apply(m, 0.5f, 0.5f, 0.5f), 0.5f, 0.5f, 0.5f);
    }
}

TEST(HueMatrix, MultiplicationMayWriteIntoAnOperand) {
    float a[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    float b[3][3] = {{1, 0, 0}, {3, 1, 0}, {0, 0, 2}};
    // Worked out before the call, because the call overwrites b.
    float expected[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) expected[y][x] = b[y][0] * a[0][x] + b[y][1] * a[1][x] + b[y][2] * a[2][x];
    matrixMult(a, b, b);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_FLOAT_EQ(b[y][x], expected[y][x]);
    premultiplyAlpha(b, 0.5f);
    EXPECT_FLOAT_EQ(b[2][2], expected[2][2] * 0.5f);
}

TEST_F(SpritesTest, HueSpritesShareTheProgramAndKeepTheirOwnMatrix) {
    SpriteWithHue* a = SpriteWithHue::create("Level.png");
    SpriteWithHue* b = SpriteWithHue::create("Level.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    scene->addChild(a);
    scene->addChild(b);
    ASSERT_NE(a->getGLProgramState(), nullptr);
    // Each sprite has its own state, which carries its uniforms, while the compiled program is one
    // cached object. Sharing the state would make the last hue set win for both sprites.
    EXPECT_NE(a->getGLProgramState(), b->getGLProgramState());
    EXPECT_EQ(a->getGLProgramState()->getGLProgram(), b->getGLProgramState()->getGLProgram());
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("hue_program"), a->getGLProgramState()->getGLProgram());

    a->setHue(2.0943951f);
    b->setHue(0);
    // Read after b was set to 0, so this also shows that setting b leaves a's matrix alone.
    expectColour(apply(a->getColorMatrix(), 1, 0, 0), 0, 1, 0);
    expectColour(apply(b->getColorMatrix(), 1, 0, 0), 1, 0, 0);

    // The uniforms handed to the program at draw time are this sprite's own.
    GLProgram* program = a->getGLProgramState()->getGLProgram();
    // apply() writes this state's uniforms into the shared program. The checks on a must come
    // before b's apply(), which replaces the same values.
    a->getGLProgramState()->apply();
    const std::vector<float>& hue = program->uniformValues("u_hue");
    ASSERT_EQ(hue.size(), 9u);
    EXPECT_NEAR(hue[1], 1.0f, 1e-4);  // row 0 = red's image = green
    b->getGLProgramState()->apply();
    // Entry 0 is 1 in b's identity matrix but 0 in a's, so a's values cannot be left over here.
    EXPECT_NEAR(program->uniformValues("u_hue")[0], 1.0f, 1e-4);
}

TEST_F(SpritesTest, OpacityFoldsIntoTheMatrixAndTheAlpha) {
    SpriteWithHue* s = SpriteWithHue::create("Level.png");
    scene->addChild(s);
    s->setOpacity(128);
    EXPECT_NEAR(s->getAlpha(), 128 / 255.0f, 1e-5);
    // White is unmoved by any hue, so what comes out of the matrix is the opacity alone, 128 / 255
    // or about 0.502.
    expectColour(apply(s->getColorMatrix(), 1, 1, 1), 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
    s->getGLProgramState()->apply();
    const auto& alpha = s->getGLProgramState()->getGLProgram()->uniformValues("u_alpha");
    ASSERT_EQ(alpha.size(), 1u);
    EXPECT_NEAR(alpha[0], 128 / 255.0f, 1e-5);
    s->setHue(1.0f);  // keeps the alpha
    expectColour(apply(s->getColorMatrix(), 1, 1, 1), 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
}

TEST_F(SpritesTest, HueSpriteOfAMissingPictureIsNull) {
    EXPECT_EQ(SpriteWithHue::create("No such dress.png"), nullptr);
}

}  // namespace

namespace {

// Draws `sprites` (already given their hue and opacity) side by side into a
// transparent target and returns the RGBA of each one's centre.
std::vector<std::array<int, 4>> drawCentres(const std::vector<SpriteWithHue*>& sprites) {
    // One 16 x 16 cell for each sprite, in a single row.
    const int w = 16 * static_cast<int>(sprites.size()), h = 16;
    RenderTexture* target = RenderTexture::create(w, h);
    Node* holder = Node::create();
    for (size_t i = 0; i < sprites.size(); ++i) {
        // Puts sprite i in the middle of its cell: x is 8, 24, 40 and so on.
        sprites[i]->setPosition(Vec2(8.0f + 16.0f * i, 8));
        holder->addChild(sprites[i]);
    }
    target->beginWithClear(0, 0, 0, 0);
    target->visitInto(holder);
    target->end();
    Image* image = target->newImage(true);
    std::vector<std::array<int, 4>> out;
    for (size_t i = 0; i < sprites.size(); ++i) {
        // Four bytes a pixel, row 8, column 8 + 16 * i. With six sprites w is 96, so sprite 1
        // starts at byte (768 + 24) * 4 = 3168.
        const unsigned char* p = image->getData() + (8 * w + 8 + 16 * i) * 4;
        out.push_back({p[0], p[1], p[2], p[3]});
    }
    // newImage() hands its reference to the caller. The pixels have been copied into out by now,
    // so the image can go.
    image->release();
    return out;
}

}  // namespace

TEST_F(SpritesTest, HueSpritesDrawTheirColoursRotatedWithTheirOpacity) {
    // A 16 x 16 picture of one colour per case, drawn through the hue program.
    struct Case {
        unsigned char r, g, b;
        float hue;
        uint8_t opacity;
        std::array<int, 4> drawn;
    };
    // Expected bytes are the matrix result times 255: 2/3 gives 170, a negative channel ends at 0,
    // and opacity 128 turns white into 128 on all four channels.
    const Case cases[] = {
        {255, 0, 0, 0.0f, 255, {255, 0, 0, 255}},          // unchanged at 0
        {255, 0, 0, 2.0943951f, 255, {0, 255, 0, 255}},    // red to green
        {0, 255, 0, 2.0943951f, 255, {0, 0, 255, 255}},    // green to blue
        {255, 0, 0, 3.1415927f, 255, {0, 170, 170, 255}},  // (-1/3, 2/3, 2/3), clamped
        {128, 128, 128, 2.5f, 255, {128, 128, 128, 255}},  // grey stays grey
        {255, 255, 255, 1.0f, 128, {128, 128, 128, 128}},  // opacity on every channel and alpha
    };
    std::vector<SpriteWithHue*> sprites;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<unsigned char> px(16 * 16 * 4);
        for (size_t p = 0; p < px.size(); p += 4) {
            px[p] = c.r;
            px[p + 1] = c.g;
            px[p + 2] = c.b;
            px[p + 3] = 255;
        }
        Image* image = new Image();
        ASSERT_TRUE(image->initWithRawData(px.data(), px.size(), 16, 16));
        // The index gives each case its own file, so a texture cached by path cannot stand in for
        // another case's picture.
        const std::string file = folder + "/hue_case_" + std::to_string(i) + ".png";
        ASSERT_TRUE(image->saveToFile(file, false));
        image->release();
        SpriteWithHue* s = SpriteWithHue::create(file);
        ASSERT_NE(s, nullptr);
        s->setHue(c.hue);
        s->setOpacity(c.opacity);
        sprites.push_back(s);
    }
    // All in one frame: each keeps its own colours.
    const auto drawn = drawCentres(sprites);
    frames(1);  // the target and the sprites go with the frame's pool
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Allows 2 steps of 255 for rounding in the shader and in the 8-bit target.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(drawn[i][k], cases[i].drawn[k], 2) << "channel " << k;
    }
}
