/*
 * Loads image files into textures and keeps each under its resolved path, or under the caller's
 * own key when the picture is already in memory. The map holds one counted reference per entry,
 * and the pointers handed out are borrowed, so a holder that outlives the entry must retain its
 * texture. Nothing here locks, so calls must not overlap between threads.
 */
#include "draw/TextureCache.h"

#include <cstdio>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "draw/Image.h"

namespace plat {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

std::string TextureCache::resolve(const std::string& name) const {
    if (name.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(name);
}

// A failed load leaves no entry, so the next call for the same name tries the file again.
Texture2D* TextureCache::addImage(const std::string& name) {
    std::string key = resolve(name);
    if (key.empty()) {
        log("TextureCache: missing image %s", name.c_str());
        Trace::get().event("missing").str("file", name);
        return nullptr;
    }
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    RefPtr<Image> image;
    image.reset(new Image());
    image->release();  // the RefPtr holds the only reference
    if (!image->initWithImageFile(key)) {
        log("TextureCache: malformed image %s", name.c_str());
        Trace::get().event("missing").str("file", name);
        return nullptr;
    }
    auto* tex = new Texture2D();
    if (!tex->initWithImage(image.get())) {
        tex->release();
        Trace::get().event("missing").str("file", name);
        return nullptr;
    }
    tex->setPath(key);
    _textures[key] = tex;
    // The new texture starts with one reference and the map adds a second; this release leaves the
    // map's alone, the count of 1 that removeUnusedTextures looks for.
    tex->release();  // held by the cache
    return tex;
}

// The key is used as given, without resolving it, and an entry already there wins even when
// `image` is a different picture.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    auto* tex = new Texture2D();
    if (!tex->initWithImage(image)) {
        tex->release();
        return nullptr;
    }
    _textures[key] = tex;
    tex->release();
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    // The exact key is tried first because pictures added from memory may have keys that name no
    // file.
    std::string full = resolve(key);
    if (full.empty()) return nullptr;
    it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() { _textures.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference. erase returns the next entry, so the loop must
        // not step again after it.
        if (it->second->getReferenceCount() == 1) it = _textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) it = _textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(resolve(key));
    if (it != _textures.end()) _textures.erase(it);
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string out;
    size_t bytes = 0;
    for (auto& [k, t] : _textures) {
        out += format("\"%s\" rc=%u name=%u %dx%d\n", k.c_str(), t->getReferenceCount(), t->getName(),
                      t->getPixelsWide(), t->getPixelsHigh());
        // Texels are kept as 4-byte words whatever the pixel format, so 1024x1024 counts as 4.00
        // MB. A cached premultiplied copy is not included.
        bytes += static_cast<size_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4;
    }
    out += format("TextureCache: %zu textures, %.2f MB\n", _textures.size(), bytes / (1024.0 * 1024.0));
    return out;
}

}  // namespace plat
