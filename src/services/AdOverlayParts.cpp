/*
 * Small builders from which the adverts put together their screens: a root with its drawing depth,
 * rectangles, labels, buttons and localized text with a fallback. Each one returns the part it
 * made, so the caller can anchor it, hang children on it or attach a handler.
 */
#include "services/AdOverlayParts.h"

#include "platform/ui/Localization.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/WidgetBuild.h"

namespace rh::ad_overlay {

std::string Text(std::string_view key, std::string_view fallback) {
    // Decided per key: a missing "ad_sponsored" gives the caller's "Ad" even when other keys are
    // present.
    return Localization::State().Has(key) ? Localization::Get(key) : std::string(fallback);
}

GameObject& MakeRoot(std::string name, int depth) {
    GameObject& object = GameObject::Create(std::move(name));
    object.AddComponent<UiRoot>().depth = depth;
    return object;
}

Sprite& AddRect(GameObject& parent, std::string name, Vector2 at, Vector2 size, const Color& colour) {
    return MakeSprite(parent, std::move(name), at, size, colour);
}

Label& AddLabel(GameObject& parent, std::string name, std::string text, Vector2 at, Vector2 size, float font_size,
                const Color& colour) {
    Label& label = MakeLabel(parent, std::move(name), at, size, font_size, colour);
    label.SetText(std::move(text));
    return label;
}

Button& AddButton(GameObject& parent, std::string name, std::string text, Vector2 at, Vector2 size, const Color& colour,
                  float font_size) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    // `at` is relative to the parent, so the button moves with its card. The caption is a child
    // label centred on the button, with the button's own size and the default text colour.
    object.transform().SetLocalPosition(Vector3(at, 0.0f));
    auto& button = object.AddComponent<Button>();
    button.width = size.x;
    button.height = size.y;
    button.color = colour;
    AddLabel(object, "text", std::move(text), Vector2(0.0f), size, font_size);
    return button;
}

} // namespace rh::ad_overlay
