#include "SkeletonFiles.h"

#include <fstream>
#include <sstream>

#include "Trace.h"
#if __has_include("FileUtils.h")
#include "FileUtils.h"
#define MW_SKELETON_HAVE_FILEUTILS 1
#endif

namespace plat {
namespace spine {
namespace files {

bool readText(const std::string& name, std::string* out) {
    out->clear();
#ifdef MW_SKELETON_HAVE_FILEUTILS
    FileUtils* fu = FileUtils::getInstance();
    std::string full = name.empty() ? std::string() : fu->fullPathForFilename(name);
    if (full.empty()) {
        Trace::get().event("missing").str("file", name);
        return false;
    }
    *out = fu->getStringFromFile(full);
    return true;
#else
    std::ifstream in(name, std::ios::binary);
    if (name.empty() || !in) {
        Trace::get().event("missing").str("file", name);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
#endif
}

std::string directoryOf(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace files
}  // namespace spine
}  // namespace plat
