/*
 * Resolves a skeleton file name through the search paths to read the whole text, and cuts the
 * folder part off a name.
 */
#include "skeleton/SkeletonFiles.h"

#include "base/FileUtils.h"
#include "base/Trace.h"

namespace plat {
namespace spine {
namespace files {

bool readText(const std::string& name, std::string* out) {
    out->clear();
    FileUtils* fu = FileUtils::getInstance();
    std::string full = name.empty() ? std::string() : fu->fullPathForFilename(name);
    if (full.empty()) {
        Trace::get().event("missing").str("file", name);
        return false;
    }
    *out = fu->getStringFromFile(full);
    return true;
}

std::string directoryOf(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    // Cuts after the last slash of either kind: "a/b.json" gives "a/".
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace files
}  // namespace spine
}  // namespace plat
