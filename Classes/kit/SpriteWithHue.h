// A sprite whose colours are rotated around the grey axis by a hue angle in
// radians, drawn through the shared "hue_program": each texel's colour times
// a 3 x 3 hue-rotation matrix with the sprite's opacity folded in.
#pragma once

#include <string>

#include "plat.h"

// Matrix helpers (row-major 3 x 3).
void xRotateMat(float mat[3][3], float rs, float rc);
void yRotateMat(float mat[3][3], float rs, float rc);
void zRotateMat(float mat[3][3], float rs, float rc);
// c = b x a; c may be a or b.
void matrixMult(float a[3][3], float b[3][3], float c[3][3]);
void hueMatrix(float mat[3][3], float angle);
void premultiplyAlpha(float mat[3][3], float alpha);
// Fragment stage of the hue program.
const char* colorRotationShaderBody();
// The shared "hue_program": made on first use, cached, and registered with
// the compositor together with the software version of its fragment stage.
plat::GLProgram* hueProgram();

class SpriteWithHue : public plat::Sprite {
public:
    static SpriteWithHue* create(const std::string& file);
    ~SpriteWithHue() override;

    bool initWithTexture(plat::Texture2D* texture) override;
    bool initWithTexture(plat::Texture2D* texture, const plat::Rect& rect) override;
    bool initWithTexture(plat::Texture2D* texture, const plat::Rect& rect, bool rotated) override;
    bool initWithSpriteFrame(plat::SpriteFrame* frame) override;

    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    virtual void updateColor();

    std::string getDescription() const override { return "SpriteWithHue"; }

    void setHue(float radians);
    float getHue() const { return _hue; }
    // Displayed opacity / 255, cascaded opacity included.
    float getAlpha() const;
    // The matrix the program uploads (hue rotation times alpha).
    const float (&getColorMatrix() const)[3][3] { return _mat; }

protected:
    SpriteWithHue() = default;
    void setupDefaultSettings();
    void initShader();
    void updateColorMatrix();
    void updateAlpha();

    float _hue = 0;
    float _mat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
