// The level base's touch space: a scene that names a content layer gets its
// touch points, and the touch-end log line, in that layer's space, however
// the layer is squeezed inside the scene layer; a scene that names none gets
// the scene layer's.
#include <new>
#include <string>
#include <vector>

#include "KitHelpers.h"
#include "LevelBase.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

class Spaces : public LevelBase {
public:
    static Spaces* make(int touchLayer) {
        touchLayerOfNext = touchLayer;
        Scene* scene = KitCreateScene<Spaces>();
        return dynamic_cast<Spaces*>(scene->getChildren()[0]);
    }
    static Spaces* create() { return KitCreateLayer(new (std::nothrow) Spaces()); }
    std::string getDescription() const override { return "Spaces"; }

    std::vector<Vec2> began, moved, ended;

protected:
    Spaces() : LevelBase(def()) {}
    static LevelDef def() {
        LevelDef d = LevelDefNamed("Maplewhisk : Spaces");
        d.layerZ = {0};
        d.touchLayer = touchLayerOfNext;
        return d;
    }
    bool buildScene() override {
        // The content layer squeezed once more inside the squeezed scene layer.
        layers[0]->setScaleX(0.5f);
        return true;
    }
    bool touchBegan(const Vec2& p) override {
        began.push_back(p);
        return true;
    }
    void touchMoved(const Vec2& p) override { moved.push_back(p); }
    void touchEnded(const Vec2& p) override { ended.push_back(p); }

    static int touchLayerOfNext;
};
int Spaces::touchLayerOfNext = -1;

void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST_F(ShellTest, TouchPointsAndTheTouchEndLogAreInTheNamedLayersSpace) {
    struct Case {
        int touchLayer;
        const char* space;
    } cases[] = {{-1, "scene layer"}, {0, "content layer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        Spaces* view = Spaces::make(c.touchLayer);
        show(view->getScene());
        Node* space = c.touchLayer < 0 ? static_cast<Node*>(view) : static_cast<Node*>(view->layers[0]);
        const Vec2 a(300, 200), b(700, 500);
        plat::Trace::get().clearCaptured();
        touchAt(space, a, EventTouch::EventCode::BEGAN);
        touchAt(space, b, EventTouch::EventCode::MOVED);
        touchAt(space, b, EventTouch::EventCode::ENDED);
        ASSERT_EQ(view->began.size(), 1u);
        ASSERT_EQ(view->moved.size(), 1u);
        ASSERT_EQ(view->ended.size(), 1u);
        expectNear(view->began[0], a);
        expectNear(view->moved[0], b);
        expectNear(view->ended[0], b);
        expectNear(view->touchPoint, b);
        auto logs = events("log", "text", "Vec2(POSX*700,POSY*500)");
        EXPECT_EQ(logs.size(), 1u);
    }
}

}  // namespace
