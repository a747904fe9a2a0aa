/*
 * Builds a hue-rotation matrix on the CPU and hands it to a shared shader program through
 * uniforms. Each init path ends in initShader, which attaches a program state and fills it through
 * updateColor. Later changes of hue or opacity rebuild _mat from scratch, and the uniform callback
 * reads _mat when the sprite is drawn, so the latest values count. hueFragment repeats the
 * shader's arithmetic from the same two uniforms and has to be changed together with it.
 */
#include "SpriteWithHue.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace plat;

namespace {
constexpr const char* kProgramName = "hue_program";

// No vertex colour is read here, so the sprite's opacity reaches the pixels through u_hue and
// u_alpha alone.
const char* kHueFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform mat3 u_hue;
uniform float u_alpha;
void main()
{
    vec4 pixColor = texture2D(CC_Texture0, v_texCoord);
    vec3 rgbColor = u_hue * pixColor.rgb;
    gl_FragColor = vec4(rgbColor, pixColor.a * u_alpha);
}
)";
}  // namespace

void xRotateMat(float mat[3][3], float rs, float rc) {
    mat[0][0] = 1; mat[0][1] = 0; mat[0][2] = 0;
    mat[1][0] = 0; mat[1][1] = rc; mat[1][2] = rs;
    mat[2][0] = 0; mat[2][1] = -rs; mat[2][2] = rc;
}

void yRotateMat(float mat[3][3], float rs, float rc) {
    mat[0][0] = rc; mat[0][1] = 0; mat[0][2] = -rs;
    mat[1][0] = 0; mat[1][1] = 1; mat[1][2] = 0;
    mat[2][0] = rs; mat[2][1] = 0; mat[2][2] = rc;
}

void zRotateMat(float mat[3][3], float rs, float rc) {
    mat[0][0] = rc; mat[0][1] = rs; mat[0][2] = 0;
    mat[1][0] = -rs; mat[1][1] = rc; mat[1][2] = 0;
    mat[2][0] = 0; mat[2][1] = 0; mat[2][2] = 1;
}

void matrixMult(float a[3][3], float b[3][3], float c[3][3]) {
    // The product is gathered in a temporary because hueMatrix passes the same array as input and
    // output.
    float t[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) t[y][x] = b[y][0] * a[0][x] + b[y][1] * a[1][x] + b[y][2] * a[2][x];
    std::memcpy(c, t, sizeof t);
}

// The colour is a row vector, so the turns apply in the order they are multiplied in. The first
// two bring the grey axis onto z: (1, 1, 1) becomes about (0, 1.41) in y and z, then (0, 0, 1.73).
// The z turn by `angle` therefore leaves greys alone, and the last two turns, with negated sines,
// undo the first two. An angle of 0 gives the identity; 2π/3 turns pure red into pure green.
void hueMatrix(float mat[3][3], float angle) {
    float rot[3][3];
    const float xs = 1.0f / 1.4142135f, xc = 1.0f / 1.4142135f;
    xRotateMat(mat, xs, xc);
    const float ys = -1.0f / 1.7320508f;
    const float yc = static_cast<float>(std::sqrt(2.0) / 1.7320508f);
    yRotateMat(rot, ys, yc);
    matrixMult(rot, mat, mat);
    zRotateMat(rot, std::sin(angle), std::cos(angle));
    matrixMult(rot, mat, mat);
    yRotateMat(rot, -ys, yc);
    matrixMult(rot, mat, mat);
    xRotateMat(rot, -xs, xc);
    matrixMult(rot, mat, mat);
}

// Scales in place, so a second call on the same matrix would apply the alpha twice.
void premultiplyAlpha(float mat[3][3], float alpha) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) mat[y][x] *= alpha;
}

const char* colorRotationShaderBody() { return kHueFragment; }

SpriteWithHue* SpriteWithHue::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    SpriteWithHue* s = new (std::nothrow) SpriteWithHue();
    if (s && s->initWithTexture(texture)) {
        // The caller gets an autoreleased sprite and must retain it or add it to a parent to keep
        // it.
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

SpriteWithHue::~SpriteWithHue() = default;

bool SpriteWithHue::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool SpriteWithHue::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool SpriteWithHue::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Sprite::initWithTexture(texture, rect, rotated)) return false;
    // A repeated init also sets the hue back to 0.
    setupDefaultSettings();
    initShader();
    return true;
}

bool SpriteWithHue::initWithSpriteFrame(SpriteFrame* frame) {
    if (!Sprite::initWithSpriteFrame(frame)) return false;
    setupDefaultSettings();
    initShader();
    return true;
}

void SpriteWithHue::setupDefaultSettings() { _hue = 0.0f; }

namespace {
// The shader's software version for the compositor: the texel's colour as a
// row vector times u_hue (identity until set), its alpha times u_alpha.
bool hueFragment(const GLProgram& program, float rows[16]) {
    const std::vector<float>& hue = program.uniformValues("u_hue");
    const std::vector<float>& alpha = program.uniformValues("u_alpha");
    for (int i = 0; i < 16; ++i) rows[i] = 0;
    // `in` is the source channel and `out` the result channel: hue[7] (blue into green) lands in
    // rows[9]. Index 15 maps alpha to alpha.
    for (int in = 0; in < 3; ++in)
        for (int out = 0; out < 3; ++out)
            rows[in * 4 + out] = hue.size() >= 9 ? hue[in * 3 + out] : (in == out ? 1.f : 0.f);
    rows[15] = alpha.empty() ? 1.f : alpha[0];
    return true;
}
}  // namespace

GLProgram* hueProgram() {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache->getGLProgram(kProgramName);
    if (!program) {
        program = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, colorRotationShaderBody());
        // Nothing is cached on failure, so the next call tries again.
        if (!program) return nullptr;
        cache->addGLProgram(program, kProgramName);
        cache->setSoftwareFragment(kProgramName, hueFragment);
    }
    return program;
}

void SpriteWithHue::initShader() {
    // The state is made per sprite because its uniforms carry this sprite's own hue and alpha.
    if (GLProgram* program = hueProgram()) setGLProgramState(GLProgramState::create(program));
    updateColor();
}

void SpriteWithHue::setOpacity(uint8_t opacity) {
    // The base class goes first: updateColor reads the displayed opacity that this call changes.
    Sprite::setOpacity(opacity);
    updateColor();
}

void SpriteWithHue::updateDisplayedOpacity(uint8_t parentOpacity) {
    Sprite::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void SpriteWithHue::updateColor() {
    updateColorMatrix();
    updateAlpha();
}

float SpriteWithHue::getAlpha() const { return getDisplayedOpacity() / 255.0f; }

void SpriteWithHue::updateColorMatrix() {
    // The matrix is rebuilt before the alpha is folded in, so repeated updates do not pile up. At
    // opacity 51 all nine values are scaled by 0.2.
    hueMatrix(_mat, _hue);
    premultiplyAlpha(_mat, getAlpha());
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    // Uploaded at draw time in row order without transposition: the shading
    // language reads the nine values column by column, so the colour is
    // applied as a row vector.
    state->setUniformCallback("u_hue", [this](GLProgram* program, Uniform* uniform) {
        program->setUniformLocationWithMatrix3fv(uniform->location, &_mat[0][0], 1);
    });
}

void SpriteWithHue::updateAlpha() {
    if (GLProgramState* state = getGLProgramState()) state->setUniformFloat("u_alpha", getAlpha());
}

void SpriteWithHue::setHue(float radians) {
    _hue = radians;
    updateColorMatrix();
}
