// Text drawn from a TrueType font (FreeType) into a texture: a label from a
// font file, or a system-font label that uses the platform's default face.
// A missing font file is logged and the default face is used instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "core/Node.h"

namespace plat {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A font file and size, for the config form of createWithTTF.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    TTFConfig() = default;
    TTFConfig(const std::string& path, float size = 12) : fontFilePath(path), fontSize(size) {}
};

class Label : public Node {
public:
    // The face used by system-font labels and whenever a font cannot be read.
    static const char* defaultFontPath();

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // A width above 0 wraps at that width.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Colour of the glyphs (multiplied with the node colour and opacity).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    // A width above 0 wraps lines at word boundaries; a height above 0 fixes
    // the box height (text aligned vertically inside it, overflow clipped).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float w) { setDimensions(w, _dimensions.height); }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // Extra space between lines in pixels (0 = the face's own line height).
    void setLineSpacing(float spacing);
    // Outlines and shadows are accepted and not drawn.
    void enableOutline(const Color4B& /*color*/, int /*size*/ = -1) {}
    void enableShadow() {}
    int getStringNumLines() const { return _numLines; }
    // The font file actually in use (the default face after a fallback).
    const std::string& getFontPath() const { return _fontPath; }

    // Coverage of the rendered text, one byte per pixel, row 0 at the top,
    // getContentSize() pixels (rounded up). Lets tests and readers inspect it.
    const std::vector<uint8_t>& getCoverage() const { return _coverage; }
    int getCoverageWidth() const { return _pixW; }
    int getCoverageHeight() const { return _pixH; }
    Texture2D* getTexture();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "Label"; }

protected:
    Label();
    bool initWithFont(const std::string& text, const std::string& fontPath, float fontSize,
                      const Size& dimensions, TextHAlignment h, TextVAlignment v);
    void updateContent();

    std::string _text;
    std::string _fontPath;
    float _fontSize = 12;
    float _lineSpacing = 0;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    int _numLines = 0;
    std::vector<uint8_t> _coverage;
    int _pixW = 0, _pixH = 0;
    Texture2D* _texture = nullptr;  // retained; rebuilt when the text changes
    bool _textureDirty = true;
};

}  // namespace plat
