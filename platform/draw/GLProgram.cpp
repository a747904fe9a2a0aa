/*
 * Keeps uniform values by name in place of a GPU, so that software drawing can read back what
 * shader code would have received. A value set on a GLProgramState waits there until apply()
 * copies it, or lets a callback write it, into the GLProgram through a location; uniformValues()
 * then returns it by name. Locations must first come from getUniformLocation(), since the setters
 * drop unknown ones. GLProgramCache is the shared registry that holds programs and their software
 * fragment steps under the same keys.
 */
#include "draw/GLProgram.h"

#include "base/Log.h"

namespace plat {

const char* ccPositionTextureColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";
const char* ccPositionTextureColor_noMVP_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";
const char* ccPositionTextureColor_vert = ccPositionTextureColor_noMVP_vert;
const char* ccPositionTextureColor_frag = ccPositionTextureColor_noMVP_frag;

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

// uniformValues() returns a reference, so the not-found case needs an object that outlives the
// call.
static const std::vector<float> kNoValues;

GLProgram* GLProgram::createWithByteArrays(const char* v, const char* f) {
    auto* p = new GLProgram();
    p->initWithByteArrays(v, f);
    // Hands the creation reference to the autorelease mechanism; a caller that keeps the program
    // must retain it, as GLProgramState does.
    p->autorelease();
    return p;
}

bool GLProgram::initWithByteArrays(const char* v, const char* f) {
    _vert = v ? v : "";
    _frag = f ? f : "";
    return true;
}

int GLProgram::getUniformLocation(const std::string& name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second.location;
    Uniform u;
    // The table size before insertion is the next free number: the first name gets 0, the second
    // 1. Entries are not erased, so a location stays unique for the program's life. Both maps must
    // be filled together, since the setters translate a location back to its name through
    // _byLocation.
    u.location = static_cast<int>(_uniforms.size());
    u.name = name;
    _uniforms[name] = u;
    _byLocation[u.location] = name;
    return u.location;
}

std::string GLProgram::getUniformName(int location) const {
    auto it = _byLocation.find(location);
    return it == _byLocation.end() ? std::string() : it->second;
}

Uniform* GLProgram::getUniform(const std::string& name) {
    // Registers the name first; operator[] alone would create an entry with location -1. The
    // returned pointer stays valid as other uniforms are added, because std::map does not move its
    // nodes.
    getUniformLocation(name);
    return &_uniforms[name];
}

static void store(std::map<std::string, std::vector<float>>& values,
                  const std::unordered_map<int, std::string>& byLocation, int location,
                  std::initializer_list<float> v) {
    auto it = byLocation.find(location);
    // A location that was never handed out, such as -1, is ignored and creates no entry, much as
    // GL ignores location -1.
    if (it == byLocation.end()) return;
    values[it->second].assign(v.begin(), v.end());
}

void GLProgram::setUniformLocationWith1f(int l, float v) { store(_values, _byLocation, l, {v}); }
void GLProgram::setUniformLocationWith1i(int l, int v) { store(_values, _byLocation, l, {static_cast<float>(v)}); }
void GLProgram::setUniformLocationWith2f(int l, float a, float b) { store(_values, _byLocation, l, {a, b}); }
void GLProgram::setUniformLocationWith3f(int l, float a, float b, float c) {
    store(_values, _byLocation, l, {a, b, c});
}
void GLProgram::setUniformLocationWith4f(int l, float a, float b, float c, float d) {
    store(_values, _byLocation, l, {a, b, c, d});
}
void GLProgram::setUniformLocationWithMatrix3fv(int l, const float* m, unsigned count) {
    auto it = _byLocation.find(l);
    if (it == _byLocation.end() || !m) return;
    // Copies nine floats per matrix, so m must hold 9 * count values; a count of 2 stores 18.
    _values[it->second].assign(m, m + 9 * count);
}
void GLProgram::setUniformLocationWithMatrix4fv(int l, const float* m, unsigned count) {
    auto it = _byLocation.find(l);
    if (it == _byLocation.end() || !m) return;
    _values[it->second].assign(m, m + 16 * count);
}

const std::vector<float>& GLProgram::uniformValues(const std::string& name) const {
    auto it = _values.find(name);
    return it == _values.end() ? kNoValues : it->second;
}

GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache cache;
    return &cache;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    program->setCacheName(key);
    _programs[key] = program;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    auto it = _programs.find(key);
    if (it != _programs.end()) return it->second.get();
    if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP ||
        key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR) {
        auto* p = new GLProgram();
        p->initWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag);
        // Built-in programs are made on first request and found in the map after that. The map's
        // own reference keeps p alive once release() gives up the one from new.
        addGLProgram(p, key);
        p->release();
        return p;
    }
    return nullptr;
}

void GLProgramCache::removeAll() { _programs.clear(); }

void GLProgramCache::setSoftwareFragment(const std::string& key, SoftwareFragment step) {
    // An empty function erases the entry, so a non-null result of getSoftwareFragment() points to
    // a callable step.
    if (step)
        _fragments[key] = std::move(step);
    else
        _fragments.erase(key);
}

const GLProgramCache::SoftwareFragment* GLProgramCache::getSoftwareFragment(const std::string& key) const {
    auto it = _fragments.find(key);
    return it == _fragments.end() ? nullptr : &it->second;
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    auto* s = new GLProgramState();
    s->setGLProgram(program);
    s->autorelease();
    return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) { return create(program); }

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(name);
    if (!p) {
        log("GLProgramState: no program named %s", name.c_str());
        return nullptr;
    }
    return create(p);
}

GLProgramState::~GLProgramState() {
    if (_program) _program->release();
}

void GLProgramState::setGLProgram(GLProgram* p) {
    // Retaining before releasing keeps the program alive when the same one is set again and this
    // state holds the last reference.
    if (p) p->retain();
    if (_program) _program->release();
    _program = p;
}

void GLProgramState::setUniformFloat(const std::string& n, float v) {
    auto& val = _values[n];
    val.data = {v};
    // Value and callback exclude each other: setting one kind clears the other, so the latest call
    // for a name decides what apply() does.
    val.callback = nullptr;
}
void GLProgramState::setUniformInt(const std::string& n, int v) {
    auto& val = _values[n];
    val.data = {static_cast<float>(v)};
    val.isInt = true;
    val.callback = nullptr;
}
void GLProgramState::setUniformVec2(const std::string& n, const Vec2& v) {
    auto& val = _values[n];
    val.data = {v.x, v.y};
    val.callback = nullptr;
}
void GLProgramState::setUniformMat3(const std::string& n, const float* m) {
    auto& val = _values[n];
    val.data.assign(m, m + 9);
    val.callback = nullptr;
}
void GLProgramState::setUniformMat4(const std::string& n, const float* m) {
    auto& val = _values[n];
    val.data.assign(m, m + 16);
    val.callback = nullptr;
}
void GLProgramState::setUniformCallback(const std::string& n, const std::function<void(GLProgram*, Uniform*)>& cb) {
    auto& val = _values[n];
    val.data.clear();
    val.callback = cb;
}

void GLProgramState::setUniformFloat(int location, float v) {
    // An unknown location yields the name "", under which the value is stored and which apply()
    // skips.
    if (_program) setUniformFloat(_program->getUniformName(location), v);
}
void GLProgramState::setUniformCallback(int location, const std::function<void(GLProgram*, Uniform*)>& cb) {
    if (_program) setUniformCallback(_program->getUniformName(location), cb);
}

void GLProgramState::apply() {
    if (!_program) return;
    for (auto& [name, val] : _values) {
        if (name.empty()) continue;
        Uniform* u = _program->getUniform(name);
        // A callback takes precedence. Otherwise the number of floats selects the setter: 9 and 16
        // are matrices, 1 is a scalar and 2 a vector.
        if (val.callback) {
            val.callback(_program, u);
        } else if (val.data.size() == 9) {
            _program->setUniformLocationWithMatrix3fv(u->location, val.data.data(), 1);
        } else if (val.data.size() == 16) {
            _program->setUniformLocationWithMatrix4fv(u->location, val.data.data(), 1);
        } else if (val.data.size() == 1) {
            _program->setUniformLocationWith1f(u->location, val.data[0]);
        } else if (val.data.size() == 2) {
            _program->setUniformLocationWith2f(u->location, val.data[0], val.data[1]);
        }
    }
}

}  // namespace plat
