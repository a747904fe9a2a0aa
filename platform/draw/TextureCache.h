// Textures loaded from files, keyed by the resolved path. Holders (sprites,
// frames, particle systems) retain their textures, so forgetting an entry
// never pulls a texture from under something that draws it.
#pragma once

#include <map>
#include <string>

#include "base/Ref.h"
#include "draw/Texture2D.h"

namespace plat {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a file, loaded on first use. Null for a missing or
    // malformed file, after a `missing` trace event.
    Texture2D* addImage(const std::string& name);
    // Makes a texture of `image` under `key` (or returns the one already there).
    Texture2D* addImage(Image* image, const std::string& key);
    // By name or resolved path; null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Forgets every entry; textures still held elsewhere live on.
    void removeAllTextures();
    // Forgets the entries nobody else holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    size_t size() const { return _textures.size(); }
    std::string getCachedTextureInfo() const;

private:
    TextureCache() = default;
    std::string resolve(const std::string& name) const;
    std::map<std::string, RefPtr<Texture2D>> _textures;
};

}  // namespace plat
