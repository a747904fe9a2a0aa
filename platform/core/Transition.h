// Scene transitions. A transition is a scene that holds the outgoing and the
// incoming scene for its duration. Entering it switches the event dispatcher
// off, tells the outgoing scene its exit starts and lets the incoming scene
// enter; `finish` replaces the transition by its incoming scene at the next
// frame; leaving it switches the dispatcher back on, lets the outgoing scene
// exit and completes the incoming scene's entry.
#pragma once

#include "core/Scene.h"

namespace plat {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float t, Scene* scene);
    virtual bool initWithDuration(float t, Scene* scene);

    // Replaces this transition with the incoming scene at the next frame.
    void finish();
    // Hides the outgoing scene and shows the incoming one.
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "TransitionScene"; }

    ~TransitionScene() override;

protected:
    TransitionScene() = default;
    // Which scene is drawn on top; the incoming one by default.
    virtual void sceneOrder() { _isInSceneOnTop = true; }
    void setNewScene();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    bool _isInSceneOnTop = true;
    bool _isSendCleanupToScene = false;
    bool _finishing = false;
};

}  // namespace plat
