// libFuzzer entry points for the loaders (built only with MW_LIBFUZZER; one
// executable per target, chosen by MW_FUZZ_PLIST / MW_FUZZ_PNG /
// MW_FUZZ_PARTICLES).
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "base/Ref.h"
#include "draw/Image.h"
#include "draw/Renderer.h"
#include "draw/TextureCache.h"
#include "ui/ParticleSystem.h"
#include "ui/PlistReader.h"

using namespace plat;

// One loader, picked at build time, gets each input: plist entries are read back as strings,
// decoded image bytes are summed, and particle definitions are stepped and drawn into a 64 x 64
// frame. Refused input is an ordinary result and also returns 0.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(MW_FUZZ_PLIST)
    PlistValue v;
    if (PlistReader::parse(data, size, v))
        for (auto& kv : v.entries()) (void)kv.second.asString();
#elif defined(MW_FUZZ_PNG)
    Image* img = new Image();
    if (img->initWithImageData(data, size)) {
        unsigned sum = 0;
        for (size_t i = 0; i < img->getDataLen(); ++i) sum += img->getData()[i];
        (void)sum;
    }
    img->release();
#elif defined(MW_FUZZ_PARTICLES)
    static Renderer renderer;
    PlistValue dict;
    if (!PlistReader::parse(data, size, dict) || !dict.isDict()) return 0;
    // Cached textures are dropped so that an input cannot pick up an image decoded for an earlier
    // one.
    TextureCache::getInstance()->removeAllTextures();
    {
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create();
        ps->initWithDictionary(dict, "");
        renderer.beginFrame(64, 64);
        for (int i = 0; i < 6; ++i) ps->update(1.0f / 30);
        ps->visit(&renderer, renderer.rootTransform(), 0);
        renderer.endFrame();
    }
    // The scope above has already let go of ps, so clearing the pool drops the autoreleased
    // references before the next input.
    AutoreleasePool::getInstance().clear();
#endif
    return 0;
}
