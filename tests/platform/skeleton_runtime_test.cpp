// The skeleton runtime without the scene graph: atlas and json readers, the
// bone pose maths, timeline sampling and the track rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/Log.h"
#include "base/Trace.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonJson.h"

using namespace plat;

namespace {

// Without MW_SOURCE the tests must be started in the source root, since the path is then relative
// to the current directory.
std::string dataDir() {
    const char* src = std::getenv("MW_SOURCE");
    return std::string(src ? src : ".") + "/tests/data/skeleton/";
}

// A file that cannot be opened gives an empty text, which both readers refuse, so a wrong path
// shows up as a failed read in Rig.
std::string readFile(const std::string& name) {
    std::ifstream in(dataDir() + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The rig of tests/data/skeleton: five bones, three slots, two skins.
struct Rig {
    // Members are destroyed in reverse order, and each uses objects of those above it: the state
    // plays animations of the data, the skeleton is built on the data, and attachments in the data
    // point to regions of the atlas. Keep this order, so that nothing outlives what it points to.
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    AnimationState state;

    // A fatal assertion does not compile in a constructor, so a failed read is only recorded and
    // the rig stays half built, with a null skeleton. Tests can check rig.data or rig.skeleton
    // before they go on.
    explicit Rig(const std::string& json = "rig.json", float scale = 1) {
        std::string err;
        atlas.reset(Atlas::createFromString(readFile("rig.atlas"), "", &err, false));
        EXPECT_TRUE(atlas) << err;
        SkeletonJson reader(atlas.get());
        // The scale is applied while reading, so it has to be set first.
        reader.setScale(scale);
        data.reset(reader.readSkeletonData(readFile(json)));
        EXPECT_TRUE(data) << reader.getError();
        if (data) skeleton = std::make_unique<Skeleton>(data.get());
    }
    // Gives null for an unknown name, while bone() and slot() dereference what they find, so their
    // names must exist in the rig.
    spine::Animation* anim(const char* name) { return data->findAnimation(name); }
    Bone& bone(const char* name) { return *skeleton->findBone(name); }
    Slot& slot(const char* name) { return *skeleton->findSlot(name); }
    // The order is fixed: update moves the track times and swaps in queued entries, apply writes
    // the local pose for those times, and updateWorldTransform derives the world values from it.
    // Without the last call, world positions would still be those of the step before.
    void step(float dt) {
        state.update(dt);
        state.apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    // Poses one animation at a time, as a track would.
    void pose(const char* name, float time) {
        // Nothing is reset first, so whatever an earlier call or the test itself wrote stays where
        // this animation has no key at that time. Where that would disturb a test, it calls
        // setToSetupPose before.
        anim(name)->apply(*skeleton, time);
        skeleton->updateWorldTransform();
    }
};

class SkeletonRuntime : public ::testing::Test {
protected:
    void SetUp() override { setLogEcho(false); }
    void TearDown() override { setLogEcho(true); }
};

constexpr float kEps = 1e-4f;

}  // namespace

// ---- atlas ------------------------------------------------------------------

TEST_F(SkeletonRuntime, AtlasOldAndNewSpellingsGiveTheSameRegions) {
    std::string err;
    // The second argument is the folder put in front of each page name, hence imgs/rig.png below.
    std::unique_ptr<Atlas> oldA(Atlas::createFromString(readFile("rig.atlas"), "imgs/", &err, false));
    ASSERT_TRUE(oldA) << err;
    std::unique_ptr<Atlas> newA(Atlas::createFromString(readFile("rig-new.atlas"), "imgs/", &err, false));
    ASSERT_TRUE(newA) << err;
    for (Atlas* a : {oldA.get(), newA.get()}) {
        ASSERT_EQ(a->getPages().size(), 1u);
        const AtlasPage& p = *a->getPages()[0];
        EXPECT_EQ(p.name, "rig.png");
        EXPECT_EQ(p.path, "imgs/rig.png");
        EXPECT_EQ(p.width, 64);
        EXPECT_EQ(p.height, 32);
        EXPECT_EQ(p.minFilter, spine::AtlasFilter::Linear);
        ASSERT_EQ(a->getRegions().size(), 2u);
        const AtlasRegion* red = a->findRegion("red");
        ASSERT_TRUE(red);
        EXPECT_EQ(red->degrees, 0);
        EXPECT_EQ(red->width, 16);
        EXPECT_EQ(red->height, 8);
        EXPECT_EQ(red->originalWidth, 16);
        EXPECT_FLOAT_EQ(red->u2, 16.0f / 64);
        EXPECT_FLOAT_EQ(red->v2, 8.0f / 32);
        const AtlasRegion* blue = a->findRegion("blue");
        ASSERT_TRUE(blue);
        EXPECT_TRUE(blue->rotate());
        EXPECT_EQ(blue->x, 16);
        EXPECT_EQ(blue->width, 16);
        EXPECT_EQ(blue->offsetX, 2);
        EXPECT_EQ(blue->offsetY, 1);
        // The picture was 20 x 10 before its border was trimmed; the 16 x 8 that is left sits at
        // offset (2, 1) in it.
        EXPECT_EQ(blue->originalWidth, 20);
        EXPECT_EQ(blue->originalHeight, 10);
        // A rotated region covers height x width of the page.
        EXPECT_FLOAT_EQ(blue->u, 16.0f / 64);
        // Turned, the region is 8 texels wide, so it ends at x 16 + 8 = 24, and 16 high, so it
        // ends at y 16.
        EXPECT_FLOAT_EQ(blue->u2, 24.0f / 64);
        EXPECT_FLOAT_EQ(blue->v2, 16.0f / 32);
        EXPECT_EQ(a->findRegion("Red"), nullptr);
    }
    // pma is where the two files differ, so it is checked outside the loop.
    EXPECT_FALSE(oldA->getPages()[0]->pma);
    EXPECT_TRUE(newA->getPages()[0]->pma);
}

TEST_F(SkeletonRuntime, ByteOrderMarkAndWindowsLineEndsAreAccepted) {
    // The first three bytes are the UTF-8 byte order mark. If they or the carriage returns were
    // kept, the names would no longer compare equal to p.png and r. A hex escape takes in every
    // hex digit that follows it, so the text right after the mark must not begin with a digit or a
    // letter from a to f.
    std::string atlas = "\xEF\xBB\xBFp.png\r\nsize: 8,8\r\nr\r\n  xy: 1, 2\r\n  size: 3, 4\r\n";
    std::unique_ptr<Atlas> a(Atlas::createFromString(atlas, "", nullptr, false));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getPages()[0]->name, "p.png");
    ASSERT_TRUE(a->findRegion("r"));
    EXPECT_EQ(a->findRegion("r")->height, 4);
    SkeletonJson reader(nullptr);
    std::unique_ptr<SkeletonData> d(reader.readSkeletonData("\xEF\xBB\xBF{\"bones\": [{\"name\": \"root\"}]}"));
    ASSERT_TRUE(d) << reader.getError();
    EXPECT_TRUE(d->findBone("root"));
}

TEST_F(SkeletonRuntime, AtlasWithSeveralPagesAssignsRegionsToTheirPage) {
    // The blank line ends the first page, and the line after it names the next one. Without it
    // b.png would read as another region of a.png.
    std::string text = "a.png\nsize: 8,8\none\n  xy: 1, 2\n  size: 3, 4\n\nb.png\nsize: 16,16\ntwo\n  xy: 0, 0\n  size: 5, 5\n";
    std::unique_ptr<Atlas> a(Atlas::createFromString(text, "", nullptr, false));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->getPages().size(), 2u);
    EXPECT_EQ(a->findRegion("one")->page->name, "a.png");
    EXPECT_EQ(a->findRegion("two")->page->name, "b.png");
    EXPECT_EQ(a->findRegion("one")->originalWidth, 3);  // orig defaults to size
}

TEST_F(SkeletonRuntime, BrokenOrMissingAtlasReportsTheReadError) {
    struct Case { const char* text; };
    // In order: no text, blank lines only, a property before any page, a size that is not a
    // number, one value where xy needs two, three where bounds needs four, and a negative size.
    for (Case c : {Case{""}, Case{"\n\n"}, Case{"size: 1,1\n"}, Case{"p.png\nsize: 1,x\n"},
                   Case{"p.png\nr\n  xy: 1\n"}, Case{"p.png\nr\n  bounds: 1,2,3\n"},
                   Case{"p.png\nr\n  size: -1, 2\n"}}) {
        std::string err;
        Atlas* a = Atlas::createFromString(c.text, "", &err, false);
        EXPECT_EQ(a, nullptr) << c.text;
        delete a;
        EXPECT_EQ(err, "Error reading atlas file.") << c.text;
    }
    // The fixture does not touch the trace, so a test that captures has to switch it on, clear it
    // and switch it off again.
    Trace::get().setCapture(true);
    Trace::get().clearCaptured();
    std::string err;
    EXPECT_EQ(Atlas::createFromFile(dataDir() + "no-such.atlas", &err), nullptr);
    EXPECT_EQ(err, "Error reading atlas file.");
    bool traced = false;
    for (const auto& line : Trace::get().captured())
        if (line.find("\"ev\":\"missing\"") != std::string::npos && line.find("no-such.atlas") != std::string::npos)
            traced = true;
    EXPECT_TRUE(traced);
    Trace::get().setCapture(false);
}

// ---- json -------------------------------------------------------------------

TEST_F(SkeletonRuntime, JsonReadsBonesSlotsAndRegionAttachments) {
    Rig rig;
    ASSERT_TRUE(rig.data);
    const SkeletonData& d = *rig.data;
    EXPECT_EQ(d.getVersion(), "3.6.53");
    EXPECT_EQ(d.getHash(), "h1");
    ASSERT_EQ(d.getBones().size(), 5u);
    EXPECT_EQ(d.findBone("hand")->parent, d.findBone("arm"));
    EXPECT_FLOAT_EQ(d.findBone("arm")->length, 4);
    EXPECT_EQ(d.findBone("flat")->transformMode, spine::TransformMode::OnlyTranslation);
    EXPECT_EQ(d.findBone("upright")->transformMode, spine::TransformMode::NoRotationOrReflection);
    ASSERT_EQ(d.getSlots().size(), 3u);
    // Slots are kept in file order, which is also the draw order of the setup pose.
    EXPECT_EQ(d.getSlots()[0]->getName(), "body");
    EXPECT_EQ(d.getSlots()[2]->getName(), "hat");
    EXPECT_EQ(d.getSlots()[2]->blendMode, spine::BlendMode::Additive);
    const Color4F& c = d.findSlot("arm")->color;
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    // Meshes and bounding boxes are skipped; the regions are there.
    ASSERT_TRUE(d.getDefaultSkin());
    EXPECT_EQ(d.getDefaultSkin()->getAttachments().size(), 2u);
    // The lookup takes the slot's index and the name used in the skin, here slot 1, arm. The cast
    // is valid because blueAtt is a region attachment.
    auto* blue = static_cast<RegionAttachment*>(d.getDefaultSkin()->getAttachment(1, "blueAtt"));
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->getName(), "blueAtt");
    // The key in the skin and the picture can have different names: blueAtt finds its region
    // through the path blue.
    EXPECT_EQ(blue->path, "blue");
    // The attachment points into the atlas and holds no copy of the region, so the atlas must
    // outlive the data.
    EXPECT_EQ(blue->region, rig.atlas->findRegion("blue"));
    // Durations: the last key of any timeline, events included.
    EXPECT_FLOAT_EQ(d.findAnimation("rot")->getDuration(), 1);
    EXPECT_FLOAT_EQ(d.findAnimation("color")->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(d.findAnimation("events")->getDuration(), 2.5f);
    EXPECT_FLOAT_EQ(d.findAnimation("draw")->getDuration(), 0.75f);
    EXPECT_FLOAT_EQ(d.findAnimation("a2")->getDuration(), 2);
    EXPECT_EQ(d.findAnimation("Rot"), nullptr);
    // Animations in file order; of two with one name, the first is found.
    EXPECT_EQ(d.getAnimations().front()->getName(), "rot");
    // The lookup by name gave the one of 1 s above; this one lasts 3 s, so both are kept and the
    // later one is reached through the list.
    EXPECT_EQ(d.getAnimations().back()->getName(), "rot");
    EXPECT_FLOAT_EQ(d.getAnimations().back()->getDuration(), 3);
}

TEST_F(SkeletonRuntime, UnsupportedAttachmentKindsAreLoggedOncePerFile) {
    Trace::get().setCapture(true);
    Trace::get().clearCaptured();
    // The messages are written while the file is read, so capture must be on before the rig is
    // made.
    Rig rig;
    int mesh = 0, box = 0;
    for (const auto& line : Trace::get().captured()) {
        if (line.find("not supported: mesh") != std::string::npos) mesh++;
        if (line.find("not supported: boundingbox") != std::string::npos) box++;
    }
    Trace::get().setCapture(false);
    EXPECT_EQ(mesh, 1);  // two meshes in the file, one line
    EXPECT_EQ(box, 1);
    EXPECT_EQ(rig.data->getDefaultSkin()->getAttachment(2, "mesh1"), nullptr);
}

TEST_F(SkeletonRuntime, SkinsAsObjectAndAsArrayReadAlike) {
    Rig obj("rig.json"), arr("rig-array.json");
    ASSERT_TRUE(obj.data && arr.data);
    for (Rig* r : {&obj, &arr}) {
        Skin* def = r->data->getDefaultSkin();
        ASSERT_TRUE(def);
        EXPECT_TRUE(def->getAttachment(0, "red"));
        EXPECT_TRUE(def->getAttachment(1, "blueAtt"));
        ASSERT_TRUE(r->data->findSkin("alt"));
        EXPECT_EQ(r->slot("body").getAttachmentName(), "red");
        EXPECT_EQ(r->slot("arm").getAttachmentName(), "blueAtt");
        // A skin's attachment wins over the default skin's of the same key.
        EXPECT_TRUE(r->skeleton->setSkin("alt"));
        EXPECT_EQ(r->slot("body").getAttachmentName(), "altRed");
        EXPECT_EQ(r->slot("arm").getAttachmentName(), "blueAtt");
        EXPECT_FALSE(r->skeleton->setSkin("nope"));
        // A name that is not found leaves the current skin in place.
        EXPECT_EQ(r->skeleton->getSkin()->getName(), "alt");
    }
    EXPECT_TRUE(arr.data->findSkin("empty"));
}

TEST_F(SkeletonRuntime, LoadScaleAppliesToLengthsAndPositions) {
    Rig rig("rig.json", 0.5f);
    ASSERT_TRUE(rig.data);
    EXPECT_FLOAT_EQ(rig.data->findBone("arm")->x, 5);
    EXPECT_FLOAT_EQ(rig.data->findBone("arm")->length, 2);
    EXPECT_FLOAT_EQ(rig.data->findBone("hand")->scaleX, 0.5f);  // scales are not lengths
    auto* red = static_cast<RegionAttachment*>(rig.data->getDefaultSkin()->getAttachment(0, "red"));
    EXPECT_FLOAT_EQ(red->width, 8);
    rig.pose("bezierOld", 1);
    // Translate keys are lengths too: at full scale the last key puts hand at 5 + 8, so half of
    // each remains.
    EXPECT_FLOAT_EQ(rig.bone("hand").x, 2.5f + 4);
}

TEST_F(SkeletonRuntime, JsonErrorsAreReturnedAsText) {
    struct Case {
        std::string json;
        std::string error;  // "" = any parser text
    };
    // A name that points to nothing stops the whole read and is quoted in the error. In the last
    // case the only slot is moved by 3 places in a list of 1, so its new index lies outside the
    // list.
    const Case cases[] = {
        {"", "Error reading skeleton data file."},
        {"{\"bones\": [", ""},
        {"[1, 2]", "Skeleton json is not an object."},
        {"{\"bones\": [{\"name\": \"a\", \"parent\": \"zz\"}]}", "Parent bone not found: zz"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"b\"}]}", "Slot bone not found: b"},
        {"{\"bones\": [{\"name\": \"a\"}], \"skins\": {\"default\": {\"s\": {}}}}", "Slot not found: s"},
        {"{\"bones\": [{\"name\": \"a\"}], \"animations\": {\"x\": {\"bones\": {\"q\": {}}}}}", "Bone not found: q"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}],"
         " \"animations\": {\"x\": {\"drawOrder\": [{\"offsets\": [{\"slot\": \"s\", \"offset\": 3}]}]}}}",
         "Draw order offset out of range."},
    };
    for (const Case& c : cases) {
        SkeletonJson reader(nullptr);
        SkeletonData* d = reader.readSkeletonData(c.json);
        EXPECT_EQ(d, nullptr) << c.json;
        delete d;
        if (c.error.empty()) {
            EXPECT_FALSE(reader.getError().empty());
            EXPECT_NE(reader.getError(), "Error reading skeleton data file.");
        } else {
            EXPECT_EQ(reader.getError(), c.error) << c.json;
        }
    }
    SkeletonJson reader(nullptr);
    EXPECT_EQ(reader.readSkeletonDataFile(dataDir() + "no-such.json"), nullptr);
    EXPECT_EQ(reader.getError(), "Error reading skeleton data file.");
    // A good read after a bad one clears the error.
    std::unique_ptr<SkeletonData> ok(reader.readSkeletonData("{}"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(reader.getError(), "");
}

// ---- pose -------------------------------------------------------------------

TEST_F(SkeletonRuntime, WorldTransformsFollowNestedRotationAndScale) {
    Rig rig;
    ASSERT_TRUE(rig.skeleton);
    struct Expect {
        const char* bone;
        // a and c are the world direction and length of the bone's x axis, b and d those of its y
        // axis. So scaleX is the length of (a, c) and rotX its angle: for hand, (0, 1) gives 1 and
        // 90 degrees.
        float wx, wy, a, b, c, d, scaleX, scaleY, rotX;
    };
    // root scale 2; arm at x 10 turned 90; hand at x 5 on the arm, scaleX 0.5;
    // flat only translates; upright keeps the parent's scale, not its turn.
    const Expect expects[] = {
        {"root", 0, 0, 2, 0, 0, 2, 2, 2, 0},
        {"arm", 20, 0, 0, -2, 2, 0, 2, 2, 90},
        {"hand", 20, 10, 0, -2, 1, 0, 1, 2, 90},
        {"flat", 20, 10, 1, 0, 0, 1, 1, 1, 0},
        {"upright", 20, 0, 2, 0, 0, 2, 2, 2, 0},
    };
    for (const Expect& e : expects) {
        // No step has run: a new skeleton already has the world transforms of its setup pose.
        Bone& b = rig.bone(e.bone);
        SCOPED_TRACE(e.bone);
        EXPECT_NEAR(b.getWorldX(), e.wx, kEps);
        EXPECT_NEAR(b.getWorldY(), e.wy, kEps);
        EXPECT_NEAR(b.getA(), e.a, kEps);
        EXPECT_NEAR(b.getB(), e.b, kEps);
        EXPECT_NEAR(b.getC(), e.c, kEps);
        EXPECT_NEAR(b.getD(), e.d, kEps);
        EXPECT_NEAR(b.getWorldScaleX(), e.scaleX, kEps);
        EXPECT_NEAR(b.getWorldScaleY(), e.scaleY, kEps);
        EXPECT_NEAR(b.getWorldRotationX(), e.rotX, kEps);
    }
    EXPECT_FLOAT_EQ(rig.bone("arm").getRotation(), 90);
    // hand sits at (20, 10) with x axis (0, 1), so local (2, 0) lands at (20, 10 + 2).
    // worldToLocal must undo this.
    Vec2 p = rig.bone("hand").localToWorld({2, 0});
    EXPECT_NEAR(p.x, 20, kEps);
    EXPECT_NEAR(p.y, 12, kEps);
    Vec2 back = rig.bone("hand").worldToLocal(p);
    EXPECT_NEAR(back.x, 2, kEps);
    EXPECT_NEAR(back.y, 0, kEps);
}

TEST_F(SkeletonRuntime, SlotsAndBonesAreFoundByExactName) {
    Rig rig;
    ASSERT_EQ(rig.skeleton->getSlots().size(), 3u);
    EXPECT_EQ(rig.skeleton->getSlots()[1]->getData().getName(), "arm");
    EXPECT_TRUE(rig.skeleton->findSlot("hat"));
    EXPECT_EQ(rig.skeleton->findSlot("Hat"), nullptr);
    EXPECT_EQ(rig.skeleton->findSlot("ha"), nullptr);
    EXPECT_EQ(rig.skeleton->findBone("ARM"), nullptr);
    EXPECT_EQ(rig.slot("hat").getAttachmentName(), "");
    EXPECT_NEAR(rig.slot("arm").getColor().a, 128 / 255.0f, 1e-6);
}

TEST_F(SkeletonRuntime, RegionQuadsAndBounds) {
    Rig rig;
    // body: 16 x 8 centred on root (scale 2) -> 32 x 16 around the origin.
    auto* red = static_cast<RegionAttachment*>(rig.slot("body").getAttachment());
    // Four corners as x, y pairs. Index 0 starts the lower left corner and index 4, the third
    // corner, the upper right one; offset below has the same layout, in the bone's space.
    float v[8];
    red->computeWorldVertices(rig.bone("root"), v);
    EXPECT_NEAR(v[0], -16, kEps);
    EXPECT_NEAR(v[1], -8, kEps);
    EXPECT_NEAR(v[4], 16, kEps);
    EXPECT_NEAR(v[5], 8, kEps);
    // blueAtt: 20 x 10 picture trimmed to 16 x 8 at offset (2, 1), x 1 on the
    // arm: local box (1-10+2, -5+1)-(+16, +8) = (-7,-4)-(9,4), turned 90 and doubled.
    auto* blue = static_cast<RegionAttachment*>(rig.slot("arm").getAttachment());
    EXPECT_NEAR(blue->offset[0], -7, kEps);
    EXPECT_NEAR(blue->offset[1], -4, kEps);
    EXPECT_NEAR(blue->offset[4], 9, kEps);
    EXPECT_NEAR(blue->offset[5], 4, kEps);
    // The quad transform maps the packed rectangle onto the same corners.
    AffineTransform t = blue->getLocalTransform();
    Vec2 bl = t.apply({0, 0}), tr = t.apply({16, 8});
    EXPECT_NEAR(bl.x, -7, kEps);
    EXPECT_NEAR(tr.x, 9, kEps);
    EXPECT_NEAR(tr.y, 4, kEps);
    Rect bounds = rig.skeleton->getBounds();
    // arm corners: world = (20 - 2*ly, 2*lx) -> x in [12, 28], y in [-14, 18].
    EXPECT_NEAR(bounds.getMinX(), -16, kEps);
    // The left edge comes from body, which spans -16 to 16 by -8 to 8; the other three come from
    // arm. hat shows nothing and adds nothing.
    EXPECT_NEAR(bounds.getMaxX(), 28, kEps);
    EXPECT_NEAR(bounds.getMinY(), -14, kEps);
    EXPECT_NEAR(bounds.getMaxY(), 18, kEps);
}

// ---- timelines ----------------------------------------------------------------

TEST_F(SkeletonRuntime, TimelinesSampleAtAndBetweenKeysForEveryCurve) {
    Rig rig;
    struct Case {
        const char* anim;
        float time;
        const char* bone;
        char prop;  // r rotation, x, y
        float want;
    };
    // A rotate value is added to the setup angle: arm starts at 90, so 45 half way gives 135. The
    // bezier cases add 8 in x and 4 in y by the last key; time 0.125 is t = 0.5, where 0.875 of
    // that is reached, 7 and 3.5.
    const Case cases[] = {
        {"rot", 0, "arm", 'r', 90},
        {"rot", 0.5f, "arm", 'r', 135},
        {"rot", 1, "arm", 'r', 180},
        {"rot", 7, "arm", 'r', 180},   // past the end: last key
        {"stepped", 0.5f, "arm", 'r', 90},
        {"stepped", 0.999f, "arm", 'r', 90},
        {"stepped", 1, "arm", 'r', 180},
        {"wrap", 0.5f, "arm", 'r', 90 + 180},  // 170 to -170 goes the short way, through 180
        {"bezierOld", 0, "hand", 'x', 5},
        {"bezierOld", 0.125f, "hand", 'x', 5 + 7},  // x(t)=t^3, y(t) at t=0.5 is 0.875
        {"bezierOld", 0.125f, "hand", 'y', 3.5f},
        {"bezierOld", 1, "hand", 'x', 13},
        {"bezierNew", 0.125f, "hand", 'x', 5 + 7},
        {"bezierNew", 0.125f, "hand", 'y', 3.5f},
    };
    for (const Case& c : cases) {
        // The cases share one rig, so what the case before has posed must go first.
        rig.skeleton->setToSetupPose();
        rig.pose(c.anim, c.time);
        Bone& b = rig.bone(c.bone);
        float got = c.prop == 'r' ? b.getRotation() : c.prop == 'x' ? b.getX() : b.getY();
        float want = c.want;
        if (c.prop == 'r') {
            // Compare angles modulo a full turn.
            float diff = std::fmod(std::fabs(got - want), 360.0f);
            // The difference can sit just below a full turn, as with 359.9995, which is really
            // 0.0005 off; the smaller of the two ways round is the one that counts.
            EXPECT_NEAR(std::fmin(diff, 360 - diff), 0, 1e-3) << c.anim << " @" << c.time;
        } else {
            EXPECT_NEAR(got, want, 1e-3) << c.anim << " @" << c.time << " " << c.prop;
        }
    }
    // Both bezier spellings give the same value everywhere.
    Rig other;
    for (float t = 0; t <= 1.0f; t += 0.0625f) {
        rig.pose("bezierOld", t);
        other.pose("bezierNew", t);
        EXPECT_NEAR(rig.bone("hand").getX(), other.bone("hand").getX(), 1e-4) << t;
    }
    // Newer spelling with defaults: (0.25, 0, 0.75, 1) is symmetric, half way at half time.
    Rig arr("rig-array.json");
    arr.pose("move", 1);
    EXPECT_NEAR(arr.bone("arm").getX(), 10 + 5, 1e-3);
    arr.pose("move", 0.5f);
    EXPECT_LT(arr.bone("arm").getX(), 10 + 2.5f);  // eased in
}

TEST_F(SkeletonRuntime, ScaleMultipliesAndShearAddsToSetup) {
    Rig rig;
    rig.pose("scaleShear", 0.25f);  // before the first scale key: setup
    EXPECT_FLOAT_EQ(rig.bone("hand").getScaleX(), 0.5f);
    // The shear timeline has its own first key and is already active, although scale is not.
    EXPECT_FLOAT_EQ(rig.bone("hand").getShearX(), 10);
    rig.pose("scaleShear", 1);
    EXPECT_FLOAT_EQ(rig.bone("hand").getScaleX(), 1);  // 0.5 * 2
    EXPECT_FLOAT_EQ(rig.bone("hand").getScaleY(), 3);
    EXPECT_FLOAT_EQ(rig.bone("hand").getShearY(), 20);
}

TEST_F(SkeletonRuntime, ColourKeysChangeASlotOnlyWhereKeyed) {
    Rig rig;
    Slot& arm = rig.slot("arm");
    arm.getColor().a = 0.25f;  // set by game code
    // The setup alpha is 128 / 255, so a value still at 0.25 shows that the timeline wrote nothing
    // at all, not even the setup colour.
    rig.pose("color", 0.25f);  // before the first key
    EXPECT_FLOAT_EQ(arm.getColor().a, 0.25f);
    EXPECT_FLOAT_EQ(arm.getColor().r, 1);
    rig.pose("color", 1.0f);
    // Between keys the colour is blended and replaces what the slot had; the 0.25 set above does
    // not enter into it.
    EXPECT_NEAR(arm.getColor().r, 0, 1e-6);
    EXPECT_NEAR(arm.getColor().g, 0.5f, 1e-6);
    EXPECT_NEAR(arm.getColor().b, 0.5f, 1e-6);
    EXPECT_NEAR(arm.getColor().a, 0.5f, 1e-6);
    // Slots without colour keys keep theirs.
    rig.slot("body").getColor().a = 0;
    rig.pose("color", 1.2f);
    EXPECT_FLOAT_EQ(rig.slot("body").getColor().a, 0);
}

TEST_F(SkeletonRuntime, AttachmentAndDrawOrderKeys) {
    Rig rig;
    // The slot is emptied at this time, which hides it; by 0.5 a key has brought red back.
    rig.pose("attach", 0.25f);
    EXPECT_EQ(rig.slot("body").getAttachment(), nullptr);
    rig.pose("attach", 0.5f);
    EXPECT_EQ(rig.slot("body").getAttachmentName(), "red");
    auto names = [&] {
        std::string s;
        for (Slot* sl : rig.skeleton->getDrawOrder()) s += sl->getData().getName() + " ";
        return s;
    };
    rig.pose("draw", 0.1f);
    EXPECT_EQ(names(), "body arm hat ");
    rig.pose("draw", 0.5f);
    EXPECT_EQ(names(), "arm hat body ");
    rig.pose("draw", 0.8f);  // a key without offsets: setup order
    EXPECT_EQ(names(), "body arm hat ");
}

// ---- tracks ---------------------------------------------------------------------

TEST_F(SkeletonRuntime, NonLoopingEntryEndsAndLeavesItsTrackEmptyWithItsLastPose) {
    Rig rig;
    TrackEntry* e = rig.state.setAnimation(1, rig.anim("a1"), false);
    ASSERT_TRUE(e);
    EXPECT_EQ(rig.state.getCurrent(1), e);
    EXPECT_EQ(rig.state.getCurrent(0), nullptr);
    EXPECT_EQ(rig.state.getCurrent(7), nullptr);
    EXPECT_EQ(rig.state.getCurrent(-1), nullptr);
    rig.step(0.5f);
    EXPECT_EQ(e->getAnimation()->getName(), "a1");
    EXPECT_NEAR(rig.bone("root").getX(), 5, kEps);
    rig.step(0.49f);
    EXPECT_EQ(rig.state.getCurrent(1), e);
    // 0.5 + 0.49 + 0.02 = 1.01 s passes the end of a1 at 1 s. The entry is dropped, but its last
    // key is still applied, so root stands at 10 and not at the 9.9 of the step before.
    rig.step(0.02f);
    EXPECT_EQ(rig.state.getCurrent(1), nullptr);
    EXPECT_NEAR(rig.bone("root").getX(), 10, kEps);  // held at the end
    rig.step(1);
    EXPECT_NEAR(rig.bone("root").getX(), 10, kEps);
    // An entry pointer kept by game code past its end stays readable memory
    // (entries are recycled by the state, never freed while it lives).
    EXPECT_EQ(e->getNext(), nullptr);
    (void)e->getTrackTime();
}

TEST_F(SkeletonRuntime, LoopingEntryWrapsAndStays) {
    Rig rig;
    rig.state.setAnimation(0, rig.anim("a1"), true);
    rig.step(2.25f);
    ASSERT_TRUE(rig.state.getCurrent(0));
    EXPECT_TRUE(rig.state.getCurrent(0)->getLoop());
    // Track time keeps growing over the cycles; only the time in the animation wraps: 2.25 becomes
    // 0.25, a quarter of the way to 10.
    EXPECT_NEAR(rig.state.getCurrent(0)->getTrackTime(), 2.25f, kEps);
    EXPECT_NEAR(rig.bone("root").getX(), 2.5f, kEps);
}

TEST_F(SkeletonRuntime, QueuedEntryStartsWhenThePreviousHasPlayedOnce) {
    Rig rig;
    // On an empty track an added entry starts at once.
    TrackEntry* first = rig.state.addAnimation(1, rig.anim("a05"), false);
    ASSERT_EQ(rig.state.getCurrent(1), first);
    TrackEntry* second = rig.state.addAnimation(1, rig.anim("a1"), false);
    TrackEntry* third = rig.state.addAnimation(1, rig.anim("a2"), false);
    EXPECT_EQ(first->getNext(), second);
    EXPECT_EQ(second->getNext(), third);
    EXPECT_EQ(third->getNext(), nullptr);
    rig.step(0.4f);
    EXPECT_EQ(rig.state.getCurrent(1), first);
    // 0.6 s in all. The 0.1 s left over after first goes to second, so no time is lost at the
    // change: root x is 10 * 0.1 = 1.
    rig.step(0.2f);  // first ends at 0.5: second has run 0.1
    ASSERT_EQ(rig.state.getCurrent(1), second);
    EXPECT_NEAR(second->getTrackTime(), 0.1f, kEps);
    EXPECT_NEAR(rig.bone("root").getX(), 1, kEps);
    // One long step passes the rest of second and starts third.
    rig.step(1.4f);
    ASSERT_EQ(rig.state.getCurrent(1), third);
    EXPECT_NEAR(third->getTrackTime(), 0.5f, kEps);
    rig.step(2);
    EXPECT_EQ(rig.state.getCurrent(1), nullptr);
}

TEST_F(SkeletonRuntime, QueuedEntryBehindALoopWaitsForTheEndOfTheCurrentCycle) {
    Rig rig;
    TrackEntry* loop = rig.state.setAnimation(0, rig.anim("a1"), true);
    rig.step(1.3f);  // in the second cycle
    TrackEntry* next = rig.state.addAnimation(0, rig.anim("a05"), false);
    EXPECT_EQ(loop->getNext(), next);
    // The delay is the end of the cycle in progress: 1.3 s lies in the second cycle of 1 s, so it
    // is 2 * 1 = 2.0, counted from the start of the loop.
    EXPECT_NEAR(next->getDelay(), 2.0f, kEps);
    rig.step(0.6f);
    EXPECT_EQ(rig.state.getCurrent(0), loop);
    rig.step(0.2f);  // cycle ends at 2.0
    ASSERT_EQ(rig.state.getCurrent(0), next);
    EXPECT_NEAR(next->getTrackTime(), 0.1f, kEps);
    // A positive delay counts from the start of the entry before it.
    TrackEntry* late = rig.state.addAnimation(0, rig.anim("a1"), false, 0.3f);
    rig.step(0.15f);
    EXPECT_EQ(rig.state.getCurrent(0), next);
    // next is at 0.1 + 0.15 + 0.1 = 0.35 s, past the delay of 0.3, so it is cut off before its own
    // end at 0.5.
    rig.step(0.1f);
    EXPECT_EQ(rig.state.getCurrent(0), late);
}

TEST_F(SkeletonRuntime, SetAnimationDropsTheQueueAndClearEmptiesTracks) {
    Rig rig;
    rig.state.setAnimation(1, rig.anim("a1"), false);
    rig.state.addAnimation(1, rig.anim("a2"), false);
    TrackEntry* e = rig.state.setAnimation(1, rig.anim("a05"), true);
    EXPECT_EQ(e->getNext(), nullptr);
    EXPECT_EQ(rig.state.setAnimation(1, nullptr, true), nullptr);
    // A null animation is refused and the running entry stays.
    EXPECT_EQ(rig.state.getCurrent(1), e);
    rig.state.setAnimation(0, rig.anim("a1"), true);
    rig.state.clearTrack(1);
    EXPECT_EQ(rig.state.getCurrent(1), nullptr);
    EXPECT_TRUE(rig.state.getCurrent(0));
    rig.state.clearTrack(42);  // unknown track: nothing
    rig.state.clearTracks();
    EXPECT_EQ(rig.state.getCurrent(0), nullptr);
    rig.step(1);
    EXPECT_EQ(rig.state.getCurrent(0), nullptr);
}

TEST_F(SkeletonRuntime, SlotAlphaSetByCodeSurvivesSetAnimationAndSteps) {
    Rig rig;
    rig.state.setAnimation(1, rig.anim("color"), false);
    rig.step(1.6f);  // colour keyed to blue, alpha 0, and the entry ended
    Slot& body = rig.slot("body");
    Slot& arm = rig.slot("arm");
    body.getColor().a = 0.3f;
    arm.getColor().a = 0.6f;
    rig.state.setAnimation(1, rig.anim("a1"), true);
    // Half a second in steps of one frame. a1 keys no colour, so neither the change of animation
    // nor the steps may write one; bones behave differently, as the next test shows.
    for (int i = 0; i < 30; i++) rig.step(1 / 60.0f);
    EXPECT_FLOAT_EQ(body.getColor().a, 0.3f);
    EXPECT_FLOAT_EQ(arm.getColor().a, 0.6f);
    EXPECT_FLOAT_EQ(arm.getColor().b, 1);  // from the last colour key, not reset
    rig.state.clearTracks();
    rig.state.setAnimation(0, rig.anim("rot"), false);
    rig.step(0.5f);
    EXPECT_FLOAT_EQ(body.getColor().a, 0.3f);
}

TEST_F(SkeletonRuntime, ChangingAnimationReturnsWhatOnlyTheOldOneKeyedToSetup) {
    Rig rig;
    rig.state.setAnimation(0, rig.anim("rot"), true);
    rig.step(0.5f);
    EXPECT_NEAR(rig.bone("arm").getRotation(), 135, kEps);
    // a1 does not key arm, so arm falls back from 135 to its setup angle of 90. Had the old entry
    // simply ended with nothing after it, the last value would have been held.
    rig.state.setAnimation(0, rig.anim("a1"), true);
    rig.step(0.5f);
    EXPECT_NEAR(rig.bone("arm").getRotation(), 90, kEps);
    EXPECT_NEAR(rig.bone("root").getX(), 5, kEps);
    // A higher track wins where both key the same bone.
    rig.state.setAnimation(1, rig.anim("rot"), true);
    rig.state.setAnimation(2, rig.anim("stepped"), true);
    // At 0.25 s rot alone would give 90 + 22.5 = 112.5, while stepped still holds 90. The value of
    // track 2 has to replace that of track 1.
    rig.step(0.25f);
    EXPECT_NEAR(rig.bone("arm").getRotation(), 90, kEps);
}
