// Frame cost of the compositor on one core: a full-window background and 40
// sprites under the game's 0.8 horizontal layer squeeze, with and without a
// set of turned and scaled sprites on top. Reports milliseconds per frame and
// the share of the 16.7 ms budget of 60 frames per second. A third case adds a
// particle-like burst of 150 small tinted, turned, additive quads; a fourth
// four 300 x 400 pictures drawn with the hue program. Then the game's own
// scenes at the busiest moment of each built level (GameScenes.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchReport.h"
#include "GameScenes.h"
#include "SpriteWithHue.h"
#include "core/Node.h"
#include "draw/GLProgram.h"
#include "draw/Renderer.h"
#include "draw/Sprite.h"
#include "draw/Texture2D.h"

using namespace plat;

namespace {

// A premultiplied picture: an opaque gradient, or a soft disc with alpha.
Texture2D* makeTexture(int w, int h, bool disc, uint8_t hue) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            float a = 1;
            if (disc) {
                float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                float d = std::sqrt(dx * dx + dy * dy) * 2;
                a = d >= 1 ? 0 : (d > 0.8f ? (1 - d) / 0.2f : 1);
            }
            p[0] = static_cast<uint8_t>((x * 255 / w) * a);
            p[1] = static_cast<uint8_t>(hue * a);
            p[2] = static_cast<uint8_t>((y * 255 / h) * a);
            p[3] = static_cast<uint8_t>(255 * a);
        }
    auto* t = new Texture2D();
    t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, w, h,
                    Size(static_cast<float>(w), static_cast<float>(h)));
    t->setPremultipliedAlpha(true);
    return t;
}

struct Scene {
    Node* root = nullptr;
    std::vector<Texture2D*> textures;

    explicit Scene(bool turned, int particles = 0, int hued = 0) {
        root = Node::create();
        root->retain();
        // The squeezed layer: 0.8 horizontally about the window centre.
        Node* layer = Node::create();
        layer->setContentSize(Size(1024, 768));
        layer->setAnchorPoint(Vec2(0.5f, 0.5f));
        layer->setPosition(512, 384);
        layer->setScaleX(0.8f);
        root->addChild(layer);
        // The background, stretched by 1.25 against the squeeze.
        Texture2D* bg = makeTexture(1024, 768, false, 90);
        textures.push_back(bg);
        Sprite* back = Sprite::createWithTexture(bg);
        back->setPosition(512, 384);
        back->setScaleX(1.25f);
        layer->addChild(back);
        for (int i = 0; i < 4; ++i) textures.push_back(makeTexture(96 + 32 * i, 96 + 32 * i, true, 40 * i));
        for (int i = 0; i < 40; ++i) {
            Sprite* s = Sprite::createWithTexture(textures[1 + i % 4]);
            s->setPosition(60.0f + (i % 8) * 125.0f, 80.0f + (i / 8) * 150.0f);
            layer->addChild(s, i % 3);
        }
        if (turned) {
            for (int i = 0; i < 10; ++i) {
                Sprite* s = Sprite::createWithTexture(textures[1 + i % 4]);
                s->setPosition(100.0f + i * 90.0f, 384.0f + (i % 2) * 120.0f);
                s->setRotation(17.0f + i * 31.0f);
                s->setScale(0.7f + 0.1f * i);
                layer->addChild(s, 5);
            }
        }
        // Hue-shifted pictures (the dress-up's tintable parts).
        if (hued > 0) {
            GLProgram* p = hueProgram();
            textures.push_back(makeTexture(300, 400, true, 200));
            for (int i = 0; i < hued; ++i) {
                Sprite* s = Sprite::createWithTexture(textures.back());
                s->setPosition(200.0f + i * 200.0f, 384.0f);
                GLProgramState* st = GLProgramState::create(p);
                static const float m[9] = {0.2f, 0.7f, 0.1f, 0.1f, 0.2f, 0.7f, 0.7f, 0.1f, 0.2f};
                st->setUniformMat3("u_hue", m);
                st->setUniformFloat("u_alpha", 1);
                s->setGLProgramState(st);
                layer->addChild(s, 7);
            }
        }
        // A burst: small tinted, turned quads blended additively.
        for (int i = 0; i < particles; ++i) {
            Sprite* p = Sprite::createWithTexture(textures[1]);
            p->setPosition(200.0f + (i * 37) % 600, 200.0f + (i * 53) % 400);
            p->setScale(0.25f + 0.01f * (i % 25));
            p->setRotation(static_cast<float>(i * 13));
            p->setColor(Color3B(255, static_cast<uint8_t>(100 + i % 150), 40));
            p->setOpacity(static_cast<uint8_t>(120 + i % 120));
            p->setBlendFunc(BlendFunc::ADDITIVE);
            layer->addChild(p, 6);
        }
    }
    ~Scene() {
        root->release();
        for (auto* t : textures) t->release();
        AutoreleasePool::getInstance().clear();
    }
};

void runFrames(benchmark::State& state, bool turned, int particles = 0, int hued = 0) {
    Scene scene(turned, particles, hued);
    Renderer renderer;
    for (auto _ : state) {
        renderer.beginFrame(1024, 768);
        scene.root->visit(&renderer, renderer.rootTransform(), 0);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.framePixels());
    }
    state.counters["quads"] = renderer.drawnQuads();
}

void BM_SqueezedBackgroundAnd40Sprites(benchmark::State& state) { runFrames(state, false); }
void BM_SqueezedWithTurnedAndScaledSprites(benchmark::State& state) { runFrames(state, true); }

void BM_SqueezedWithTurnedSpritesAndABurstOf150(benchmark::State& state) { runFrames(state, true, 150); }
void BM_SqueezedWithFourHueSprites(benchmark::State& state) { runFrames(state, false, 0, 4); }

BENCHMARK(BM_SqueezedBackgroundAnd40Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqueezedWithTurnedAndScaledSprites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqueezedWithTurnedSpritesAndABurstOf150)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqueezedWithFourHueSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    gamescenes::registerGameScenes();
    return bench::runWithBudget(argc, argv);
}
