// A decoded picture in memory: RGBA, 8 bits per channel, row 0 at the top.
// PNG files are premultiplied on load; raw data keeps what it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Ref.h"

namespace plat {

class Image : public Ref {
public:
    enum class Format { PNG, JPG, RAW_DATA, UNKNOWN };

    Image();
    ~Image() override;

    // The largest picture decoded: a side of at most 16384 pixels and at
    // most 4096 x 4096 pixels in all (64 MiB decoded). A larger one is
    // refused with a log line, whatever the size of its file.
    static constexpr unsigned kMaxImageSide = 16384;
    static constexpr unsigned long long kMaxImagePixels = 4096ull * 4096ull;

    // Loads a PNG found through the file utilities. False (and a log line)
    // for a missing, malformed or too large file.
    bool initWithImageFile(const std::string& name);
    // Decodes PNG bytes.
    bool initWithImageData(const unsigned char* data, size_t len);
    // Copies width x height RGBA pixels (bitsPerComponent must be 8).
    bool initWithRawData(const unsigned char* data, size_t len, int width, int height,
                         int bitsPerComponent = 8, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    size_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool on) { _premultiplied = on; }
    // The file the picture came from ("" for data).
    const std::string& getFilePath() const { return _filePath; }
    Format getFileType() const { return _fileType; }

    // Writes a PNG at `path` (absolute, or relative to the writable folder),
    // with or without alpha; written to a temporary file and renamed, so a
    // reader never sees a partial file. Premultiplied pixels are stored
    // straight (an RGB file shows the picture as it looks over black).
    bool saveToFile(const std::string& path, bool isToRGB = true);

    // Gives up the pixel buffer (allocated with malloc; the new owner frees it
    // with free()). The image is empty afterwards.
    unsigned char* takeData();

private:
    void reset();
    bool decode(const unsigned char* data, size_t len, std::string* reason);
    unsigned char* _data = nullptr;
    size_t _dataLen = 0;
    int _width = 0, _height = 0;
    bool _premultiplied = false;
    std::string _filePath;
    Format _fileType = Format::UNKNOWN;
};

}  // namespace plat
