/*
 * Builds a small advert card under a root of its own and removes it when its time runs out or its
 * button is pressed. Both ways end in Close, which destroys that root and the whole card with it.
 */
#include "services/AdNativeCard.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Sprite.h"
#include "services/AdOverlayParts.h"

namespace rh {

using namespace ad_overlay;

AdNativeCard& AdNativeCard::Open() {
    GameObject& root = MakeRoot("AdNative", kNativeDepth);
    auto& card = root.AddComponent<AdNativeCard>();
    Sprite& body = AddRect(root, "card", Vector2(0.0f), {440.0f, 84.0f}, kCard);
    body.anchor = UiAnchor::Top;
    body.anchor_offset = {0.0f, -54.0f};
    GameObject& face = body.gameObject();
    AddLabel(face, "sponsored", Text("ad_sponsored", "Ad"), {-186.0f, 24.0f}, {52.0f, 22.0f}, 14.0f, kTextDim);
    AddLabel(face, "house_name", "Railhaul", {-40.0f, 14.0f}, {300.0f, 36.0f}, 28.0f, kAccent);
    AddLabel(face, "house_text", Text("ad_native_text", "New locomotives wait in the garage"), {-30.0f, -20.0f},
             {340.0f, 26.0f}, 16.0f);
    Button& close = AddButton(face, "close", "X", {188.0f, 0.0f}, {52.0f, 52.0f}, kMuted, 22.0f);
    // The button's handler holds a Ref instead of a plain reference, so a press checks that the
    // card still exists before closing it.
    Ref<AdNativeCard> handle(card);
    close.on_click.Add([handle] {
        if (AdNativeCard* open = handle.Get()) {
            open->Close();
        }
    });
    return card;
}

void AdNativeCard::Close() {
    // The timer and the button can both ask in the same frame; only the first call destroys the
    // object.
    if (closed_) {
        return;
    }
    closed_ = true;
    Destroy(&gameObject());
}

void AdNativeCard::Update() {
    // Real time: a card asked for by the pause button goes while the game stands frozen.
    seconds_left -= Time::unscaledDeltaTime();
    if (seconds_left <= 0.0f) {
        Close();
    }
}

} // namespace rh
