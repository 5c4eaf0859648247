/*
 * Builds coloured rectangles and labels from code, each on a new child object of the given parent.
 * Both public functions go through one template that creates and places the object, adds the
 * widget and sets its size, then they fill in the fields particular to their kind.
 */
#include "platform/ui/WidgetBuild.h"

namespace rh {

namespace {

template <typename W>
W& MakeWidget(GameObject& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    object.transform().SetLocalPosition(Vector3(position, 0.0f));
    auto& widget = object.AddComponent<W>();
    widget.width = size.x;
    widget.height = size.y;
    return widget;
}

} // namespace

Sprite& MakeSprite(GameObject& parent, std::string name, Vector2 position, Vector2 size, const Color& colour,
                   Vector2 pivot) {
    Sprite& sprite = MakeWidget<Sprite>(parent, std::move(name), position, size);
    sprite.pivot = pivot;
    sprite.color = colour;
    return sprite;
}

Label& MakeLabel(GameObject& parent, std::string name, Vector2 position, Vector2 size, float font_size,
                 const Color& colour) {
    // No pivot is set here, so the label keeps the default of its class.
    Label& label = MakeWidget<Label>(parent, std::move(name), position, size);
    label.font_size = font_size;
    label.color = colour;
    return label;
}

} // namespace rh
