// Shader programs without a GPU. A program is a named pair of sources and a
// table of uniforms; the compositor runs in software the programs whose
// fragment step the app registered under their cache name (as a colour
// matrix, from the uniform values a draw leaves in the program). Other
// programs draw like the default textured program.
//
// A program state carries one node's uniform values: fixed values and
// callbacks run at every draw (which set values on the program through the
// setUniformLocation* calls, as shader code would).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace plat {

extern const char* ccPositionTextureColor_noMVP_vert;
extern const char* ccPositionTextureColor_noMVP_frag;
extern const char* ccPositionTextureColor_vert;
extern const char* ccPositionTextureColor_frag;

class GLProgram;

struct Uniform {
    int location = -1;
    int size = 1;
    unsigned type = 0;
    std::string name;
};

class GLProgram : public Ref {
public:
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_TEX_COORD;
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    // Source-compatible no-ops (there is nothing to compile or link).
    void bindAttribLocation(const std::string&, unsigned) {}
    bool link() { return true; }
    void updateUniforms() {}
    void use() {}
    void setUniformsForBuiltins() {}

    // A stable location per uniform name.
    int getUniformLocation(const std::string& name);
    int getUniformLocationForName(const char* name) { return getUniformLocation(name ? name : ""); }
    Uniform* getUniform(const std::string& name);
    std::string getUniformName(int location) const;  // "" when unknown

    // Values as the shader would receive them (row order as given).
    void setUniformLocationWith1f(int location, float v);
    void setUniformLocationWith1i(int location, int v);
    void setUniformLocationWith2f(int location, float a, float b);
    void setUniformLocationWith3f(int location, float a, float b, float c);
    void setUniformLocationWith4f(int location, float a, float b, float c, float d);
    void setUniformLocationWithMatrix3fv(int location, const float* m, unsigned count);
    void setUniformLocationWithMatrix4fv(int location, const float* m, unsigned count);
    // The last values set for a uniform (empty when never set).
    const std::vector<float>& uniformValues(const std::string& name) const;

    const std::string& getVertexSource() const { return _vert; }
    const std::string& getFragmentSource() const { return _frag; }
    // The name it was added to the cache under ("" when never cached).
    const std::string& getCacheName() const { return _cacheName; }
    void setCacheName(const std::string& n) { _cacheName = n; }

private:
    std::string _vert, _frag, _cacheName;
    std::map<std::string, Uniform> _uniforms;
    std::unordered_map<int, std::string> _byLocation;
    std::map<std::string, std::vector<float>> _values;
};

class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    void addGLProgram(GLProgram* program, const std::string& key);
    // Null when none; the engine's built-in names give the default program.
    GLProgram* getGLProgram(const std::string& key);
    void reloadDefaultGLPrograms() {}
    // Drops the programs (their software fragment steps stay registered).
    void removeAll();

    // The software version of a program's fragment step, registered under
    // the program's cache name: from the uniform values the draw left in
    // `program` it fills `rows` with a colour matrix and returns true (false
    // draws like the default program). Each sampled texel (r, g, b, a; 0 to
    // 255, premultiplied when the texture is) becomes
    //   r * rows[0..3] + g * rows[4..7] + b * rows[8..11] + a * rows[12..15]
    // (each row r, g, b, a), clamped; blending then goes on as usual.
    using SoftwareFragment = std::function<bool(const GLProgram& program, float rows[16])>;
    void setSoftwareFragment(const std::string& key, SoftwareFragment step);
    // Null when none is registered under `key`.
    const SoftwareFragment* getSoftwareFragment(const std::string& key) const;

private:
    GLProgramCache() = default;
    std::map<std::string, RefPtr<GLProgram>> _programs;
    std::map<std::string, SoftwareFragment> _fragments;
};

class GLProgramState : public Ref {
public:
    // A new state for one node (states are not shared, so every node keeps
    // its own uniform values).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* create(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }
    void setGLProgram(GLProgram* p);

    void setUniformFloat(const std::string& name, float v);
    void setUniformInt(const std::string& name, int v);
    void setUniformVec2(const std::string& name, const Vec2& v);
    void setUniformMat3(const std::string& name, const float* m9);
    void setUniformMat4(const std::string& name, const float* m16);
    void setUniformCallback(const std::string& name, const std::function<void(GLProgram*, Uniform*)>& cb);
    void setUniformFloat(int location, float v);
    void setUniformCallback(int location, const std::function<void(GLProgram*, Uniform*)>& cb);

    // Hands every value and runs every callback into the program; the
    // compositor calls it before drawing with this state.
    void apply();

private:
    GLProgramState() = default;
    struct Value {
        std::vector<float> data;
        bool isInt = false;
        std::function<void(GLProgram*, Uniform*)> callback;
    };
    GLProgram* _program = nullptr;
    std::map<std::string, Value> _values;
};

}  // namespace plat
