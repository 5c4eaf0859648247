#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"

#include <string>

namespace rh {

enum class TextAlignment { Left, Center, Right };

/// A line of text (UTF-8) in its rectangle: the speed, the coins, a popup message. Its text is either set
/// directly or taken from the localisation table by key, and then follows every change of language.
class Label : public Widget {
public:
    Color color = Color::White();
    /// In reference pixels.
    float font_size = 24.0f;
    TextAlignment alignment = TextAlignment::Center;

    const std::string& text() const { return text_; }
    /// Shows this text; a key the label was bound to is let go, so a language change no longer replaces it.
    void SetText(std::string text);

    const std::string& key() const { return key_; }
    /// Shows the current language's text for `key` and follows language changes; an empty key unbinds.
    void SetKey(std::string key);
    /// Reads the text for its key again (the localisation service calls it after a language change).
    void Localize();

private:
    std::string text_;
    std::string key_;
    bool bound_ = false;
};

} // namespace rh
