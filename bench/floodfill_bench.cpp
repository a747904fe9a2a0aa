// The paint fill and the reveal stroke against OpenCV doing the same work:
// cv::floodFill (4-connected, zero tolerance, CV_8UC3) and a masked copy per
// brush stamp. Prints the ratio ours / OpenCV for every case. Our stroke
// puts down each move's stamps in one call, as the reveal sprite does.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "FillCanvas.h"
#include "FillPictures.h"
#include "RevealCanvas.h"

#ifdef MW_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using plat::Color4B;

namespace {

// Size of the fill pictures; the reveal cases use their own 768 x 1024.
constexpr int W = 1024, H = 768;

// Builds all five pictures on the first call and keeps them, so both sides of a comparison fill
// the same cells. Callers fetch their picture before the timing loop, which keeps its making out
// of the figures. An unknown name makes at() throw.
const fillpics::Picture& picture(const std::string& name) {
    static std::map<std::string, fillpics::Picture> pics = [] {
        std::map<std::string, fillpics::Picture> m;
        m.emplace("open", fillpics::open(W, H));
        m.emplace("hserp", fillpics::horizontalSerpentine(W, H));
        m.emplace("vserp", fillpics::verticalSerpentine(W, H));
        m.emplace("noise", fillpics::noise(W, H, 0.39, 777));
        m.emplace("grid", fillpics::grid(W, H, 7));
        return m;
    }();
    return pics.at(name);
}

// Area cells become opaque white and the others opaque black, the same two colours cvPicture uses,
// so both fills meet the same borders.
void load(FillCanvas& c, const fillpics::Picture& p) {
    c.reset(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            c.setCell(x, y, p.area[static_cast<size_t>(y) * p.w + x] ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255));
}

// The start cell of each case: a cell of the largest area, so that the noise
// picture fills its spanning cluster.
std::pair<int, int> seedOf(const fillpics::Picture& p) {
    // Only a visited mark: -1 for a cell not yet seen, 1 for one already taken.
    std::vector<int> label(p.area.size(), -1);
    std::vector<size_t> stack;
    size_t best = 0, bestSize = 0;
    for (size_t s = 0; s < p.area.size(); ++s) {
        if (!p.area[s] || label[s] >= 0) continue;
        size_t size = 0;
        stack.push_back(s);
        // Cells are marked when pushed, not when popped, so none enters the stack twice and size
        // counts each cell once.
        label[s] = 1;
        while (!stack.empty()) {
            size_t i = stack.back();
            stack.pop_back();
            ++size;
            int x = static_cast<int>(i % p.w), y = static_cast<int>(i / p.w);
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                // Tested on x and y before the flat index is made: a step left from x = 0 would
                // otherwise land on the last cell of the row above.
                if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h) continue;
                size_t j = static_cast<size_t>(ny) * p.w + nx;
                if (p.area[j] && label[j] < 0) {
                    label[j] = 1;
                    stack.push_back(j);
                }
            }
        }
        // Strictly larger, so among areas of equal size the first in row order wins. A picture
        // without any area gives the cell (0, 0).
        if (size > bestSize) {
            bestSize = size;
            best = s;
        }
    }
    // Back from the flat index to a cell: with a width of 1024, index 2053 is x = 5, y = 2.
    return {static_cast<int>(best % p.w), static_cast<int>(best / p.w)};
}

// One first fill per iteration (the picture is restored outside the timing).
void oursFirstFill(benchmark::State& st, const std::string& name) {
    const auto& p = picture(name);
    FillCanvas base;
    load(base, p);
    FillCanvas c;
    load(c, p);
    std::vector<uint8_t> tex(static_cast<size_t>(W) * H * 4);
    auto [x, y] = seedOf(p);
    for (auto _ : st) {
        st.PauseTiming();
        // Takes the last iteration's paint off again, so that each fill starts on a white area.
        // base itself is never painted.
        std::memcpy(c.data(), base.data(), static_cast<size_t>(W) * H * 4);
        st.ResumeTiming();
        c.fill(x, y, Color4B(200, 40, 40, 255), false, tex.data());
        benchmark::DoNotOptimize(tex.data());
    }
}

// Repainting one area with alternating colours (no restore needed).
void oursRepaint(benchmark::State& st) {
    FillCanvas c;
    load(c, picture("open"));
    std::vector<uint8_t> tex(static_cast<size_t>(W) * H * 4);
    // Switches the colour each time, so a fill never finds the area already in the colour it asks
    // for.
    bool flip = false;
    for (auto _ : st) {
        c.fill(10, 10, flip ? Color4B(200, 40, 40, 255) : Color4B(40, 40, 200, 255), false, tex.data());
        flip = !flip;
        benchmark::DoNotOptimize(tex.data());
    }
}

// 12,000 taps on a grid of 7 x 7 areas, one tap an area.
void oursGridTaps(benchmark::State& st) {
    const auto& p = picture("grid");
    FillCanvas base;
    load(base, p);
    FillCanvas c;
    load(c, p);
    std::vector<uint8_t> tex(static_cast<size_t>(W) * H * 4);
    for (auto _ : st) {
        st.PauseTiming();
        std::memcpy(c.data(), base.data(), static_cast<size_t>(W) * H * 4);
        st.ResumeTiming();
        int taps = 0;
        // 128 taps fit in a row and 96 rows in the height, 12,288 points in all; the limit stops
        // the taps after 93 full rows and 96 taps of the next.
        for (int y = 3; y < H && taps < 12000; y += 8)
            for (int x = 3; x < W && taps < 12000; x += 8, ++taps) c.fill(x, y, Color4B(30, 200, 60, 255), false, tex.data());
        benchmark::DoNotOptimize(tex.data());
    }
    // The taps of all iterations divided by the time, then inverted, which gives seconds per tap:
    // an iteration of 24 ms yields 0.000002, or 2 microseconds.
    st.counters["us_per_tap"] = benchmark::Counter(12000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 200 moves of 20 units with a 128 x 128 brush over a 768 x 1024 pattern.
void oursReveal(benchmark::State& st) {
    RevealCanvas r;
    r.reset(768, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) r.setCell(x, y, Color4B(x & 255, y & 255, 90, ((x / 16 + y / 16) % 3) ? 255 : 0));
    std::vector<uint8_t> tex(static_cast<size_t>(768) * 1024 * 4);
    std::vector<plat::Vec2> corners;
    for (auto _ : st) {
        // The stroke restarts here in every iteration. It zigzags, 25 moves to the right and 25 to
        // the left, while y climbs by 14.2 a move and returns to 100 once past 900. That return is
        // stamped like any other move, about 795 units long with 199 stamps. cvReveal follows the
        // same path.
        plat::Vec2 prev(100, 100);
        for (int m = 0; m < 200; ++m) {
            plat::Vec2 next = prev + plat::Vec2((m / 25) % 2 ? -14.0f : 14.0f, 14.2f);
            if (next.y > 900) next.y = 100;
            // One stamp every 4 units, as a touch move of the reveal sprite:
            // the move's stamps go down in one call, as the sprite puts them.
            float d = prev.distance(next);
            // clear() keeps the capacity, so the vector seldom has to allocate inside the timed
            // loop.
            corners.clear();
            // An ordinary move is about 19.9 units long and gives five stamps, at 0, 4, 8, 12 and
            // 16. The end point is left to the next move, which starts there. A move shorter than
            // one unit gives none, so there is no division by a zero d.
            for (int i = 0; i < static_cast<int>(d); i += 4)
                corners.push_back(prev + (next - prev) * (static_cast<float>(i) / d) - plat::Vec2(1.28f, 1.28f));
            r.stamps(corners, 128, 128, tex.data());
            prev = next;
        }
        benchmark::DoNotOptimize(tex.data());
    }
}

#ifdef MW_HAVE_OPENCV
// The same cells as load() sets, in three channels without alpha. at() takes the row first, hence
// (y, x).
cv::Mat cvPicture(const fillpics::Picture& p) {
    cv::Mat m(p.h, p.w, CV_8UC3);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            m.at<cv::Vec3b>(y, x) = p.area[static_cast<size_t>(y) * p.w + x] ? cv::Vec3b(255, 255, 255) : cv::Vec3b(0, 0, 0);
    return m;
}

void cvFirstFill(benchmark::State& st, const std::string& name) {
    const auto& p = picture(name);
    // clone() copies the pixels. A plain Mat copy would share them with base, and filling m would
    // then spoil the picture it is restored from.
    cv::Mat base = cvPicture(p), m = base.clone();
    auto [x, y] = seedOf(p);
    for (auto _ : st) {
        st.PauseTiming();
        base.copyTo(m);
        st.ResumeTiming();
        // OpenCV's usual channel order is blue, green, red, so this is the (200, 40, 40) of
        // oursFirstFill. The last argument asks for 4-connected filling, and the empty scalars
        // before it for zero tolerance.
        cv::floodFill(m, cv::Point(x, y), cv::Scalar(40, 40, 200), nullptr, cv::Scalar(), cv::Scalar(), 4);
        benchmark::DoNotOptimize(m.data);
    }
}

// Works without a restore for the same reason as oursRepaint: the two colours alternate.
void cvRepaint(benchmark::State& st) {
    cv::Mat m = cvPicture(picture("open"));
    bool flip = false;
    for (auto _ : st) {
        cv::floodFill(m, cv::Point(10, 10), flip ? cv::Scalar(40, 40, 200) : cv::Scalar(200, 40, 40), nullptr, cv::Scalar(),
                      cv::Scalar(), 4);
        flip = !flip;
        benchmark::DoNotOptimize(m.data);
    }
}

void cvGridTaps(benchmark::State& st) {
    cv::Mat base = cvPicture(picture("grid")), m = base.clone();
    for (auto _ : st) {
        st.PauseTiming();
        // Without this, every tap after the first iteration would meet an area already in the
        // tap's colour. m has the size and type of base, so copyTo reuses its memory.
        base.copyTo(m);
        st.ResumeTiming();
        int taps = 0;
        for (int y = 3; y < H && taps < 12000; y += 8)
            for (int x = 3; x < W && taps < 12000; x += 8, ++taps)
                cv::floodFill(m, cv::Point(x, y), cv::Scalar(60, 200, 30), nullptr, cv::Scalar(), cv::Scalar(), 4);
        benchmark::DoNotOptimize(m.data);
    }
    st.counters["us_per_tap"] = benchmark::Counter(12000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void cvReveal(benchmark::State& st) {
    // Mat takes rows before columns, so this is 768 wide and 1024 high. tex is not cleared between
    // iterations; later ones copy the same pixels over the earlier ones.
    cv::Mat pattern(1024, 768, CV_8UC4), mask(1024, 768, CV_8UC1), tex(1024, 768, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            // Alpha also serves as the copy mask, in blocks of 16 x 16: x = 16, y = 0 gives 1 and
            // is opaque, while x = 32, y = 16 gives 3 and is a hole, where the stamp leaves the
            // texture as it was.
            uint8_t a = ((x / 16 + y / 16) % 3) ? 255 : 0;
            pattern.at<cv::Vec4b>(y, x) = cv::Vec4b(x & 255, y & 255, 90, a);
            mask.at<uint8_t>(y, x) = a;
        }
    for (auto _ : st) {
        cv::Point2f prev(100, 100);
        for (int m = 0; m < 200; ++m) {
            cv::Point2f next = prev + cv::Point2f((m / 25) % 2 ? -14.0f : 14.0f, 14.2f);
            if (next.y > 900) next.y = 100;
            float d = std::hypot(next.x - prev.x, next.y - prev.y);
            for (int i = 0; i < static_cast<int>(d); i += 4) {
                float sx = prev.x + (next.x - prev.x) * i / d - 1.28f, sy = prev.y + (next.y - prev.y) * i / d - 1.28f;
                // The intersection cuts the stamp to the texture, since taking a region that
                // reaches outside a Mat is an error.
                cv::Rect r = cv::Rect(static_cast<int>(sx), static_cast<int>(sy), 128, 128) & cv::Rect(0, 0, 768, 1024);
                pattern(r).copyTo(tex(r), mask(r));
            }
            prev = next;
        }
        benchmark::DoNotOptimize(tex.data);
    }
}
#endif

// Collects each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Holds milliseconds per iteration by benchmark name: 0.5 seconds over 100 iterations is
    // stored as 5. A later run of the same name replaces the earlier value.
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.iterations > 0) ns[r.benchmark_name()] = r.real_accumulated_time * 1e3 / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Each name must be a key in picture(). The endings /ours and /opencv of the registered names
    // matter too, because the table below pairs the results by them.
    const char* cases[] = {"open", "hserp", "vserp", "noise"};
    for (auto c : cases) {
        benchmark::RegisterBenchmark((std::string("fill/") + c + "/ours").c_str(), oursFirstFill, std::string(c))
            ->Unit(benchmark::kMillisecond);
#ifdef MW_HAVE_OPENCV
        benchmark::RegisterBenchmark((std::string("fill/") + c + "/opencv").c_str(), cvFirstFill, std::string(c))
            ->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::RegisterBenchmark("fill/grid_taps/ours", oursGridTaps)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fill/repaint/ours", oursRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reveal/stroke/ours", oursReveal)->Unit(benchmark::kMillisecond);
#ifdef MW_HAVE_OPENCV
    benchmark::RegisterBenchmark("fill/grid_taps/opencv", cvGridTaps)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fill/repaint/opencv", cvRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reveal/stroke/opencv", cvReveal)->Unit(benchmark::kMillisecond);
#endif
    bench::sayBuild();
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n%-22s %12s %12s %8s\n", "case", "ours ms", "opencv ms", "ratio");
    for (auto& [name, t] : rep.ns) {
        // The length is tested first, because size() - 5 would wrap round for a shorter name.
        if (name.size() < 5 || name.compare(name.size() - 5, 5, "/ours") != 0) continue;
        std::string stem = name.substr(0, name.size() - 5);
        auto cv = rep.ns.find(stem + "/opencv");
        // No partner was run, for example in a build without MW_HAVE_OPENCV or when a filter left
        // it out, so only our time is printed.
        if (cv == rep.ns.end()) {
            std::printf("%-22s %12.3f %12s %8s\n", stem.c_str(), t, "-", "-");
        } else {
            // Above 1 means ours is slower: 6 ms against 4 ms prints 1.50.
            std::printf("%-22s %12.3f %12.3f %8.2f\n", stem.c_str(), t, cv->second, t / cv->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
