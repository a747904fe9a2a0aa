// File access of the skeleton runtime: text files by name through the file
// utilities (search paths), a `missing` trace for files that are not there.
#pragma once

#include <string>

namespace plat {
namespace spine {
namespace files {

// Reads the whole file. A file that does not exist traces
// {"ev":"missing","file":name} and gives false; so does an unreadable one.
bool readText(const std::string& name, std::string* out);
// The folder part of a file name, with its trailing '/' ("" for none).
std::string directoryOf(const std::string& name);

}  // namespace files
}  // namespace spine
}  // namespace plat
