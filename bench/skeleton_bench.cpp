// Cost of making a skeleton node of realistic size (40 bones, 60 slots, 20
// animations, a few hundred kilobytes of json) cold, from its files, against
// making it from skeleton data already parsed and shared (what the game's
// skeleton-data cache does for every node after the first). Prints the ratio.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "draw/Image.h"
#include "draw/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"

using namespace plat;

namespace {

// Bones, slots and animations are numbered from 0 up to these counts. The names written out by
// hand further down rely on them: "anim7" needs at least 8 animations, and moving "slot3" by 4
// places needs at least 8 slots. The keys of a colour or bone timeline lie 0.25 s apart, so 4 of
// them run from 0 to 0.75.
constexpr int kBones = 40, kSlots = 60, kAnimations = 20, kKeys = 4;

// Empty until setUp has made the folder, which is also how setUp knows that it has run. Ends in a
// slash, so file names are simply appended.
std::string g_dir;

std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// Deterministic numbers without a random source.
float wobble(int a, int b, int c) { return static_cast<float>(((a * 7919 + b * 104729 + c * 1299709) % 2000) - 1000) / 10.0f; }

std::string makeJson() {
    std::string j = "{\n\"skeleton\": { \"hash\": \"bench\", \"spine\": \"3.6.53\", \"width\": 400, \"height\": 600 },\n";
    j += "\"bones\": [\n  { \"name\": \"root\" }";
    for (int i = 1; i < kBones; i++) {
        // Bones 1 to 3 hang from the root, later ones from bone (i - 1) / 2: 4 from 1, 5 and 6
        // from 2, 7 from 3. A parent's index is always lower than its child's, so the parent is
        // already listed when the child names it.
        int parent = i < 4 ? 0 : (i - 1) / 2;
        // For bone 1, wobble(1, 1, 0) takes 112648 modulo 2000, which is 648, less 1000, over 10:
        // x is written as -35.200.
        j += ",\n  { \"name\": \"bone" + std::to_string(i) + "\", \"parent\": \"" +
             (parent == 0 ? std::string("root") : "bone" + std::to_string(parent)) + "\", \"length\": 40, \"x\": " +
             fmt(wobble(i, 1, 0)) + ", \"y\": " + fmt(wobble(i, 2, 0)) + ", \"rotation\": " + fmt(wobble(i, 3, 0)) + " }";
    }
    j += "\n],\n\"slots\": [\n";
    for (int s = 0; s < kSlots; s++) {
        // Slots 40 to 59 wrap round to bones 0 to 19, which therefore carry two slots each.
        int bone = s % kBones;
        j += std::string(s ? ",\n" : "") + "  { \"name\": \"slot" + std::to_string(s) + "\", \"bone\": \"" +
             (bone == 0 ? std::string("root") : "bone" + std::to_string(bone)) + "\", \"attachment\": \"pic" +
             std::to_string(s) + "\" }";
    }
    j += "\n],\n\"skins\": { \"default\": {\n";
    for (int s = 0; s < kSlots; s++) {
        // Two attachments for a slot: "pic7" finds its picture by its own name, "pic7b" through a
        // path to the same one. The atlas therefore needs no entries for the "b" names.
        j += std::string(s ? ",\n" : "") + "  \"slot" + std::to_string(s) + "\": { \"pic" + std::to_string(s) +
             "\": { \"x\": " + fmt(wobble(s, 4, 1)) + ", \"y\": " + fmt(wobble(s, 5, 1)) +
             ", \"rotation\": 12.5, \"width\": 30, \"height\": 30 }, \"pic" + std::to_string(s) +
             "b\": { \"path\": \"pic" + std::to_string(s) + "\", \"width\": 30, \"height\": 30 } }";
    }
    j += "\n} },\n\"animations\": {\n";
    for (int a = 0; a < kAnimations; a++) {
        j += std::string(a ? ",\n" : "") + "\"anim" + std::to_string(a) + "\": {\n \"slots\": {\n";
        // Every third slot is animated: 0, 3 and so on to 57, 20 in all. The separator test on s
        // still works, since the first one is 0.
        for (int s = 0; s < kSlots; s += 3) {
            j += std::string(s ? ",\n" : "") + "  \"slot" + std::to_string(s) + "\": { \"color\": [";
            for (int k = 0; k < kKeys; k++)
                j += std::string(k ? ", " : "") + "{ \"time\": " + fmt(k * 0.25f) + ", \"color\": \"ffffff" +
                     (k % 2 ? "80" : "ff") + "\" }";
            // Shows the "b" attachment from the start and the plain one again at 1 s, the latest
            // key of the animation.
            j += "], \"attachment\": [ { \"time\": 0, \"name\": \"pic" + std::to_string(s) +
                 "b\" }, { \"time\": 1, \"name\": \"pic" + std::to_string(s) + "\" } ] }";
        }
        j += "\n },\n \"bones\": {\n";
        // Starts at 1 because the root has no timelines.
        for (int b = 1; b < kBones; b++) {
            j += std::string(b > 1 ? ",\n" : "") + "  \"bone" + std::to_string(b) + "\": {";
            const char* kinds[] = {"rotate", "translate", "scale"};
            for (int t = 0; t < 3; t++) {
                j += std::string(t ? "," : "") + " \"" + kinds[t] + "\": [";
                for (int k = 0; k < kKeys; k++) {
                    j += std::string(k ? ", " : "") + "{ \"time\": " + fmt(k * 0.25f);
                    if (t == 0) j += ", \"angle\": " + fmt(wobble(a, b, k));
                    else if (t == 1) j += ", \"x\": " + fmt(wobble(a, b, k + 1)) + ", \"y\": " + fmt(wobble(a, b, k + 2));
                    else j += ", \"x\": 1.1, \"y\": 0.9";
                    // Keys 0 and 3 carry no curve and stay linear, key 1 gets a Bezier curve and
                    // key 2 a stepped one, so each timeline mixes the three kinds.
                    if (k % 3 == 1) j += ", \"curve\": [0.25, 0, 0.75, 1]";
                    else if (k % 3 == 2) j += ", \"curve\": \"stepped\"";
                    j += " }";
                }
                j += "]";
            }
            j += " }";
        }
        j += "\n },\n \"drawOrder\": [ { \"time\": 0.5, \"offsets\": [ { \"slot\": \"slot3\", \"offset\": 4 } ] } ]\n}";
    }
    j += "\n}\n}\n";
    return j;
}

std::string makeAtlas() {
    std::string a = "\nbench.png\nsize: 256,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int s = 0; s < kSlots; s++) {
        // Cells of 32 pixels, eight to a row, hold pictures of 30. Slot 59 lands at 96, 224 and
        // ends at 254, just inside the 256-pixel page; a 65th slot would fall below it.
        int x = (s % 8) * 32, y = (s / 8) * 32;
        // Every fifth picture is marked as rotated. Being square, it takes up the same area either
        // way.
        a += "pic" + std::to_string(s) + "\n  rotate: " + (s % 5 == 0 ? "true" : "false") + "\n  xy: " +
             std::to_string(x) + ", " + std::to_string(y) + "\n  size: 30, 30\n  orig: 30, 30\n  offset: 0, 0\n  index: -1\n";
    }
    return a;
}

// Writes the json, atlas and page picture once; later calls return at the first line, so each
// benchmark can call it without knowing which ran before.
void setUp() {
    if (!g_dir.empty()) return;
    setLogEcho(false);
    // A writable array, because mkdtemp puts the folder's real name over the six X characters in
    // place.
    char tmpl[] = "/tmp/mw_skeleton_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_dir = std::string(tmpl) + "/";
    std::string json = makeJson();
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(g_dir + "bench.json") << json;
    std::ofstream(g_dir + "bench.atlas") << makeAtlas();
    std::vector<unsigned char> rgba(256 * 256 * 4);
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = static_cast<unsigned char>(i * 31);
    Image* img = new Image();
    img->initWithRawData(rgba.data(), rgba.size(), 256, 256);
    // The name has to match the page line that makeAtlas writes.
    img->saveToFile(g_dir + "bench.png", false);
    img->release();
    std::fprintf(stderr, "skeleton json: %zu bytes, %d bones, %d slots, %d animations\n", json.size(), kBones, kSlots,
                 kAnimations);
}

// Cold: read and parse the atlas and the json for the node (the page
// picture stays in the texture cache, as it does within a scene).
void makeCold() {
    SkeletonAnimation* n = SkeletonAnimation::createWithJsonFile(g_dir + "bench.json", g_dir + "bench.atlas");
    n->setAnimation(1, "anim3", true);
    // Drops the autoreleased node inside the timed call, so its destruction is part of the cost
    // and nodes do not pile up over the iterations.
    AutoreleasePool::getInstance().clear();
}

// Cold, with the page picture decoded again (the texture cache is emptied
// at every scene start).
void makeColdWithPicture() {
    TextureCache::getInstance()->removeAllTextures();
    makeCold();
}

LoadedSkeleton& shared() {
    // Loaded on the first call and kept for the whole run. Call setUp first, since the paths are
    // built from g_dir at that moment.
    static LoadedSkeleton l = SkeletonAnimation::loadFromFiles(g_dir + "bench.json", g_dir + "bench.atlas", 1);
    return l;
}

void makeShared() {
    SkeletonAnimation* n = SkeletonAnimation::createWithData(shared().data, shared().atlas, false);
    n->setAnimation(1, "anim3", true);
    AutoreleasePool::getInstance().clear();
}

void BM_NodeCold(benchmark::State& st) {
    setUp();
    for (auto _ : st) makeCold();
}
void BM_NodeColdWithPicture(benchmark::State& st) {
    setUp();
    for (auto _ : st) makeColdWithPicture();
}
void BM_NodeFromSharedData(benchmark::State& st) {
    setUp();
    // Triggers the one-time load ahead of the loop, so that no iteration pays for it.
    shared();
    for (auto _ : st) makeShared();
}
// One frame of a playing node: advance the tracks, pose, world transforms.
void BM_AnimateFrame(benchmark::State& st) {
    setUp();
    SkeletonAnimation* n = SkeletonAnimation::createWithData(shared().data, shared().atlas, false);
    // Holds the node by a reference of its own for the whole loop, whatever happens to the pool.
    n->retain();
    n->setAnimation(0, "anim3", true);
    n->setAnimation(1, "anim7", true);
    // A fixed step, independent of how long an iteration takes. Both tracks loop, so there is
    // something to pose however many iterations run.
    for (auto _ : st) n->update(1 / 60.0f);
    n->release();
}
BENCHMARK(BM_AnimateFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeColdWithPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeFromSharedData)->Unit(benchmark::kMicrosecond);

double secondsPer(void (*fn)(), int n) {
    // One untimed call first, so that one-time work such as filling the texture cache stays out of
    // the average.
    fn();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
}

}  // namespace

int main(int argc, char** argv) {
    bench::sayBuild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Repeated here because a filter on the command line may have kept every benchmark from
    // running.
    setUp();
    shared();
    // The shared case is far shorter, so it gets more rounds to average over. The results are in
    // seconds: 0.002 cold against 0.00001 shared would print as 2000 us, 10 us and 200x.
    double cold = secondsPer(makeCold, 50), coldPic = secondsPer(makeColdWithPicture, 50),
           warm = secondsPer(makeShared, 2000);
    std::printf("cold %.1f us, cold with picture %.1f us, shared %.2f us: ratio %.0fx (%.0fx with picture)\n",
                cold * 1e6, coldPic * 1e6, warm * 1e6, cold / warm, coldPic / warm);
    // Only now, as the cold measurements read these files on every call.
    std::filesystem::remove_all(g_dir);
    return 0;
}
