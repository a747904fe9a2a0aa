/*
 * Implements a small set of OpenGL ES texture calls on top of Texture2D objects. Binding stores a
 * texture name, and the upload calls look up the object for that name, translate the format pair
 * and hand over the pixels with any row padding removed. The bound name, the unpack alignment and
 * the pending error are global state shared by these calls.
 */
#include "draw/GLES.h"

#include <vector>

#include "base/Log.h"
#include "draw/Texture2D.h"

namespace {

GLuint g_bound = 0;
// Rows are tightly packed unless a caller asks for padding.
GLint g_unpackAlignment = 1;
GLenum g_error = GL_NO_ERROR;

// The first error sticks until `glGetError` reads it; later ones are dropped in the meantime.
void setError(GLenum e) {
    if (g_error == GL_NO_ERROR) g_error = e;
}

// The texture format for a GL format/type pair; NONE when the pair is invalid.
plat::Texture2D::PixelFormat formatFor(GLenum format, GLenum type) {
    using F = plat::Texture2D::PixelFormat;
    switch (type) {
        case GL_UNSIGNED_BYTE:
            switch (format) {
                case GL_RGBA: return F::RGBA8888;
                case GL_RGB: return F::RGB888;
                case GL_ALPHA: return F::A8;
                case GL_LUMINANCE: return F::I8;
                case GL_LUMINANCE_ALPHA: return F::AI88;
                default: return F::NONE;
            }
        case GL_UNSIGNED_SHORT_5_6_5: return format == GL_RGB ? F::RGB565 : F::NONE;
        case GL_UNSIGNED_SHORT_4_4_4_4: return format == GL_RGBA ? F::RGBA4444 : F::NONE;
        case GL_UNSIGNED_SHORT_5_5_5_1: return format == GL_RGBA ? F::RGB5A1 : F::NONE;
        default: return F::NONE;
    }
}

// Copies rows padded to the unpack alignment into tightly packed rows.
std::vector<unsigned char> packRows(const GLvoid* pixels, size_t rowBytes, GLsizei h) {
    size_t align = static_cast<size_t>(g_unpackAlignment);
    // Rounds up to the next multiple of the alignment: five RGB pixels take 15 bytes, so at
    // alignment 4 each source row starts 16 bytes after the last.
    size_t stride = (rowBytes + align - 1) / align * align;
    std::vector<unsigned char> out(rowBytes * h);
    const auto* src = static_cast<const unsigned char*>(pixels);
    // Only the pixel bytes of a row are read, so the last source row needs no padding behind it.
    for (GLsizei y = 0; y < h; ++y) std::copy(src + stride * y, src + stride * y + rowBytes, out.data() + rowBytes * y);
    return out;
}

}  // namespace

namespace plat {
GLuint boundTextureName() { return g_bound; }
}  // namespace plat

void glBindTexture(GLenum target, GLuint texture) {
    if (target != GL_TEXTURE_2D) {
        setError(GL_INVALID_ENUM);
        return;
    }
    // The name is not looked up here; an unknown one shows up as an error at the next upload.
    g_bound = texture;
}

void glPixelStorei(GLenum pname, GLint param) {
    if ((pname != GL_UNPACK_ALIGNMENT && pname != GL_PACK_ALIGNMENT) ||
        (param != 1 && param != 2 && param != 4 && param != 8)) {
        setError(GL_INVALID_VALUE);
        return;
    }
    // The pack alignment is checked but not stored, as nothing here reads pixels back. The
    // accepted values keep the divisor in `packRows` above zero.
    if (pname == GL_UNPACK_ALIGNMENT) g_unpackAlignment = param;
}

GLenum glGetError() {
    GLenum e = g_error;
    g_error = GL_NO_ERROR;
    return e;
}

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    if (target != GL_TEXTURE_2D) return setError(GL_INVALID_ENUM);
    if (level != 0 || border != 0 || width < 0 || height < 0) return setError(GL_INVALID_VALUE);
    // OpenGL ES 2 does no format conversion on upload, so both formats must be the same.
    if (static_cast<GLenum>(internalformat) != format) return setError(GL_INVALID_OPERATION);
    auto f = formatFor(format, type);
    if (f == plat::Texture2D::PixelFormat::NONE) return setError(GL_INVALID_ENUM);
    plat::Texture2D* tex = plat::Texture2D::forName(g_bound);
    if (!tex) {
        plat::log("glTexImage2D: no texture bound");
        return setError(GL_INVALID_OPERATION);
    }
    size_t rowBytes = plat::bytesPerPixel(f) * static_cast<size_t>(width);
    // Repacking is needed only if rows really carry padding. Four RGBA pixels make 16 bytes, which
    // alignment 4 leaves unpadded, so they go straight through, as does a null pointer.
    if (pixels && g_unpackAlignment > 1 && rowBytes % g_unpackAlignment != 0) {
        auto packed = packRows(pixels, rowBytes, height);
        tex->upload(packed.data(), f, width, height);
    } else {
        tex->upload(pixels, f, width, height);
    }
}

void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                     GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    if (target != GL_TEXTURE_2D) return setError(GL_INVALID_ENUM);
    if (level != 0 || width < 0 || height < 0) return setError(GL_INVALID_VALUE);
    auto f = formatFor(format, type);
    if (f == plat::Texture2D::PixelFormat::NONE) return setError(GL_INVALID_ENUM);
    plat::Texture2D* tex = plat::Texture2D::forName(g_bound);
    if (!tex) return setError(GL_INVALID_OPERATION);
    size_t rowBytes = plat::bytesPerPixel(f) * static_cast<size_t>(width);
    bool ok;
    // The same padding rule as in `glTexImage2D`, applied to the width of the updated area and not
    // of the whole texture.
    if (pixels && g_unpackAlignment > 1 && rowBytes % g_unpackAlignment != 0) {
        auto packed = packRows(pixels, rowBytes, height);
        ok = tex->uploadSub(packed.data(), f, xoffset, yoffset, width, height);
    } else {
        ok = tex->uploadSub(pixels, f, xoffset, yoffset, width, height);
    }
    // The offsets are passed on unchecked by this function; a refusal by `uploadSub` is reported
    // as an invalid value.
    if (!ok) setError(GL_INVALID_VALUE);
}
