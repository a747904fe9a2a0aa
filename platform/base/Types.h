// Basic value types of the platform layer: points, sizes, rectangles, affine
// transforms and colours. Rectangles have their origin at the lower-left corner.
#pragma once

#include <cmath>
#include <cstdint>

namespace plat {

// Serves both as a position and as a displacement. The compound operators change the object in
// place; the others return a new value.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison of floats with no tolerance, so two results that differ only by rounding
    // are unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough when lengths are only compared with each other.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float getDistance(const Vec2& o) const { return distance(o); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when `o` lies counter-clockwise from this
    // vector. (1, 0) with (0, 1) gives 1, and parallel vectors give 0.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 getNormalized() const {
        float l = length();
        // (3, 4) has length 5 and becomes (0.6, 0.8). The zero vector has no direction and comes
        // back as zero instead of being divided by 0.
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Radians, counter-clockwise from the positive x axis, in the range -pi to pi. Use
    // `radiansToDegrees` where degrees are needed.
    float getAngle() const { return std::atan2(y, x); }
    Vec2 getMidpoint(const Vec2& o) const { return {(x + o.x) / 2, (y + o.y) / 2}; }
    // `t` is not clamped: from (0, 0) to (10, 0), 0.25 gives (2.5, 0) and 2 gives (20, 0), beyond
    // the end point.
    Vec2 lerp(const Vec2& o, float t) const { return *this + (o - *this) * t; }

    // Only declared here, because `Vec2` is still incomplete inside its own body. The values
    // follow the struct as inline constants, which lets many source files include the header
    // without duplicate definitions.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};
inline constexpr Vec2 Vec2::ZERO{0, 0};
// Anchors are fractions of a width and height measured from the lower-left corner, so y = 1 is the
// top edge.
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

using Point = Vec2;

// Negative sizes are accepted here; `Rect::isEmpty` is where they come to count as empty.
struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

// Stores one corner and the extent; the max and mid values are computed on each call. Origin (10,
// 20) with size 30 x 40 reaches to (40, 60), with its middle at (25, 40).
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }
    // Written as "not greater than zero" so that a NaN size counts as empty, as a negative one
    // does.
    bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }

    // Edges are inclusive, but a rectangle with no width or height (a node at
    // scale 0, a 0 x 0 placeholder sprite) contains and intersects nothing.
    bool containsPoint(const Vec2& p) const {
        if (isEmpty()) return false;
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        if (isEmpty() || r.isEmpty()) return false;
        // Two rectangles are apart only when one ends strictly before the other begins. Spans 0 to
        // 10 and 10 to 20 therefore intersect, matching the inclusive edges of `containsPoint`.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    Rect unionWithRect(const Rect& r) const;
    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

// An empty operand is skipped, so a 0 x 0 rectangle at the origin does not stretch the result; if
// both are empty, `r` is returned. (0, 0, 10, 10) with (20, 5, 10, 10) gives (0, 0, 30, 15).
inline Rect Rect::unionWithRect(const Rect& r) const {
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    float x0 = std::fmin(getMinX(), r.getMinX()), y0 = std::fmin(getMinY(), r.getMinY());
    float x1 = std::fmax(getMaxX(), r.getMaxX()), y1 = std::fmax(getMaxY(), r.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// 2D affine transform mapping (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    // (a, b) is where the unit x vector lands, (c, d) where the unit y vector lands, and (tx, ty)
    // where the origin lands. The defaults form the identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`: result(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const {
        // Order matters: translation(10, 0) * scale(2, 2) takes (1, 1) to (12, 2), while the
        // reverse product takes it to (22, 2).
        return {a * inner.a + c * inner.b,   b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,   b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // The factor by which areas grow, negative when the transform mirrors. It is zero when the
    // plane collapses to a line or point.
    float determinant() const { return a * d - b * c; }
    // A singular transform (a node at scale 0) has no inverse; the result maps
    // every point far outside any box rather than dividing by zero.
    AffineTransform inverse() const {
        float det = determinant();
        // An infinite or NaN determinant takes the same way out. With a to d all zero, every
        // finite point lands on (1e30, 1e30).
        if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 1e30f, 1e30f};
        float id = 1.0f / det;
        // The translation is the negated offset passed through the inverted 2 x 2 part. For scale
        // 2 with tx = 10, the inverse has a = 0.5 and tx = -5, so 12 goes back to 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Exact tests, so a transform that returns to the identity through rounded arithmetic may
    // report false.
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool isTranslationOnly() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    // Axis-aligned bounding box of a rectangle after this transform.
    Rect applyToRect(const Rect& r) const;
};

// All four corners are needed because rotation or a negative scale can make any of them the
// extreme one. scale(-1, 1) turns (0, 0, 10, 5) into (-10, 0, 10, 5), with the width still
// positive.
inline Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::fmin(x0, q.x); x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y); y1 = std::fmax(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Defaults to opaque-looking white, whereas `Color4B` and `Color4F` default to all zeros,
// including alpha.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    static const Color4B WHITE, BLACK;
};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

// Float channels are stored as given, with no clamping.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

// Blend factors, with the numbers of the GL ES 2 constants they stand for.
enum : uint32_t {
    // OpenGL headers define these names as macros, so including one before this header would break
    // the enum.
    GL_ZERO = 0,
    GL_ONE = 1,
    GL_SRC_COLOR = 0x0300,
    GL_ONE_MINUS_SRC_COLOR = 0x0301,
    GL_SRC_ALPHA = 0x0302,
    GL_ONE_MINUS_SRC_ALPHA = 0x0303,
    GL_DST_ALPHA = 0x0304,
    GL_ONE_MINUS_DST_ALPHA = 0x0305,
    GL_DST_COLOR = 0x0306,
    GL_ONE_MINUS_DST_COLOR = 0x0307,
};

// The blended colour is source times `src` plus destination times `dst`. The default suits colours
// already multiplied by their alpha.
struct BlendFunc {
    uint32_t src = GL_ONE;
    uint32_t dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// For colours not yet multiplied by alpha: at alpha 0.25 the result is a quarter source and three
// quarters destination.
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
// The destination keeps its full weight, so drawing can only brighten it.
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
// The source replaces the destination, whatever its alpha.
inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

inline float degreesToRadians(float d) { return d * 3.14159265358979323846f / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / 3.14159265358979323846f; }

}  // namespace plat
