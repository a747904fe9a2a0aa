// The reveal sprite: a layer holding a hidden design picture; wherever the
// child's stroke passes, the design's own pixels become visible. It paints
// only while `move_Itme_Face` is set and only for touches that began while
// `touchAllowed` was set.
#pragma once

#include <string>

#include "CCTexture2DMutable.h"
#include "RevealCanvas.h"
#include "plat.h"

// Set by the face-mask scene while one of its painting tools is dragged.
extern bool move_Itme_Face;

class CCSpriteFloodFillMahendi : public plat::Layer {
public:
    static CCSpriteFloodFillMahendi* create();
    bool init() override;
    ~CCSpriteFloodFillMahendi() override;
    std::string getDescription() const override { return "CCSpriteFloodFillMahendi"; }

    void createTexture(plat::Sprite* sizeSource, const std::string& overlayFile);
    void Change_Texture(const std::string& designFile, const plat::Color3B& colour, bool hideDesign);
    void ClearTexture();
    void setBrushSize(float scale);
    void TouchOn();
    void ChotliSFXManage(float dt = 0);

    bool onTouchesBegan(plat::Touch* touch, plat::Event* event);
    void onTouchesMoved(plat::Touch* touch, plat::Event* event);
    void onTouchesEnded(plat::Touch* touch, plat::Event* event);

    // Written by the scene at any time.
    bool touchAllowed = true;
    plat::Vec2 brushOffset;
    plat::Vec2 pos_Brush_move() const { return brushOffset; }

    CCTexture2DMutable* getPaintTexture() const { return paintTexture; }
    const RevealCanvas& getPattern() const { return pattern; }
    const plat::Rect& getBrushArea() const { return brushArea; }
    plat::Sprite* getBrushSprite() const { return brushSprite; }

private:
    unsigned brushSoundId = 0;
    plat::Rect brushArea;
    bool brushSoundLock = false;
    RevealCanvas pattern;
    int canvasWidth = 0, canvasHeight = 0;
    bool captureTargetMade = false;
    CCTexture2DMutable* paintTexture = nullptr;  // owned
    plat::Sprite* paintSprite = nullptr;
    plat::Sprite* designSprite = nullptr;
    plat::RenderTexture* captureTarget = nullptr;
    plat::Vec2 touchPoint, previousPoint, strokeEnd;
    plat::Sprite* brushSprite = nullptr;
    plat::Vec2 stampPoint;
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
};
