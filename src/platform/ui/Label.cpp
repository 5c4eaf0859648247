/*
 * Holds a text that is either set directly or looked up by key, registering for language changes
 * when a key is first set.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Localization.h"
#include "platform/ui/LocalizationState.h"

namespace rh {

void Label::SetText(std::string text) {
    key_.clear();
    text_ = std::move(text);
}

void Label::SetKey(std::string key) {
    key_ = std::move(key);
    if (key_.empty()) {
        return;
    }
    // A label registers once, even if its key changes often; a second entry would look it up twice
    // per language change.
    if (!bound_) {
        Localization::State().Bind(*this);
        bound_ = true;
    }
    Localize();
}

void Label::Localize() {
    if (!key_.empty()) {
        text_ = Localization::Get(key_);
    }
}

} // namespace rh
