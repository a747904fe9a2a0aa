/*
 * Loads a particle definition, simulates its particles and draws them as textured quads.
 * initWithFile parses the plist and passes it to initWithDictionary, which fills the emitter
 * settings and finds a texture on disk or embedded in the definition. Once on stage, update emits
 * new particles, ages and moves the live ones, and may take a finished system off its parent. Live
 * particles occupy the first _particleCount slots of _particles, a rule that addParticle, update
 * and draw share.
 */
#include "ui/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "draw/GLProgram.h"
#include "draw/Image.h"
#include "draw/Renderer.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"
#include "ui/PlistReader.h"

namespace plat {

namespace {

// A uniform number in [-1, 1] from the platform's seeded source.
inline float randomMinus1To1() { return randomFloat01() * 2.0f - 1.0f; }

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Finite, or the fallback (a broken definition must not poison the maths).
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Standard base64 (whitespace ignored). False on any other character or a
// bad length.
bool decodeBase64(const std::string& in, std::vector<uint8_t>& out) {
    // Collects 6 bits per character and emits a byte whenever 8 or more are waiting. Values 19 and
    // 22 make 12 bits, 1238; shifting right by 4 gives 77, and 4 bits wait for the next character.
    // The '-' and '_' of the URL-safe alphabet are accepted too. An empty result counts as
    // failure.
    out.clear();
    out.reserve(in.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    int pad = 0;
    for (unsigned char c : in) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+' || c == '-') v = 62;
        else if (c == '/' || c == '_') v = 63;
        else if (c == '=') { ++pad; continue; }
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else return false;
        // After the first '=' just whitespace and further '=' may follow.
        if (pad) return false;  // data after padding
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    return !out.empty();
}

// Inflates gzip or zlib data; refuses output beyond `limit` bytes so a
// hostile file cannot ask for unbounded memory.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // 15 allows the largest window, and adding 32 tells zlib to detect the gzip or zlib header
    // itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // gzip or zlib header
    // The cast is needed because zlib declares next_in without const by default; inflate does not
    // write to its input.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t got = sizeof buf - zs.avail_out;
        // Checked before the append, so out does not grow past the limit. Setting an error code
        // here makes the function return false after the common clean-up.
        if (out.size() + got > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), buf, buf + got);
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // truncated stream
            break;
        }
    }
    inflateEnd(&zs);
    // A stream counts just when zlib has seen its end. After a failure out may still hold partial
    // data, so callers have to go by the return value.
    return rc == Z_STREAM_END && !out.empty();
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a bare name gives an empty string.
std::string dirnameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Color4B toColor4B(const Color4F& c, float opacity) {
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); };
    return Color4B(b(c.r), b(c.g), b(c.b), b(c.a * opacity));
}

}  // namespace

// Embedded textures larger than this (after inflating) are refused.
static constexpr size_t kMaxEmbeddedTextureBytes = 16u << 20;

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // Pairs with the retain in setTexture.
    if (_texture) _texture->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* ps = new ParticleSystem();
    // The result of init is not passed on: a file that cannot be read still yields a non-null
    // system, one that stays inert.
    ps->initWithFile(plistFile);
    ps->autorelease();
    return ps;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* ps = new ParticleSystem();
    ps->initWithTotalParticles(numberOfParticles);
    ps->autorelease();
    return ps;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    // The factories are repeated for this class so that the object made is a ParticleSystemQuad;
    // the initialisers are the inherited ones.
    auto* ps = new ParticleSystemQuad();
    ps->initWithFile(plistFile);
    ps->autorelease();
    return ps;
}

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* ps = new ParticleSystemQuad();
    // Starts with room for no particles; setTotalParticles has to give it some.
    ps->initWithTotalParticles(0);
    ps->autorelease();
    return ps;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* ps = new ParticleSystemQuad();
    ps->initWithTotalParticles(numberOfParticles);
    ps->autorelease();
    return ps;
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    // Sets the defaults that initWithDictionary then overwrites, so this has to run before any
    // value from a definition is stored.
    Node::init();
    setTotalParticles(numberOfParticles);
    _particleCount = 0;
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    return true;
}

void ParticleSystem::setTotalParticles(int n) {
    if (n < 0) n = 0;
    if (n > kMaxParticles) {
        log("particle system asks for %d particles; using %d", n, kMaxParticles);
        n = kMaxParticles;
    }
    _totalParticles = n;
    // The live count is cut together with the storage, so it does not point past the end.
    // Shrinking drops the particles in the highest slots, and the resize can move the rest, so no
    // Particle reference may be held across this call.
    if (_particleCount > n) _particleCount = n;
    _particles.resize(static_cast<size_t>(n));
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    _plistFile = plistFile;
    PlistValue dict;
    std::string full;
    if (!plistFile.empty()) full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    bool ok = false;
    if (!full.empty()) {
        std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(full);
        // The tests run left to right, so the parser is not called on an empty file, and a plist
        // whose root is not a dictionary is refused.
        ok = !bytes.empty() && PlistReader::parse(bytes.data(), bytes.size(), dict) && dict.isDict();
    }
    if (!ok) {
        Trace::get().event("missing").str("file", plistFile);
        log("particle definition missing or unreadable: %s", plistFile.c_str());
        initWithTotalParticles(0);
        // Has to follow initWithTotalParticles, which sets _isActive to true. _inert then keeps
        // resetSystem from starting the system again.
        _isActive = false;
        _inert = true;
        return false;
    }
    // The folder comes from the resolved path, not the name passed in, so a texture is looked for
    // beside the file that was really opened.
    return initWithDictionary(dict, dirnameOf(full));
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& dirname) {
    // Reads a number and puts the fallback in place of NaN or infinity, so the settings read
    // through it are finite.
    auto f = [&](const char* key, float fallback = 0) { return finiteOr(dict.getFloat(key, fallback), fallback); };

    int64_t maxParticles = dict.getInt("maxParticles", 0);
    if (maxParticles < 0) maxParticles = 0;
    // Narrowing a huge 64-bit count to int could wrap to a small or negative number. Cutting it to
    // one above the limit keeps it in range and still triggers the clamp and log in
    // setTotalParticles.
    if (maxParticles > kMaxParticles) maxParticles = kMaxParticles + 1;  // clamped (and logged) below
    initWithTotalParticles(static_cast<int>(maxParticles));

    _angle = f("angle");
    _angleVar = f("angleVariance");
    _duration = f("duration", DURATION_INFINITY);
    // Without blend keys the source is ONE and the destination ONE_MINUS_SRC_ALPHA. setTexture,
    // called last, may still change the pair to suit the texture.
    _blendFunc.src = static_cast<uint32_t>(dict.getInt("blendFuncSource", GL_ONE));
    _blendFunc.dst = static_cast<uint32_t>(dict.getInt("blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA));

    _startColor = {f("startColorRed"), f("startColorGreen"), f("startColorBlue"), f("startColorAlpha")};
    _startColorVar = {f("startColorVarianceRed"), f("startColorVarianceGreen"), f("startColorVarianceBlue"),
                      f("startColorVarianceAlpha")};
    _endColor = {f("finishColorRed"), f("finishColorGreen"), f("finishColorBlue"), f("finishColorAlpha")};
    _endColorVar = {f("finishColorVarianceRed"), f("finishColorVarianceGreen"), f("finishColorVarianceBlue"),
                    f("finishColorVarianceAlpha")};

    _startSize = f("startParticleSize");
    _startSizeVar = f("startParticleSizeVariance");
    _endSize = f("finishParticleSize");
    _endSizeVar = f("finishParticleSizeVariance");

    // The emitter's place in the definition becomes the node's position.
    setPosition(Vec2(f("sourcePositionx"), f("sourcePositiony")));
    // Spread around _sourcePosition, in the node's own space, applied when a particle is born.
    _posVar = Vec2(f("sourcePositionVariancex"), f("sourcePositionVariancey"));

    _startSpin = f("rotationStart");
    _startSpinVar = f("rotationStartVariance");
    _endSpin = f("rotationEnd");
    _endSpinVar = f("rotationEndVariance");

    // 1 selects radius mode and any other value gravity mode. The settings of both modes are read
    // below, and initParticle uses those of the chosen one.
    _emitterMode = dict.getInt("emitterType", 0) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    switch (dict.getInt("positionType", 0)) {
        case 1: _positionType = PositionType::RELATIVE; break;
        case 2: _positionType = PositionType::GROUPED; break;
        default: _positionType = PositionType::FREE; break;
    }

    // gravity mode
    _gravity = Vec2(f("gravityx"), f("gravityy"));
    _speed = f("speed");
    _speedVar = f("speedVariance");
    _radialAccel = f("radialAcceleration");
    _radialAccelVar = f("radialAccelVariance");
    _tangentialAccel = f("tangentialAcceleration");
    _tangentialAccelVar = f("tangentialAccelVariance");
    _rotationIsDir = dict.getBool("rotationIsDir", false);
    // radius mode
    _startRadius = f("maxRadius");
    // Particles travel from the maxRadius keys to the minRadius keys, hence the start and end
    // names.
    _startRadiusVar = f("maxRadiusVariance");
    _endRadius = f("minRadius");
    _endRadiusVar = f("minRadiusVariance");
    _rotatePerSecond = f("rotatePerSecond");
    _rotatePerSecondVar = f("rotatePerSecondVariance");

    // Becomes a plain factor for update: -1 in the file gives -1, any other value gives 1.
    _yCoordFlipped = dict.getInt("yCoordFlipped", 1) == -1 ? -1.0f : 1.0f;

    _life = f("particleLifespan");
    _lifeVar = f("particleLifespanVariance");
    // Emission rate: as given, else enough to keep the system full.
    float rate = f("emissionRate", -1);
    // With no usable rate, births are matched to deaths: 100 particles living 2 seconds need 50
    // per second. A lifespan of 0 or less gives an infinite rate, which update treats as filling
    // every free slot. An explicit 0 is kept and emits nothing.
    if (!(rate >= 0)) rate = _life > 0 ? _totalParticles / _life : (_totalParticles > 0 ? INFINITY : 0);
    _emissionRate = rate;

    // Texture: a file next to the definition, a file on the search paths, or
    // the PNG embedded in the definition (base64 of gzip or plain data).
    std::string texName = dict.getString("textureFileName");
    Texture2D* tex = nullptr;
    FileUtils* fu = FileUtils::getInstance();
    if (!texName.empty()) {
        // An absolute texture name is not joined to the folder and goes straight to the lookup
        // below.
        std::string local = (!dirname.empty() && texName[0] != '/') ? dirname + texName : std::string();
        if (!local.empty() && fu->isFileExist(local)) tex = TextureCache::getInstance()->addImage(local);
        // Also reached when the neighbouring file exists but could not be loaded.
        if (!tex && fu->isFileExist(texName)) tex = TextureCache::getInstance()->addImage(texName);
    }
    std::string embedded = dict.getString("textureImageData");
    if (!tex && !embedded.empty()) {
        std::vector<uint8_t> raw, png;
        if (decodeBase64(embedded, raw)) {
            const std::vector<uint8_t>* bytes = &raw;
            // Gzip data starts with 0x1f 0x8b, and a zlib stream usually with 0x78. Anything else,
            // such as a PNG that begins with 0x89, is handed to the image decoder as it is.
            if (raw.size() >= 2 && ((raw[0] == 0x1f && raw[1] == 0x8b) || raw[0] == 0x78)) {
                if (inflateData(raw, png, kMaxEmbeddedTextureBytes)) bytes = &png;
                else bytes = nullptr;
            }
            if (bytes) {
                auto* image = new Image();
                if (image->initWithImageData(bytes->data(), bytes->size())) {
                    // Without a texture name the key comes from the definition's path, so
                    // "fire.plist" gives "fire.plist#textureImageData" and unnamed textures of
                    // different definitions stay apart in the cache.
                    std::string key = !texName.empty() ? texName : _plistFile + "#textureImageData";
                    tex = TextureCache::getInstance()->addImage(image, key);
                }
                image->release();
            }
        }
    }
    // A definition that mentions no texture at all is not reported; draw just returns early for
    // it.
    if (!tex && (!texName.empty() || !embedded.empty())) {
        std::string what = !texName.empty() ? texName : _plistFile;
        Trace::get().event("missing").str("file", what);
        log("particle texture missing or unreadable: %s (%s)", what.c_str(), _plistFile.c_str());
    }
    // Comes last because choosing the blend needs the blend values read above.
    setTexture(tex);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, so dropping the old one cannot
    // free anything the new one depends on.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    updateBlendFunc();
}

// A premultiplied texture under the default blend takes premultiplied
// colours; a straight-alpha texture under the default blend switches to
// straight-alpha blending. Other blends are kept as the definition says.
void ParticleSystem::updateBlendFunc() {
    _opacityModifyRGB = false;
    if (!_texture) return;
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (_texture->hasPremultipliedAlpha()) _opacityModifyRGB = true;
        else _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Emission and movement begin here; until the node enters the stage nothing advances.
    scheduleUpdate();
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    // The slot just past the live ones is free by the packing rule, so raising the count
    // afterwards is enough to make the particle live.
    initParticle(_particles[static_cast<size_t>(_particleCount)]);
    ++_particleCount;
    return true;
}

void ParticleSystem::initParticle(Particle& p) {
    // The slot may hold a dead particle. Resetting it matters because several fields below are
    // written under a condition, and would otherwise keep old values.
    p = Particle();
    // Most settings follow this pattern, a base plus its variance times a number in [-1, 1]: a
    // life of 2 with variance 0.5 gives 1.5 to 2.5. A result below 0 becomes 0, and that particle
    // dies in its next ageing step.
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());

    p.pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    p.pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    Color4F start{clamp01(_startColor.r + _startColorVar.r * randomMinus1To1()),
                  clamp01(_startColor.g + _startColorVar.g * randomMinus1To1()),
                  clamp01(_startColor.b + _startColorVar.b * randomMinus1To1()),
                  clamp01(_startColor.a + _startColorVar.a * randomMinus1To1())};
    Color4F end{clamp01(_endColor.r + _endColorVar.r * randomMinus1To1()),
                clamp01(_endColor.g + _endColorVar.g * randomMinus1To1()),
                clamp01(_endColor.b + _endColorVar.b * randomMinus1To1()),
                clamp01(_endColor.a + _endColorVar.a * randomMinus1To1())};
    p.color = start;
    float ttl = p.timeToLive;
    if (ttl > 0) {
        // Differences are stored per second: red going from 1 to 0 over 2 seconds changes by -0.5.
        // Both ends are clamped first, so the fade stays within 0 to 1. The ttl test avoids
        // dividing by zero.
        p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                        (end.a - start.a) / ttl};
    }

    float startS = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    p.size = startS;
    // This marker value for the end size means that the size stays as it started, so deltaSize is
    // left alone.
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        float endS = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        if (ttl > 0) p.deltaSize = (endS - startS) / ttl;
    }

    float startA = _startSpin + _startSpinVar * randomMinus1To1();
    float endA = _endSpin + _endSpinVar * randomMinus1To1();
    p.rotation = startA;
    if (ttl > 0) p.deltaRotation = (endA - startA) / ttl;

    // Remembers where the emitter was at birth, in world space for FREE and in the parent's space
    // for RELATIVE. GROUPED stores nothing, so its particles move along with the emitter.
    if (_positionType == PositionType::FREE) p.startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE) p.startPos = _position;

    // One angle serves both modes: the direction of flight in gravity mode, the starting place on
    // the circle in radius mode.
    float a = degreesToRadians(_angle + _angleVar * randomMinus1To1());
    if (_emitterMode == Mode::GRAVITY) {
        Vec2 v(std::cos(a), std::sin(a));
        float s = _speed + _speedVar * randomMinus1To1();
        p.dir = v * s;
        p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin chosen above. The sign flips because a vector's angle grows
        // anticlockwise while draw turns particles clockwise; flying straight up, at 90 degrees,
        // gives -90.
        if (_rotationIsDir) p.rotation = -radiansToDegrees(p.dir.getAngle());
    } else {
        float startRadius = _startRadius + _startRadiusVar * randomMinus1To1();
        float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        if (_endRadius != START_RADIUS_EQUAL_TO_END_RADIUS && ttl > 0)
            p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // Despite its name the field holds radians per second, since update adds it to an angle in
        // radians: 360 is stored as about 6.283.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1());
    }
}

void ParticleSystem::stopSystem() {
    // Ends emission only; live particles go on moving until their time runs out.
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    // A system whose definition failed to load stays off.
    if (_inert) return;
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Particles are marked dead rather than removed; the next update clears them, even one with dt
    // 0. Emission comes before that clearing, so a full system gains its first new particles one
    // update later.
    for (int i = 0; i < _particleCount; ++i) _particles[static_cast<size_t>(i)].timeToLive = 0;
}

void ParticleSystem::update(float dt) {
    if (_removing) return;
    // The negated test also catches NaN, which fails every comparison. A negative or infinite step
    // counts as no time passing.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;

    if (_isActive && _emissionRate > 0) {
        // Only time spent below the limit counts towards new particles, so a
        // full system does not burst when room frees up.
        if (_particleCount < _totalParticles) _emitCounter += dt;
        if (std::isinf(_emissionRate)) {
            while (addParticle()) {}
            _emitCounter = 0;
        } else {
            // Here rate is the time between two births. At 50 per second it is 0.02, so a step of
            // 0.05 emits two particles and carries 0.01 over to the next update.
            float rate = 1.0f / _emissionRate;
            while (_particleCount < _totalParticles && _emitCounter > rate) {
                addParticle();
                _emitCounter -= rate;
            }
        }
        _elapsed += dt;
        // Checked after emitting, so a duration of 0 still gives one round of births and stops at
        // the first update with a positive dt.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    int i = 0;
    // i moves on just for a survivor. If slot 1 of 5 dies, slot 4 is copied into it, the count
    // drops to 4 and slot 1 is looked at again, so the moved particle gets its step too. Particle
    // order is therefore not stable.
    while (i < _particleCount) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            if (_emitterMode == Mode::GRAVITY) {
                Vec2 radial;
                // At the origin there is no outward direction, so radial is left alone instead of
                // normalising a zero vector.
                if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos.getNormalized();
                // The outward direction turned by 90 degrees anticlockwise: (1, 0) becomes (0, 1).
                Vec2 tangential(-radial.y, radial.x);
                radial *= p.radialAccel;
                tangential *= p.tangentialAccel;
                Vec2 acc = (radial + tangential + _gravity) * dt;
                // The velocity changes first and the position then uses the new velocity.
                p.dir += acc;
                p.pos += p.dir * (dt * _yCoordFlipped);
            } else {
                p.angle += p.degreesPerSecond * dt;
                p.radius += p.deltaRadius * dt;
                // The place is worked out afresh from angle and radius, replacing the one set at
                // birth. Angle 0 with radius 10 gives (-10, 0).
                p.pos.x = -std::cos(p.angle) * p.radius;
                p.pos.y = -std::sin(p.angle) * p.radius * _yCoordFlipped;
            }
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            // Shrinking stops at 0, and draw skips such a particle while it lives on.
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            ++i;
        } else {
            // Dead: the last live particle takes its slot.
            if (i != _particleCount - 1) p = _particles[static_cast<size_t>(_particleCount - 1)];
            --_particleCount;
        }
    }
    // Stays last, because it can take this node off its parent.
    finishIfDone();
}

// Removal happens from inside this system's own update: keep the object alive
// until the frame's pool drains, then let the parent drop it.
void ParticleSystem::finishIfDone() {
    // Removal waits until emission has ended and the last particle is gone. A system without a
    // parent has nothing to be removed from.
    if (!_autoRemoveOnFinish || _isActive || _particleCount > 0 || !_parent) return;
    // Turns any further update call into a no-op while the object waits to be released.
    _removing = true;
    unscheduleUpdate();
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, uint32_t /*flags*/) {
    if (!renderer || !_texture || _particleCount == 0) return;
    Size texSize = _texture->getContentSize();
    if (texSize.width <= 0 || texSize.height <= 0) return;

    // FREE: a particle keeps the world place it was emitted at, so its
    // offset is the emitter's old world origin seen from the emitter now.
    // RELATIVE: the same within the parent's space.
    AffineTransform worldToNode;
    Vec2 here;
    if (_positionType == PositionType::FREE) {
        worldToNode = getWorldToNodeTransform();
        // An emitter scaled to 0 has no usable inverse, so old world places cannot be mapped back
        // and nothing is drawn.
        if (worldToNode.determinant() == 0 || !std::isfinite(worldToNode.determinant())) return;
        // The emitter's present origin sent through the same two conversions as the stored ones,
        // so rounding largely cancels in the difference below.
        here = worldToNode.apply(convertToWorldSpace(Vec2::ZERO));
    }
    float opacity = _displayedOpacity / 255.0f;

    // Filled once for the whole system; the loop changes just the transform, size and colour for
    // each particle.
    QuadCommand cmd;
    cmd.texture = _texture;
    cmd.texRect = Rect(0, 0, texSize.width, texSize.height);
    cmd.rotated = false;
    cmd.blend = _blendFunc;
    cmd.program = getGLProgramState();
    cmd.flipX = cmd.flipY = false;
    cmd.globalZ = _globalZOrder;
    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        if (p.size <= 0) continue;
        Vec2 pos = p.pos;
        // Cancels the emitter's movement since birth. Born at world x 100 with the emitter now at
        // 130 and no scaling, the offset is -30, so the particle keeps its place on screen.
        // RELATIVE does the same with positions in the parent.
        if (_positionType == PositionType::FREE) pos = p.pos + (worldToNode.apply(p.startPos) - here);
        else if (_positionType == PositionType::RELATIVE) pos = p.pos - (_position - p.startPos);
        float half = p.size / 2;
        float r = degreesToRadians(p.rotation);  // clockwise
        float c = std::cos(r), s = std::sin(r);
        // Turns by r and moves to pos. At 90 degrees the x axis maps to (0, -1), which is
        // clockwise with y pointing up.
        AffineTransform local{c, -s, s, c, pos.x, pos.y};
        // The innermost shift puts the square's centre on the origin, so it turns about its
        // middle: a particle of size 32 starts its corner at (-16, -16).
        cmd.transform = transform * local * AffineTransform::translation(-half, -half);
        cmd.size = Size(p.size, p.size);
        cmd.color = toColor4B(p.color, opacity);
        renderer->drawQuad(cmd);
    }
}

}  // namespace plat
