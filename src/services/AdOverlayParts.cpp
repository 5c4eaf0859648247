#include "services/AdOverlayParts.h"

#include "platform/ui/Localization.h"
#include "platform/ui/Sprite.h"

namespace rh::ad_overlay {

std::string Text(std::string_view key, std::string_view fallback) {
    return Localization::State().Has(key) ? Localization::Get(key) : std::string(fallback);
}

GameObject& MakeRoot(std::string name, int depth) {
    GameObject& object = GameObject::Create(std::move(name));
    object.AddComponent<UiRoot>().depth = depth;
    return object;
}

Sprite& AddRect(GameObject& parent, std::string name, Vector2 at, Vector2 size, const Color& colour) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    object.transform().SetLocalPosition(Vector3(at, 0.0f));
    auto& sprite = object.AddComponent<Sprite>();
    sprite.width = size.x;
    sprite.height = size.y;
    sprite.color = colour;
    return sprite;
}

Label& AddLabel(GameObject& parent, std::string name, std::string text, Vector2 at, Vector2 size, float font_size,
                const Color& colour) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    object.transform().SetLocalPosition(Vector3(at, 0.0f));
    auto& label = object.AddComponent<Label>();
    label.width = size.x;
    label.height = size.y;
    label.font_size = font_size;
    label.color = colour;
    label.SetText(std::move(text));
    return label;
}

Button& AddButton(GameObject& parent, std::string name, std::string text, Vector2 at, Vector2 size, const Color& colour,
                  float font_size) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    object.transform().SetLocalPosition(Vector3(at, 0.0f));
    auto& button = object.AddComponent<Button>();
    button.width = size.x;
    button.height = size.y;
    button.color = colour;
    AddLabel(object, "text", std::move(text), Vector2(0.0f), size, font_size);
    return button;
}

} // namespace rh::ad_overlay
