// The node tree of a scene as JSON, for scripts and tests:
//   {"class":"Scene","tag":-1,"position":[0,0],"anchor":[0,0],"size":[1024,768],
//    "scale":[1,1],"rotation":0,"opacity":255,"visible":true,"z":0,
//    "texture":"Splash.png" (sprites only),"children":[...]}
// "class" is the node's getDescription() (the class name as written in the code).
// Skeleton nodes add "skeleton" (json file) and "animations" (current animation
// of tracks 0 to 3, "" for an empty track, trailing empty tracks left out);
// labels add "text"; particle systems add "particles" (plist file).
#pragma once

#include <string>

namespace plat {
class Node;
}

namespace sim {

// Pretty-printed JSON of `node` and its subtree; "null" for a null node.
std::string dumpNodeTree(const plat::Node* node);

}  // namespace sim
