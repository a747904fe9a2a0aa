/*
 * Colours a line picture in two ways: a bucket fill of a tapped area, and a brush that follows the
 * touch. Two pixel grids of one size carry the state: the canvas tells lines from areas and
 * remembers the paint, while the paint texture holds what is shown above the picture.
 * createTexture must run first to size both, then Change_Picture marks which cells are lines.
 * Fills arrive through fillFromPoint; the layer's own touch listener drives the brush. Texel
 * changes are gathered and end with one apply on the texture.
 */
#include "CCSpriteFloodFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "PaintCapture.h"
#include "SceneKit.h"

using namespace plat;

bool Eraser_On = false;
bool isConfirmation = false;
// Sets the gap between brush stamps in paintStroke, not the size of the brush: 1 gives 6 steps, 3
// gives 1 and any other value gives 3.
int brushSize = 1;

namespace {

const char* const kCompliments[7] = {"Good job.mp3",    "Great 2.mp3", "Supercool.mp3", "Very good .mp3",
                                     "Very pretty.mp3", "Wonderful.mp3", "Welldone.mp3"};

}  // namespace

CCSpriteFloodFill* CCSpriteFloodFill::create() { return KitCreateLayer(new (std::nothrow) CCSpriteFloodFill()); }

CCSpriteFloodFill::~CCSpriteFloodFill() {
    if (paintTexture) paintTexture->release();
}

bool CCSpriteFloodFill::init() {
    if (!Layer::init()) return false;
    voiceReady = true;
    // The brush sprite must exist before setBrushSize below, which renders it at once to read its
    // shape. Position and anchor at (0, 0) put it in the corner of that render.
    brushSprite = Sprite::create("Pencil_Brush.png");
    brushSprite->setPosition(Vec2(0, 0));
    brushSprite->setAnchorPoint(Vec2(0, 0));
    brushSprite->setScale(0.8f);
    addChild(brushSprite, -1);
    paletteIndex = 1;
    setMultiColor();
    setBrushSize(2.0f);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void CCSpriteFloodFill::createTexture(Sprite* sizeSource, const std::string& lineArtFile, const std::string&) {
    // The old capture target has the size of the previous canvas, so Change_Picture has to make a
    // new one.
    captureTargetMade = false;
    int w = sizeSource ? static_cast<int>(sizeSource->getContentSize().width) : 0;
    int h = sizeSource ? static_cast<int>(sizeSource->getContentSize().height) : 0;
    if (sizeSource) sizeSource->setVisible(false);
    // The canvas holds at most its capacity; a larger picture is cut to it.
    canvas.reset(w, h);
    // reset may have cut the size, so the texture is built from the canvas's own width and height;
    // cell (x, y) then matches texel y * w + x.
    canvasWidth = canvas.width();
    canvasHeight = canvas.height();
    w = canvasWidth;
    h = canvasHeight;

    lineArtName = lineArtFile;
    log("BGName===%s", lineArtName.c_str());
    lineArtSprite = Sprite::create(lineArtName);
    lineArtSprite->setScale(POSX, POSY);
    lineArtSprite->setPosition(Vec2(0, 0));
    lineArtSprite->setAnchorPoint(Vec2(0, 0));
    addChild(lineArtSprite);
    lineArtRect = lineArtSprite->getBoundingBox();

    if (paintTexture) {
        paintTexture->release();
        paintTexture = nullptr;
    }
    if (w > 0 && h > 0) {
        auto* target = RenderTexture::create(w, h);
        if (target) {
            target->begin();
            target->visitInto(lineArtSprite);
            target->end();
            Director::getInstance()->getRenderer()->render();
            paintTexture = captureToTexture(target, w, h);
        }
    }
    log("Texture_Content_X : %d", w);
    log("Texture_Content_Y : %d", h);
    if (!paintTexture) {
        // No picture to read (0 x 0 or a failed read-back): an empty canvas
        // whose fills and strokes do nothing.
        log("CCSpriteFloodFill: no canvas for %s", lineArtName.c_str());
        return;
    }
    // The line picture's colours, invisible (alpha 0) until Change_Picture
    // gives the regions.
    uint8_t* tex = static_cast<uint8_t*>(paintTexture->getTexData());
    // One buffer serves first as the captured picture and then as the empty paint layer, so the
    // colours must reach the canvas before the memset below.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = tex + (static_cast<size_t>(y) * w + x) * 4;
            canvas.setCell(x, y, Color4B(p[0], p[1], p[2], 0));
        }
    }
    // Texels that show nothing are (0, 0, 0, 0): the paint is drawn with a
    // premultiplied blend, under which any colour with alpha 0 would add.
    std::memset(tex, 0, static_cast<size_t>(w) * h * 4);
    // Writes through getTexData bypass setPixelAt, so the changed rows have to be marked by hand
    // before apply.
    paintTexture->markAllChanged();
    paintTexture->apply();

    paintSprite = Sprite::createWithTexture(paintTexture);
    paintSprite->setScale(POSX, POSY);
    paintSprite->setPosition(Vec2(0, 0));
    paintSprite->setAnchorPoint(Vec2(0, 0));
    paintSprite->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // The flip puts row 0 of the texture at the bottom, so a point's y in the layer serves
    // directly as the row number.
    paintSprite->setFlippedY(true);
    addChild(paintSprite);
    brushColor = Color4B(255, 50, 50, 255);
}

void CCSpriteFloodFill::Change_Picture(const std::string& pictureFile, const std::string& overlayFile, const Color4B&) {
    log("Texture=====%s", pictureFile.c_str());
    log("TextureItem=====%s", overlayFile.c_str());
    pictureSprite = Sprite::create(pictureFile);
    pictureSprite->setScale(POSX, POSY);
    pictureSprite->setPosition(Vec2(0, 0));
    pictureSprite->setAnchorPoint(Vec2(0, 0));
    addChild(pictureSprite);
    pictureOverlaySprite = Sprite::create(overlayFile);
    const Size& cs = pictureSprite->getContentSize();
    pictureOverlaySprite->setPosition(Vec2(cs.width / 2, cs.height / 2));
    pictureSprite->addChild(pictureOverlaySprite);

    const int w = canvasWidth, h = canvasHeight;
    if (!paintTexture || w <= 0 || h <= 0) {
        pictureSprite->setVisible(false);
        return;
    }
    if (!captureTargetMade) {
        captureTarget = RenderTexture::create(w, h);
        if (captureTarget) addChild(captureTarget);
        captureTargetMade = captureTarget != nullptr;
    }
    CCTexture2DMutable* picture = nullptr;
    if (captureTarget) {
        captureTarget->setVisible(true);
        captureTarget->beginWithClear(0, 0, 0, 0);
        captureTarget->visitInto(pictureSprite);
        captureTarget->end();
        Director::getInstance()->getRenderer()->render();
        picture = captureToTexture(captureTarget, w, h);
    }
    // Dark pixels (and the transparent surround) are lines, the rest areas;
    // no paint shows afterwards.
    const uint8_t* src = picture ? static_cast<const uint8_t*>(picture->getTexData()) : nullptr;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src ? src + (static_cast<size_t>(y) * w + x) * 4 : nullptr;
            // All three channels must be under 50 for a line: (49, 49, 49) is one, (50, 0, 0) is
            // an area. Alpha is not looked at, so pixels left at the clear colour count as lines.
            // If the read-back failed, every cell becomes a line and nothing can be painted.
            bool line = !p || (p[0] < 50 && p[1] < 50 && p[2] < 50);
            canvas.setCell(x, y, line ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255));
        }
    }
    std::memset(paintTexture->getTexData(), 0, static_cast<size_t>(w) * h * 4);
    paintTexture->markAllChanged();
    paintTexture->apply();
    if (captureTarget) captureTarget->setVisible(false);
    pictureSprite->setVisible(false);
    pictureOverlaySprite->setVisible(false);
    if (picture) picture->release();
}

// Plays a random compliment, then ignores further calls for 1.5 seconds until sound_mange sets
// voiceReady again. paintCell relies on this when it calls here for cell after cell.
void CCSpriteFloodFill::sound_vocal() {
    if (!voiceReady) return;
    voiceReady = false;
    uint32_t r = random32() % 7;
    SimpleAudioEngine::getInstance()->playEffect(kCompliments[r], false, 1.0f, 0.0f, 1.0f);
    scheduleOnce(schedule_selector(CCSpriteFloodFill::sound_mange), 1.5f);
}

void CCSpriteFloodFill::sound_mange(float) { voiceReady = true; }

// A tap outside the picture or on a line ends silently. Any other tap on a canvas with a texture
// is heard, even if the fill then changes nothing.
void CCSpriteFloodFill::fillFromPoint(const Vec2& worldPoint, const Color4B& colour) {
    Vec2 p = convertToNodeSpace(worldPoint);
    // On the canvas means 0 <= x < w and 0 <= y < h: the cells at x = w and
    // y = h are outside the picture.
    if (!(p.x >= 0) || !(p.y >= 0) || !(p.x < canvasWidth) || !(p.y < canvasHeight)) return;
    // The negated tests above also turn away a NaN coordinate, which fails every comparison. The
    // cast then only drops a fraction: 12.9 becomes column 12.
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    Color4B c = canvas.cell(x, y);
    if (c.r == 0 && c.g == 0 && c.b == 0) return;
    if (!paintTexture) return;

    sound_vocal();
    auto* audio = SimpleAudioEngine::getInstance();
    audio->playEffect("Color fill tap.mp3", false, 1.0f, 0.0f, 1.0f);
    FillCanvas::RowSpan rows;
    auto result = canvas.fill(x, y, colour, Eraser_On, static_cast<uint8_t*>(paintTexture->getTexData()), nullptr, &rows);
    if (result == FillCanvas::FillResult::Filled) {
        // The fill proper starts with the tap sound once more.
        audio->playEffect("Color fill tap.mp3", false, 1.0f, 0.0f, 1.0f);
        paintTexture->markRowsChanged(rows.first, rows.last);
    }
    paintTexture->apply();
}

// Returning true claims the touch; without it no move or end would be delivered.
bool CCSpriteFloodFill::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = paintPointInNode(this, touch->getLocationInView());
    if (!isConfirmation) {
        previousPoint = touchPoint;
        strokeEnd = touchPoint;
    }
    return true;
}

void CCSpriteFloodFill::onTouchesMoved(Touch* touch, Event*) {
    touchPoint = paintPointInNode(this, touch->getLocationInView());
    if (isConfirmation) return;
    previousPoint = paintPointInNode(this, touch->getPreviousLocationInView());
    if (Selected_Section == 2 && enabledDrawing) paintStroke();
}

void CCSpriteFloodFill::onTouchesEnded(Touch* touch, Event*) {
    touchPoint = paintPointInNode(this, touch->getLocationInView());
    if (isConfirmation) return;
    SimpleAudioEngine::getInstance()->stopEffect(brushSoundId);
    if (Selected_Section == 2 && enabledDrawing) paintEndStamp();
}

// ---------------------------------------------------------------- brush mode

void CCSpriteFloodFill::setMultiColor() {
    // The 12 bands of 100 colours take indices 1 to 1200; index 0 and those from 1201 up stay
    // transparent.
    for (auto& c : paletteColors) c = Color4B(0, 0, 0, 0);
    for (int band = 1; band <= 12; ++band) {
        for (int i = 1; i <= 100; ++i) {
            int v = 2 * i;
            int r = 0, g = 0, b = 0;
            switch (band) {
                case 1: r = 25 + v; g = 25; b = 25; break;
                case 2: r = 225; g = 25 + v; b = 25; break;
                case 3: r = 225; g = 225; b = 25 + v; break;
                case 4: r = 225 - v; g = 225; b = 225; break;
                case 5: r = 25; g = 225 - v; b = 225; break;
                case 6: r = 25; g = 25; b = 225 - v; break;
                case 7: r = 25 + v; g = 25 + v; b = 25; break;
                case 8: r = 225; g = 255 - v; b = 25 + v; break;
                case 9: r = 225 - v; g = 25 + i; b = 225; break;
                case 10: r = 25; g = 225 - v; b = 225 - v; break;
                case 11: r = 25; g = 25 + v; b = 25 + v; break;
                default: r = 25; g = 225 - v; b = 225 - v; break;
            }
            // Band 2 with i = 1 lands at index 101. Each channel lies between 25 and 253, so the
            // casts lose nothing and palette paint passes the > 15 tests in paintCell, which lets
            // it be painted over.
            paletteColors[100 * (band - 1) + i] =
                Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
        }
    }
}

void CCSpriteFloodFill::setBrushSize(float scale) {
    brushSprite->setScale(scale);
    Get_BrushData();
}

// Renders the scaled brush off screen and stores where the bright part of each pixel column starts
// and how far it runs. If the brush has no size or the target fails, brushColumnLast stays -1 and
// stampBrush paints nothing.
void CCSpriteFloodFill::Get_BrushData() {
    Size s = brushSprite->getBoundingBox().size;
    int sw = static_cast<int>(s.width), sh = static_cast<int>(s.height);
    brushColumnLast = -1;
    if (sw > kBrushColumns) {
        log("Brush of %d columns exceeds %d; clamped", sw, kBrushColumns);
        sw = kBrushColumns;
    }
    if (brushTarget) {
        brushTarget->removeFromParent();
        brushTarget = nullptr;
    }
    if (sw <= 0 || sh <= 0) return;
    brushTarget = RenderTexture::create(static_cast<int>(s.width), sh);
    if (!brushTarget) return;
    brushTarget->setPosition(Vec2(s.width / 2, s.height / 2));
    addChild(brushTarget);
    brushSprite->setVisible(true);
    brushTarget->beginWithClear(0, 0, 0, 0);
    brushTarget->visitInto(brushSprite);
    brushTarget->end();
    Director::getInstance()->getRenderer()->render();
    brushSprite->setVisible(false);
    CCTexture2DMutable* capture = captureToTexture(brushTarget, static_cast<int>(s.width), sh);
    for (int x = 0; x < sw; ++x) {
        brushColumnLast += 1;
        // Starting at -1 makes the count end as the number of bright pixels less one, the distance
        // from the first row to the last. Bright rows 4, 5 and 6 give first 4 and count 2. A
        // column is kept as one run, so rows 4, 5 and 8 give the same result.
        brushColumnCount[x] = -1;
        brushColumnFirst[x] = -1;
        for (int y = 0; y < sh && capture; ++y) {
            Color4B t = capture->pixelAt(Vec2(x, y));
            if (t.r > 25 || t.g > 25 || t.b > 25) {
                brushColumnCount[x] += 1;
                if (brushColumnFirst[x] == -1) brushColumnFirst[x] = y;
            }
        }
    }
    if (capture) capture->release();
    brushTarget->setVisible(false);
}

void CCSpriteFloodFill::ChotliSFXManage(float) { brushSoundLock = false; }

// Writes one cell to both the canvas and the texture and returns whether it did. With
// onlyOverPaint the texture must already show paint there; otherwise the canvas cell must not be a
// line. Cells off the canvas are refused here, so a stamp may hang over the edge.
bool CCSpriteFloodFill::paintCell(int cx, int cy, bool onlyOverPaint) {
    if (cx < 0 || cy < 0 || cx >= canvasWidth || cy >= canvasHeight) return false;
    if (onlyOverPaint) {
        Color4B t = paintTexture->pixelAt(Vec2(cx, cy));
        if (!(t.r > 15 || t.g > 15 || t.b > 15)) return false;
    } else {
        Color4B c = canvas.cell(cx, cy);
        if (!(c.r > 15 || c.g > 15 || c.b > 15)) return false;  // line cells stay
    }
    // This mode is handled first, so the eraser and the same-colour test below do not apply to it.
    if (isMultiColorOn) {
        Color4B paint = paletteColors[paletteIndex];
        paint.a = 255;
        canvas.setCell(cx, cy, paint);
        paintTexture->setPixelAt(Vec2(cx, cy), paint);
        return true;
    }
    Color4B c = canvas.cell(cx, cy);
    if (c.r == brushColor.r && c.g == brushColor.g && c.b == brushColor.b) return false;
    if (brushColor.a != 0) {
        // Alpha 0 in brushColor means erasing. Any other alpha is raised to 255, so no
        // half-transparent paint is written from here.
        brushColor.a = 255;
        if (onlyOverPaint) sound_vocal();
    }
    if (Eraser_On) brushColor.a = 0;
    canvas.setCell(cx, cy, brushColor);
    paintTexture->setPixelAt(Vec2(cx, cy), brushColor.a == 0 ? Color4B(0, 0, 0, 0) : brushColor);
    return true;
}

void CCSpriteFloodFill::stampBrush(bool onlyOverPaint) {
    for (int c = 0; c <= brushColumnLast; ++c) {
        if (brushColumnFirst[c] < 0) continue;
        for (int r = brushColumnFirst[c]; r <= brushColumnFirst[c] + brushColumnCount[c]; ++r) {
            int cx = static_cast<int>(static_cast<float>(c) + stampPoint.x);
            int cy = static_cast<int>(static_cast<float>(r) + stampPoint.y);
            paintCell(cx, cy, onlyOverPaint);
        }
    }
}

void CCSpriteFloodFill::paintStroke() {
    if (!paintTexture) return;
    strokeEnd = touchPoint;
    float d = previousPoint.distance(strokeEnd);
    Size box = brushSprite->getBoundingBox().size;
    if (d > 1) {
        int steps = static_cast<int>(d);
        // With d = 20.5 and brushSize 1, i takes 0, 6, 12 and 18. The end point is not stamped; a
        // following move longer than 1 starts there with i = 0.
        for (int i = 0; i < steps;) {
            // With a gap of 6, i is a multiple of 10 only at 0, 30, 60 and so on. The colour
            // therefore advances once at the start of a move and then every 30 steps.
            if (i % 10 == 0) {
                paletteIndex += 1;
                if (paletteIndex > 1190) paletteIndex = 1;
            }
            if (!brushSoundLock && Rect(touchPoint.x, touchPoint.y, POSX * 5, POSY * 5).intersectsRect(lineArtRect)) {
                brushSoundId = SimpleAudioEngine::getInstance()->playEffect("Draw with Color.mp3", false, 1.0f, 0.0f, 1.0f);
                brushSoundLock = true;
                scheduleOnce(schedule_selector(CCSpriteFloodFill::ChotliSFXManage), 2.0f);
            }
            // stampPoint is the lower-left corner of the stamp, so half the box is taken off to
            // centre the brush on the stroke.
            stampPoint = previousPoint + (strokeEnd - previousPoint) * (static_cast<float>(i) / d) -
                         Vec2(box.width / 2, box.height / 2);
            stampBrush(false);
            i += brushSize == 1 ? 6 : (brushSize == 3 ? 1 : 3);
        }
        previousPoint = strokeEnd;
    }
    paintTexture->apply();
}

// Retouches only texels that already show paint, so lifting the finger over a bare area leaves no
// mark. In multi-colour mode the whole stamp has one palette colour, and the index then moves on
// by 3 for the next stroke.
void CCSpriteFloodFill::paintEndStamp() {
    if (!paintTexture) return;
    Size box = brushSprite->getBoundingBox().size;
    stampPoint = touchPoint - Vec2(box.width / 2, box.height / 2);
    stampBrush(true);
    paintTexture->apply();
    paletteIndex += 3;
    // Keeps the index clear of the transparent entries from 1201 up: 1190 plus 3 gives 1193, which
    // goes back to 1.
    if (paletteIndex > 1190) paletteIndex = 1;
}
