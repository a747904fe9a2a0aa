// A texture that keeps its pixels in CPU memory: single texels are read and
// written while the child paints, and `apply` uploads them once per stroke or
// fill. It adopts the buffer it is made from (no copy) and frees it with the
// C allocator.
#pragma once

#include <cstdint>

#include "plat.h"

class CCTexture2DMutable : public plat::Texture2D {
public:
    CCTexture2DMutable();
    ~CCTexture2DMutable() override;

    // Initialises the texture from `data` (rows of pixelsWide texels from
    // row 0 up, allocated with malloc) and adopts the buffer. When the texture
    // refuses the data, returns false and the buffer stays the caller's.
    bool initWithData(void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const plat::Size& contentSize);

    virtual void* getTexData() { return pixelData; }
    // Replaces the buffer pointer, nothing else.
    virtual void setTexData(void* data) { pixelData = static_cast<uint8_t*>(data); }

    // The texel at the point (coordinates truncated toward zero); (0, 0, 0, 0)
    // outside the content, without a buffer or for an unknown format.
    plat::Color4B pixelAt(const plat::Vec2& point) const;
    // Writes one texel packed for the format; false (nothing written) in the
    // cases where pixelAt reads (0, 0, 0, 0).
    bool setPixelAt(const plat::Vec2& point, const plat::Color4B& colour);
    // Uploads the buffer. Rows written only through `pixelData` directly must
    // be announced with markRowsChanged; otherwise the whole picture goes up.
    void apply();

    // Callers that write many texels straight into the buffer (the fill) tell
    // which rows they touched so that the upload sends only those.
    void markRowsChanged(int firstRow, int lastRow);
    void markAllChanged();
    bool isDirty() const { return dirty; }
    int getBytesPerPixel() const { return bytesPerPixel; }
    const plat::Size& getGivenSize() const { return givenSize; }
    // Number of uploads so far (tests).
    unsigned getUploadCount() const { return uploads; }

private:
    uint8_t* pixelData = nullptr;
    plat::Size givenSize;
    PixelFormat pixelFormat = PixelFormat::NONE;
    int bytesPerPixel = 0;
    bool dirty = false;
    // Rows changed since the last upload; [0, -1] when none is known.
    int changedFirst = 0, changedLast = -1;
    bool allChanged = true;
    unsigned uploads = 0;
};
