/*
 * Arranges the garage screen as a card on the left, a balance box at the top right and a bar of
 * buttons at the bottom. Each box is created first, and the existing controls of Panel_Garage are
 * then found by name, moved into it and restyled; controls that are absent are passed over.
 * Alternatives, such as buying and selecting, are stacked on one spot and rely on other code
 * showing the right one.
 */
#include "content/rig/HudPanels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"

namespace rh::hud {

namespace {

// The showroom locomotive stands in the middle of the screen, so the garage's parts keep to its edges, each
// anchored on its own.
Sprite& EdgeBox(GameObject& content, std::string name, UiAnchor anchor, Vector2 offset, Vector2 size,
                const Color& colour) {
    // The position stays zero because the anchor and its offset place the box relative to a screen
    // edge.
    Sprite& box = AddBox(content, std::move(name), Vector2(0.0f), size, colour);
    box.anchor = anchor;
    box.anchor_offset = offset;
    // A box that can be seen takes the pointer, while one with an alpha of zero lets it through.
    box.catches_pointer = colour.a > 0.0f;
    return box;
}

/// A caption and a value the session fills, inside `holder`.
void Field(const GameplayRig& rig, GameObject& holder, std::string_view caption, std::string_view value, float y,
           float width = 340.0f) {
    // A quarter of the width, which is half of one column. With 340 it is 85: the caption spans
    // -165 to -5 and the value 5 to 165, leaving 10 between them.
    const float half = width * 0.25f;
    AddText(holder, "hud_caption_" + std::string(value), caption, {-half, y}, {2.0f * half - 10.0f, 40.0f}, kTextSmall,
            TextAlignment::Left, kTextDim);
    if (GameObject* label = In(rig, "Panel_Garage", value)) {
        // The label is moved under the holder, so it appears and disappears with it.
        Adopt(&holder, label, {half, y});
        Arrange(*label, {half, y}, {2.0f * half - 10.0f, 40.0f});
        auto* text = label->GetComponent<Label>();
        text->font_size = kTextLarge;
        text->alignment = TextAlignment::Right;
        text->color = kTextColour;
    }
}

// Moves a notice into the card and gives it a coloured box and words. These become children of the
// notice, so whatever shows or hides it needs to switch that one object. Nothing here changes
// whether it is visible.
void Message(const GameplayRig& rig, GameObject& card, std::string_view name, std::string_view key, Vector2 at,
             const Color& colour) {
    if (GameObject* object = In(rig, "Panel_Garage", name)) {
        Adopt(&card, object, at);
        Arrange(*object, at, {340.0f, 40.0f});
        AddBox(*object, "hud_message_box", Vector2(0.0f), {340.0f, 40.0f}, colour);
        AddText(*object, "hud_message_text", key, Vector2(0.0f), {330.0f, 38.0f}, kTextSmall);
    }
}

/// Puts a garage control into the holder the pause menu shows and hides, filling it.
void Hold(const GameplayRig& rig, GameObject& bar, std::string_view holder_name, std::string_view button_name,
          Vector2 at, Vector2 size, const Color& colour, std::string_view key) {
    GameObject* holder = In(rig, "Panel_Garage", holder_name);
    if (holder == nullptr) {
        return;
    }
    Adopt(&bar, holder, at);
    Arrange(*holder, at, size);
    // Without a button name the holder gets a muted box and text in place of a control, so there
    // is nothing to press. The colour passed in is not used in this case.
    if (button_name.empty()) {
        AddBox(*holder, "hud_disabled", Vector2(0.0f), size, kButtonMuted);
        AddText(*holder, "hud_disabled_text", key, Vector2(0.0f), size, kText, TextAlignment::Center, kTextDim);
        return;
    }
    if (GameObject* control = In(rig, "Panel_Garage", button_name)) {
        // The control sits at the holder's centre and takes its full size, so the two cover the
        // same area.
        Adopt(holder, control, Vector2(0.0f));
        StyleButton(*control->GetComponent<Button>(), Vector2(0.0f), size, colour, key, kText);
    }
}

} // namespace

// Builds the three boxes in turn and fills each from top to bottom or from the middle outwards.
// The panel has to exist, since its content is the parent of the boxes.
void LayoutGarage(GameplayRig& rig) {
    const char* panel = "Panel_Garage";
    Transform* content_transform = rig.PanelContent(panel);
    if (content_transform == nullptr) {
        return;
    }
    GameObject& content = content_transform->gameObject();

    // 190 is half the card's width, so its left edge stands kMargin from the edge of the screen.
    // The balance box and the bar add half their size to kMargin in the same way.
    Sprite& card =
        EdgeBox(content, "hud_garage_card", UiAnchor::Left, {kMargin + 190.0f, 50.0f}, {380.0f, 400.0f}, kPanel);
    GameObject& card_object = card.gameObject();
    AddText(card_object, "hud_title", "hud_garage", {0.0f, 172.0f}, {340.0f, 44.0f}, kTextLarge);
    const std::pair<const char*, const char*> bars[] = {
        {"garage_power", "hud_power_bar"}, {"garage_weight", "hud_weight_bar"}, {"garage_speed", "hud_speed_bar"}};
    float y = 115.0f;
    for (const auto& [name, key] : bars) {
        AddText(card_object, std::string("hud_caption_") + name, key, {-120.0f, y}, {110.0f, 30.0f}, kTextSmall,
                TextAlignment::Left, kTextDim);
        if (GameObject* bar = In(rig, panel, name)) {
            Adopt(&card_object, bar, {50.0f, y});
            Arrange(*bar, {50.0f, y}, {230.0f, 22.0f});
            bar->GetComponent<ProgressBar>()->color = kPowerFill;
        }
        // Steps down even when a bar is absent, so the rows keep their places at 115, 72 and 29.
        y -= 43.0f;
    }
    // The price and the XP needed live in the holders the pause menu shows for locomotives not bought yet.
    const std::pair<const char*, std::pair<const char*, const char*>> fields[] = {
        {"coins_field", {"hud_price", "train_price"}}, {"xp_field", {"hud_xp_needed", "train_xp"}}};
    y = -16.0f;
    for (const auto& [holder_name, field] : fields) {
        if (GameObject* holder = In(rig, panel, holder_name)) {
            Adopt(&card_object, holder, {0.0f, y});
            Arrange(*holder, {0.0f, y}, {340.0f, 44.0f});
            // The row offset is 0 because the holder itself already stands at y.
            Field(rig, *holder, field.first, field.second, 0.0f);
        }
        y -= 44.0f;
    }
    // This notice and the next share one spot on the card, so they are meant to be shown one at a
    // time.
    Message(rig, card_object, "not_enough_coins", "hud_not_enough", {0.0f, -104.0f}, kButtonDanger);
    Message(rig, card_object, "coming_soon", "hud_coming_soon", {0.0f, -104.0f}, kButtonMuted);
    if (GameObject* login = In(rig, panel, "container_login_fb")) {
        Adopt(&card_object, login, {0.0f, -142.0f});
        Arrange(*login, {0.0f, -142.0f}, {340.0f, 30.0f});
        AddText(*login, "hud_login_text", "hud_login_prompt", Vector2(0.0f), {340.0f, 30.0f}, 14.0f,
                TextAlignment::Center, kTextDim);
    }
    const std::pair<const char*, float> shares[] = {{"btn_share_facebook_reward", -88.0f},
                                                    {"btn_share_google_reward", 88.0f}};
    for (const auto& [name, x] : shares) {
        if (GameObject* share = In(rig, panel, name)) {
            Adopt(&card_object, share, {x, -176.0f});
            // The sign of x tells the two buttons apart and picks the text for each.
            StyleButton(*share->GetComponent<Button>(), {x, -176.0f}, {170.0f, 42.0f}, kButtonMuted,
                        x < 0.0f ? "hud_share_reward" : "hud_share_reward_other", 14.0f);
        }
    }

    Sprite& balance = EdgeBox(content, "hud_garage_balance", UiAnchor::TopRight,
                              {-(kMargin + 150.0f), -(kMargin + 90.0f)}, {300.0f, 180.0f}, kPanel);
    Field(rig, balance.gameObject(), "hud_coins", "coins_garage", 60.0f, 280.0f);
    Field(rig, balance.gameObject(), "hud_xp", "xp_garage", 14.0f, 280.0f);

    Sprite& bar =
        EdgeBox(content, "hud_garage_bar", UiAnchor::Bottom, {0.0f, kMargin + 56.0f}, {980.0f, 112.0f}, kPanel);
    GameObject& bar_object = bar.gameObject();
    const Vector2 wide(250.0f, 88.0f);
    // Three holders lie on the same spot in the middle of the bar, one for each state of the
    // locomotive on show. The fourth, for sharing, is centred at 110, so its lower edge at 66
    // clears the bar's top at 56.
    Hold(rig, bar_object, "btn_purchase_disabled", "", Vector2(0.0f), wide, kButtonMuted, "hud_buy");
    Hold(rig, bar_object, "btn_select", "btn_select_train", Vector2(0.0f), wide, kButtonGood, "hud_select");
    Hold(rig, bar_object, "btn_purchase", "btn_buy_train", Vector2(0.0f), wide, kButtonAccent, "hud_buy");
    Hold(rig, bar_object, "btn_share_unlock", "btn_share_fb_to_unlock", {0.0f, 110.0f}, wide, kButton,
         "hud_share_unlock");
    // Along the 980-wide bar the arrows cover 180 to 280 on each side, between the middle button,
    // which ends at 125, and the outer ones, which start at 320.
    const std::pair<const char*, float> steps[] = {{"btn_changetrain_prev", -230.0f}, {"btn_changetrain_next", 230.0f}};
    for (const auto& [name, x] : steps) {
        if (GameObject* step = In(rig, panel, name)) {
            Adopt(&bar_object, step, {x, 0.0f});
            StyleButtonSymbol(*step->GetComponent<Button>(), {x, 0.0f}, {100.0f, 88.0f}, kButton, x < 0.0f ? "<" : ">",
                              40.0f);
        }
    }
    // Other panels have a btn_pause_ too, so the panel passed to the lookup is what selects this
    // one.
    if (GameObject* back = In(rig, panel, "btn_pause_")) {
        Adopt(&bar_object, back, {-400.0f, 0.0f});
        StyleButton(*back->GetComponent<Button>(), {-400.0f, 0.0f}, {160.0f, 88.0f}, kButtonGood, "hud_back",
                    kTextSmall);
        AddKeyHint(back->GetComponent<Button>(), "Esc");
    }
    if (GameObject* coins = In(rig, panel, "btn_buy_coins0")) {
        Adopt(&bar_object, coins, {400.0f, 0.0f});
        StyleButton(*coins->GetComponent<Button>(), {400.0f, 0.0f}, {160.0f, 88.0f}, kButton, "hud_free_coins",
                    kTextSmall);
        // The pause menu treats its button of the same name in the same way.
        NameForFreeCoins(*coins);
    }
}

} // namespace rh::hud
