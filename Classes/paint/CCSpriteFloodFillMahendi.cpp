/*
 * Uncovers a hidden design wherever the stroke passes. The pattern holds the whole design in
 * memory and the paint texture starts out empty; a touch move copies the cells under the brush
 * from the first to the second. createTexture must come first, since it fixes the size both share,
 * and Change_Texture then loads the design. ClearTexture empties the texture but leaves the
 * pattern, so the same design can be uncovered again.
 */
#include "CCSpriteFloodFillMahendi.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "PaintCapture.h"
#include "SceneKit.h"

using namespace plat;

// Being weak, this definition gives way to a strong one in another object file, and both then name
// the same variable. Without one, the false here keeps the reveal switched off.
__attribute__((weak)) bool move_Itme_Face = false;

CCSpriteFloodFillMahendi* CCSpriteFloodFillMahendi::create() { return KitCreateLayer(new (std::nothrow) CCSpriteFloodFillMahendi()); }

CCSpriteFloodFillMahendi::~CCSpriteFloodFillMahendi() {
    if (paintTexture) paintTexture->release();
}

bool CCSpriteFloodFillMahendi::init() {
    if (!Layer::init()) return false;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    // The listener stays off until the brush sprite exists, because onTouchesMoved reads its size.
    // TouchOn below switches it on.
    touchListener->setEnabled(false);
    touchAllowed = true;
    brushOffset = Vec2(0, 0);
    brushSprite = Sprite::create("drawingBrush.png");
    brushSprite->setPosition(Vec2(0, 0));
    brushSprite->setAnchorPoint(Vec2(0, 0));
    brushSprite->setScale(0.1f);
    addChild(brushSprite, -1);
    // The rotation changes the sprite's bounding box as it turns. onTouchesMoved uses only a
    // hundredth of that box, so the stamps hardly shift with it.
    brushSprite->runAction(RepeatForever::create(RotateBy::create(0.5f, 360)));
    setBrushSize(0.1f);
    TouchOn();
    return true;
}

// The scale has little effect on the paint: stamps take their width and height from the unscaled
// content size, and the scale enters only through the small corner offset in onTouchesMoved.
void CCSpriteFloodFillMahendi::setBrushSize(float scale) {
    brushSprite->setScale(scale);
    brushSprite->setVisible(false);
}

void CCSpriteFloodFillMahendi::TouchOn() { touchListener->setEnabled(true); }

void CCSpriteFloodFillMahendi::ChotliSFXManage(float) { brushSoundLock = false; }

void CCSpriteFloodFillMahendi::createTexture(Sprite* sizeSource, const std::string& overlayFile) {
    int w = sizeSource ? static_cast<int>(sizeSource->getContentSize().width) : 0;
    int h = sizeSource ? static_cast<int>(sizeSource->getContentSize().height) : 0;
    if (sizeSource) {
        sizeSource->setPosition(Vec2(0, 0));
        sizeSource->setAnchorPoint(Vec2(0, 0));
        sizeSource->setVisible(false);
        auto* overlay = Sprite::create(overlayFile);
        const Size& cs = sizeSource->getContentSize();
        overlay->setPosition(Vec2(cs.width / 2, cs.height / 2));
        sizeSource->addChild(overlay);
        // Only the brush sound depends on this rectangle; it does not limit where paint goes.
        brushArea = overlay->getBoundingBox();
    }
    // The pattern holds at most its capacity; a larger design is cut to it.
    pattern.reset(w, h);
    canvasWidth = pattern.width();
    canvasHeight = pattern.height();
    w = canvasWidth;
    h = canvasHeight;
    // Opaque white fills the pattern until Change_Texture copies a design over it, and stays if
    // that capture fails.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pattern.setCell(x, y, Color4B(255, 255, 255, 255));

    if (paintTexture) {
        paintTexture->release();
        paintTexture = nullptr;
    }
    if (w <= 0 || h <= 0) return;
    // Texels that show nothing are (0, 0, 0, 0) under the premultiplied blend.
    void* buffer = std::calloc(static_cast<size_t>(w) * h, 4);
    paintTexture = new CCTexture2DMutable();
    // If init fails, the buffer is still this method's to free, and free accepts the null of a
    // failed calloc. After success the texture works on the buffer, so it is not freed here.
    // paintTexture returns to null because the other methods test it.
    if (!buffer || !paintTexture->initWithData(buffer, Texture2D::PixelFormat::RGBA8888, w, h, Size(w, h))) {
        std::free(buffer);
        paintTexture->release();
        paintTexture = nullptr;
        return;
    }
    paintSprite = Sprite::createWithTexture(paintTexture);
    paintSprite->setScale(POSX, POSY);
    paintSprite->setPosition(Vec2(0, 0));
    paintSprite->setAnchorPoint(Vec2(0, 0));
    paintSprite->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    paintSprite->setFlippedY(true);
    addChild(paintSprite);
    paintTexture->apply();
}

// Replaces only the hidden design. Pixels already uncovered stay in the paint texture and keep
// showing the old one until ClearTexture.
void CCSpriteFloodFillMahendi::Change_Texture(const std::string& designFile, const Color3B&, bool hideDesign) {
    const int w = canvasWidth, h = canvasHeight;
    if (!captureTargetMade && w > 0 && h > 0) {
        captureTarget = RenderTexture::create(w, h);
        if (captureTarget) addChild(captureTarget);
        captureTargetMade = captureTarget != nullptr;
    }
    designSprite = Sprite::create(designFile);
    designSprite->setScale(POSX, POSY);
    designSprite->setPosition(Vec2(0, 0));
    designSprite->setAnchorPoint(Vec2(0, 0));
    if (!hideDesign) addChild(designSprite);
    if (!captureTarget) {
        designSprite->setVisible(false);
        return;
    }
    // The capture draws the design with its own transform only; the scene's
    // vertical scale is set to 1 meanwhile all the same, as the capture did on
    // devices where the scene's transform reached the target.
    Scene* running = Director::getInstance()->getRunningScene();
    float sceneScaleY = running ? running->getScaleY() : 1.0f;
    if (running) running->setScaleY(1.0f);
    captureTarget->beginWithClear(0, 0, 0, 0);
    captureTarget->visitInto(designSprite);
    captureTarget->end();
    Director::getInstance()->getRenderer()->render();
    if (running) running->setScaleY(sceneScaleY);

    // The copy relies on the capture and the pattern both having w x h cells of 4 bytes. If the
    // read-back fails, the pattern keeps its former cells.
    if (CCTexture2DMutable* design = captureToTexture(captureTarget, w, h)) {
        std::memcpy(pattern.data(), design->getTexData(), static_cast<size_t>(w) * h * 4);
        design->release();
    }
    captureTarget->setVisible(false);
    designSprite->setVisible(false);
}

void CCSpriteFloodFillMahendi::ClearTexture() {
    if (!paintTexture) return;
    std::memset(paintTexture->getTexData(), 0, static_cast<size_t>(canvasWidth) * canvasHeight * 4);
    paintTexture->markAllChanged();
    paintTexture->apply();
}

bool CCSpriteFloodFillMahendi::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = paintPointInNode(this, touch->getLocationInView());
    if (touchAllowed) {
        previousPoint = touchPoint;
        strokeEnd = touchPoint;
    }
    // A refused touch brings no moves or end, even if the scene sets touchAllowed again while the
    // finger is down.
    return touchAllowed;
}

void CCSpriteFloodFillMahendi::onTouchesMoved(Touch* touch, Event*) {
    touchPoint = paintPointInNode(this, touch->getLocationInView());
    previousPoint = paintPointInNode(this, touch->getPreviousLocationInView());
    if (!(move_Itme_Face && touchAllowed)) return;
    strokeEnd = touchPoint;
    float d = previousPoint.distance(strokeEnd);
    if (d > 1 && paintTexture) {
        Size box = brushSprite->getBoundingBox().size;
        const Size& brush = brushSprite->getContentSize();
        int bw = static_cast<int>(brush.width), bh = static_cast<int>(brush.height);
        int steps = static_cast<int>(d);
        auto* tex = static_cast<uint8_t*>(paintTexture->getTexData());
        // The move's stamps go down together: where they overlap, a cell is
        // copied once.
        thread_local std::vector<Vec2> corners;
        corners.clear();
        // With d = 10.7, steps is 10 and the stamps fall at i = 0, 4 and 8. Since d is above 1
        // here, the division by it below cannot meet zero.
        for (int i = 0; i < steps; i += 4) {
            if (!brushSoundLock &&
                Rect(touchPoint.x + brushOffset.x, touchPoint.y + brushOffset.y, POSX * 5, POSY * 5).intersectsRect(brushArea)) {
                brushSoundId = SimpleAudioEngine::getInstance()->playEffect("brush.mp3", false, 1.0f, 0.0f, 1.0f);
                brushSoundLock = true;
                scheduleOnce(schedule_selector(CCSpriteFloodFillMahendi::ChotliSFXManage), 0.72f);
            }
            // brushOffset, set by the scene, moves the stamp relative to the finger. The box takes
            // off only 1 percent: 0.5 for a box 50 wide.
            stampPoint = previousPoint + (strokeEnd - previousPoint) * (static_cast<float>(i) / d) + brushOffset -
                         Vec2(box.width, box.height) * 0.01f;
            corners.push_back(stampPoint);
        }
        RevealCanvas::RowSpan rows = pattern.stamps(corners, bw, bh, tex);
        // A first row above the last stands for an empty range, for which nothing is marked.
        if (rows.first <= rows.last) paintTexture->markRowsChanged(rows.first, rows.last);
        previousPoint = strokeEnd;
    }
    if (paintTexture) paintTexture->apply();
}

void CCSpriteFloodFillMahendi::onTouchesEnded(Touch* touch, Event*) {
    touchPoint = paintPointInNode(this, touch->getLocationInView());
    SimpleAudioEngine::getInstance()->stopEffect(brushSoundId);
}
