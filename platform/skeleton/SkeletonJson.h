// Reads skeleton json (the 3.x layout) into SkeletonData:
//
//   "skeleton"   version, hash, size
//   "bones"      name, parent, length, x, y, rotation, scaleX/Y, shearX/Y,
//                transform (or the older inheritRotation / inheritScale)
//   "slots"      name, bone, color "rrggbbaa", attachment, blend
//   "skins"      {"default": {slot: {key: {...}}}} or
//                [{"name": "default", "attachments": {slot: {key: {...}}}}]
//   "animations" {name: {"bones": {bone: {rotate|translate|scale|shear: [keys]}},
//                        "slots": {slot: {attachment|color: [keys]}},
//                        "drawOrder": [{"time", "offsets": [{"slot", "offset"}]}]}}
//
// Keys carry "curve": "stepped", "curve": [cx1, cy1, cx2, cy2] or
// "curve": cx1 with "c2", "c3", "c4". Only region attachments are built;
// other kinds are logged once per file and skipped, as are constraints.
// Lengths and positions are multiplied by the scale given to the reader.
// Errors are returned (getError()), never thrown.
#pragma once

#include <cstddef>
#include <string>

#include "skeleton/SkeletonData.h"

namespace plat {
namespace spine {

class Atlas;

class SkeletonJson {
public:
    // Region attachments look their pictures up in `atlas` (may be null: no
    // attachment then has a picture).
    explicit SkeletonJson(const Atlas* atlas);

    void setScale(float s) { _scale = s; }
    float getScale() const { return _scale; }

    // Null on failure, with the reason in getError(): the parser's own text,
    // or "Error reading skeleton data file." when the file cannot be read.
    // A missing file also traces {"ev":"missing","file":name}.
    SkeletonData* readSkeletonDataFile(const std::string& file);
    SkeletonData* readSkeletonData(const char* json, size_t length);
    SkeletonData* readSkeletonData(const std::string& json) {
        return readSkeletonData(json.data(), json.size());
    }
    const std::string& getError() const { return _error; }

    static constexpr const char* kReadError = "Error reading skeleton data file.";

private:
    const Atlas* _atlas;
    float _scale = 1;
    std::string _error;
    std::string _file;  // the file being read, named in log lines
};

}  // namespace spine

using spine::SkeletonJson;

}  // namespace plat
