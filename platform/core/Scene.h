// The root of a screen: window-sized, positioned by its lower-left corner,
// scaled and rotated about its centre.
#pragma once

#include "core/Node.h"

namespace plat {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string getDescription() const override { return "Scene"; }

protected:
    Scene();
};

}  // namespace plat
