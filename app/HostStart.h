// What both runners do as the host does before and at launch: the writable
// folder and store, the seed, the trace, the resource root, then the start
// hook, the launch and the mount. Paths are handled without throwing: a name
// too long, a path over PATH_MAX or a symlink loop is a plain error.
#pragma once

#include <string>

#include "Options.h"

namespace sim {

// `p` made absolute and normal, without a trailing '/'; `p` itself when it
// cannot be.
std::string absolutePath(const std::string& p);
// Makes the folder `path` goes in; false when it is not a folder after that.
bool ensureParent(const std::string& path);
bool isFolder(const std::string& path);

// Sets the writable folder (`data`, made if missing), the store beside it,
// the random seed, the trace (`trace`; "" writes none) and the resource root
// (--assets, else $MW_ASSETS, else the assets folder beside the program).
// `assets` gets the asset folder. False with `error` when a folder or the
// trace cannot be used.
bool prepareHost(const Options& o, const std::string& data, const std::string& trace, std::string& assets,
                 std::string& error);

// The start hook and the launch, then the mount of `assets` unless --no-mount.
// The GL view must be set. False with `error`.
bool launchGame(const Options& o, const std::string& assets, std::string& error);

// The host mounts `dir`: the game's entry point "getMountFilePath" puts
// dir/ZUV in front of the search paths.
void mountAssets(const std::string& dir);

}  // namespace sim
