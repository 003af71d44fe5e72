#pragma once

#include "engine/ui/widget.h"

#include <string>
#include <vector>

namespace engine {

// Text in the widget's box, in the widget's colour. Drawn at the pixel size it has on screen, so
// it stays sharp at any window size. Long texts (translations run longer than English) shrink to
// fit the box rather than spill out of it; wrapping breaks lines at spaces and between CJK
// characters. A label left without a width or height takes its text's, placed by its pivot.
class Label : public Widget {
public:
    // Sized by its text until given a size.
    Label() { setSize({0.0f, 0.0f}); }

    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float units) { fontSize_ = units; }
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }
    // Outline width in reference units (0: none).
    void setOutline(float width, Color color) {
        outline_ = width;
        outlineColor_ = color;
    }
    float outline() const { return outline_; }
    void setAlignment(HAlign h, VAlign v) {
        halign_ = h;
        valign_ = v;
    }
    HAlign hAlign() const { return halign_; }
    VAlign vAlign() const { return valign_; }
    void setWrap(bool on) { wrap_ = on; }
    bool wrap() const { return wrap_; }
    void setShrinkToFit(bool on) { shrink_ = on; }
    bool shrinkToFit() const { return shrink_; }

    void draw(UiDrawContext& ctx) override;

    // The pixel size and lines the last draw used (tests, layout code that sizes around text).
    int drawnPixelSize() const { return drawnPx_; }
    const std::vector<std::string>& drawnLines() const { return lines_; }

private:
    void fit(float boxW, float boxH, int& px);

    std::string text_;
    float fontSize_ = 28.0f;
    bool bold_ = false;
    float outline_ = 0.0f;
    Color outlineColor_{0, 0, 0, 1};
    HAlign halign_ = HAlign::Center;
    VAlign valign_ = VAlign::Middle;
    bool wrap_ = false;
    bool shrink_ = true;
    int drawnPx_ = 0;
    std::vector<std::string> lines_;
};

} // namespace engine
