// Particle systems in the common particle-designer plist format: gravity and
// radius emitters, emission over time, colours, sizes and spins with
// variances, a texture by file name or embedded in the plist. Everything
// random comes from the platform's seeded source, so runs repeat.
// A missing or broken definition gives an inert system (never null).
#pragma once

#include <string>
#include <vector>

#include "base/Types.h"
#include "core/Node.h"

namespace plat {

// Keeps the settings, live particles and timing of one emitter node, with a subclass for quads.
// Settings arrive through one of the init methods or through the setters; live particles sit in a
// vector whose live count is a field of its own. The inline setters only store a value: they
// recompute no other setting and touch no live particle. The frame work hangs on the Node
// overrides update, onEnter and draw.
class Texture2D;
class PlistValue;

class ParticleSystem : public Node {
public:
    // Picks which group of Particle fields applies: dir and the two accelerations for GRAVITY,
    // angle, degreesPerSecond, radius and deltaRadius for RADIUS.
    enum class Mode { GRAVITY, RADIUS };
    // FREE: emitted particles stay where they were emitted in the world when
    // the emitter moves; RELATIVE: the same, relative to the emitter's parent;
    // GROUPED: particles move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // Negative, so it cannot be mistaken for a real length of time. It is also the initial value
    // of _duration, so a system has no time limit until one is set.
    static constexpr float DURATION_INFINITY = -1;
    // Marker to pass as the end size. setEndSize stores it unchanged, so getEndSize can return -1,
    // and code that computes with the end size must test for the marker first. The radius marker
    // below works the same way with setEndRadius.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;
    // Upper bound on particles of one system; a definition asking for more is clamped.
    static constexpr int kMaxParticles = 20000;

    // State of one particle. Colour, size, rotation and radius are each paired with a delta field
    // for their change. The fields of both modes are stored side by side, not in a union, so
    // writing one group never disturbs the other.
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& dirname = "");
    bool initWithTotalParticles(int numberOfParticles);

    // ---- running ---------------------------------------------------------
    void stopSystem();
    // Starts emitting again from the beginning; live particles are dropped.
    void resetSystem();
    bool isActive() const { return _isActive; }
    // Uses >= and not ==, so the system still counts as full when the limit drops below the live
    // count: 120 live particles with a limit of 100 is full. A limit of 0, the initial value, is
    // full with no particle at all.
    bool isFull() const { return _particleCount >= _totalParticles; }
    // The number of live particles is kept apart from the size of the vector, so loop over
    // getParticles() up to this count and not up to size().
    int getParticleCount() const { return _particleCount; }
    // Hands out the system's own storage without a copy; do not keep the reference or an element
    // while the system can change.
    const std::vector<Particle>& getParticles() const { return _particles; }
    // When set, the system removes itself from its parent once it has
    // stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // True when the definition could not be read (the system never emits).
    bool isInert() const { return _inert; }
    const std::string& getFileName() const { return _plistFile; }

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "ParticleSystem"; }

    // ---- properties ------------------------------------------------------
    Mode getEmitterMode() const { return _emitterMode; }
    // Only switches the flag. Particles already alive are not converted, so set the mode before
    // emission starts or call resetSystem() afterwards to drop them.
    void setEmitterMode(Mode m) { _emitterMode = m; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType t) { _positionType = t; }
    float getDuration() const { return _duration; }
    // Leaves _elapsed alone: a system that has run for 3 seconds still reports 3 after the
    // duration is set to 2. resetSystem() is the way to start over.
    void setDuration(float d) { _duration = d; }
    float getElapsed() const { return _elapsed; }
    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int n);
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float r) { _emissionRate = r; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    float getLife() const { return _life; }
    void setLife(float v) { _life = v; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getAngle() const { return _angle; }
    void setAngle(float v) { _angle = v; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float v) { _angleVar = v; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float v) { _startSpin = v; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float v) { _startSpinVar = v; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float v) { _endSpin = v; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float v) { _endSpinVar = v; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    // gravity mode
    const Vec2& getGravity() const { return _gravity; }
    // Stored in either mode without a check, so the gravity values and the emitter mode can be set
    // in any order. The radius setters below work the same way.
    void setGravity(const Vec2& g) { _gravity = g; }
    float getSpeed() const { return _speed; }
    void setSpeed(float v) { _speed = v; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float v) { _speedVar = v; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float v) { _radialAccel = v; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float v) { _radialAccelVar = v; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float v) { _tangentialAccel = v; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }
    bool getRotationIsDir() const { return _rotationIsDir; }
    void setRotationIsDir(bool v) { _rotationIsDir = v; }
    // radius mode
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float v) { _startRadius = v; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float v) { _startRadiusVar = v; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float v) { _endRadius = v; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float v) { _endRadiusVar = v; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float v) { _rotatePerSecond = v; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float v) { _rotatePerSecondVar = v; }

    // ---- look --------------------------------------------------------------
    void setTexture(Texture2D* texture);
    // Null as long as no texture is set. The reference belongs to the system, so a caller that
    // wants to keep the texture beyond the system's life must retain it.
    Texture2D* getTexture() const { return _texture; }
    // Does not touch _opacityModifyRGB. When the new blend expects another alpha convention, call
    // setOpacityModifyRGB() too, or colours and blend no longer match.
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Colours are premultiplied by their alpha when drawn (premultiplied
    // texture with the default blend).
    bool isOpacityModifyRGB() const { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool on) { _opacityModifyRGB = on; }

protected:
    ParticleSystem();
    bool addParticle();
    void initParticle(Particle& p);
    void updateBlendFunc();
    void finishIfDone();

    std::string _plistFile;
    bool _inert = false;
    std::vector<Particle> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    float _emissionRate = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    float _duration = DURATION_INFINITY;
    bool _isActive = true;
    bool _autoRemoveOnFinish = false;
    bool _removing = false;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    float _yCoordFlipped = 1;

    Vec2 _sourcePosition, _posVar;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    bool _rotationIsDir = false;
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;

    // Change this only through setTexture(): a direct assignment would leave the old texture
    // retained and the new one not.
    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
};

// The system drawn as one textured square per particle.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    // Besides the creators, this name is all the subclass changes; update, onEnter, draw and the
    // settings are inherited.
    std::string getDescription() const override { return "ParticleSystemQuad"; }

protected:
    // Adds no state; construction is that of ParticleSystem, and being protected it keeps creation
    // in the static functions.
    ParticleSystemQuad() = default;
};

}  // namespace plat
