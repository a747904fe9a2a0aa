// The paint-fill sprite: a layer that shows a line picture and fills the
// tapped closed area with a colour (bucket fill), or paints along a stroke
// with a brush while the brush mode is on. The paint is written into a
// writable texture shown over the line picture.
#pragma once

#include <string>

#include "CCTexture2DMutable.h"
#include "FillCanvas.h"
#include "GameState.h"
#include "plat.h"

// Process-wide flags of the paint-fill sprite; no code of the game changes
// the first three.
extern bool Eraser_On;
extern bool isConfirmation;
extern int brushSize;
// Selected_Section and isMultiColorOn (GameState.h) are set by the
// tummy-painting scene.

class CCSpriteFloodFill : public plat::Layer {
public:
    static CCSpriteFloodFill* create();
    bool init() override;
    ~CCSpriteFloodFill() override;
    std::string getDescription() const override { return "CCSpriteFloodFill"; }

    virtual bool onTouchesBegan(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesMoved(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesEnded(plat::Touch* touch, plat::Event* event);

    // Builds the canvas from the line picture; the content size of
    // `sizeSource` gives its size. `secondName` is not used.
    void createTexture(plat::Sprite* sizeSource, const std::string& lineArtFile, const std::string& secondName);
    // Loads the region picture (dark pixels are lines) and removes all paint.
    void Change_Picture(const std::string& pictureFile, const std::string& overlayFile, const plat::Color4B& colour);
    void change_color(const plat::Color4B& colour) { brushColor = colour; }
    void setBrushSize(float scale);
    // Fills the area under the point (world coordinates) with `colour`.
    void fillFromPoint(const plat::Vec2& worldPoint, const plat::Color4B& colour);
    void sound_vocal();
    void sound_mange(float dt = 0);

    // Brush painting.
    void setEnabledDrawing(bool flag) { enabledDrawing = flag; }
    void setMultiColor();
    void Get_BrushData();
    void ChotliSFXManage(float dt = 0);

    // Public state read and written by the scene.
    bool enabledDrawing = false;

    // Read access for the scene and tests.
    CCTexture2DMutable* getPaintTexture() const { return paintTexture; }
    plat::Sprite* getPaintSprite() const { return paintSprite; }
    plat::Sprite* getLineArtSprite() const { return lineArtSprite; }
    const FillCanvas& getCanvas() const { return canvas; }
    plat::Color4B getBrushColor() const { return brushColor; }
    int getPaletteIndex() const { return paletteIndex; }
    const plat::Color4B& getPaletteColor(int i) const { return paletteColors[i]; }
    int getBrushColumnLast() const { return brushColumnLast; }
    int getBrushColumnCount(int c) const { return brushColumnCount[c]; }
    int getBrushColumnFirst(int c) const { return brushColumnFirst[c]; }
    bool isVoiceReady() const { return voiceReady; }

private:
    // The stroke of a touch move and the stamp at a touch end (brush mode).
    void paintStroke();
    void paintEndStamp();
    // Paints one brush stamp with its lower-left corner at `stampPoint`.
    void stampBrush(bool onlyOverPaint);
    bool paintCell(int cx, int cy, bool onlyOverPaint);

    static constexpr int kPaletteSize = 1250;
    static constexpr int kBrushColumns = 200;

    plat::Color4B paletteColors[kPaletteSize];
    int paletteIndex = 1;
    unsigned brushSoundId = 0;
    plat::Rect lineArtRect;
    bool brushSoundLock = false;
    // The region picture with the paint applied, and the fill over it.
    FillCanvas canvas;
    bool voiceReady = false;
    int canvasWidth = 0, canvasHeight = 0;
    bool captureTargetMade = false;
    CCTexture2DMutable* paintTexture = nullptr;  // owned
    plat::Color4B brushColor{255, 50, 50, 255};
    plat::Sprite* lineArtSprite = nullptr;
    plat::Sprite* paintSprite = nullptr;
    std::string lineArtName;
    plat::Sprite* pictureSprite = nullptr;
    plat::Sprite* pictureOverlaySprite = nullptr;
    plat::RenderTexture* captureTarget = nullptr;
    plat::RenderTexture* brushTarget = nullptr;
    plat::Vec2 touchPoint, previousPoint, strokeEnd;
    plat::Sprite* brushSprite = nullptr;
    plat::Vec2 stampPoint;
    int brushColumnLast = -1;
    int brushColumnCount[kBrushColumns] = {};
    int brushColumnFirst[kBrushColumns] = {};
};
