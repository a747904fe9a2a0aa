// A window-sized container. It ignores its anchor for positioning (its
// position is its lower-left corner) but scales and rotates about the anchor,
// (0.5, 0.5) by default.
#pragma once

#include "core/Node.h"

namespace plat {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string getDescription() const override { return "Layer"; }

protected:
    Layer();
};

}  // namespace plat
