// A program the compositor runs in software, registered as an app registers
// its shader's software version: the texel's colour as a row vector times a
// 3 x 3 matrix (uniform "u_hue", identity until set), its alpha times
// "u_alpha".
#pragma once

#include <vector>

#include "draw/GLProgram.h"

inline plat::GLProgram* softwareHueProgram() {
    using namespace plat;
    constexpr const char* kName = "test_hue_program";
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (GLProgram* p = cache->getGLProgram(kName)) return p;
    GLProgram* p = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert,
                                                   "uniform mat3 u_hue; uniform float u_alpha; void main() {}");
    cache->addGLProgram(p, kName);
    cache->setSoftwareFragment(kName, [](const GLProgram& program, float rows[16]) {
        const std::vector<float>& m = program.uniformValues("u_hue");
        const std::vector<float>& a = program.uniformValues("u_alpha");
        for (int i = 0; i < 16; ++i) rows[i] = 0;
        for (int in = 0; in < 3; ++in)
            for (int out = 0; out < 3; ++out) rows[in * 4 + out] = m.size() >= 9 ? m[in * 3 + out] : float(in == out);
        rows[15] = a.empty() ? 1.f : a[0];
        return true;
    });
    return p;
}
