/*
 * Turns key, gamepad and touch input into a focus on the main menu's buttons. On a move or a
 * press, Update collects the buttons that can be pressed at that moment, lets Move choose among
 * them and then clicks the focused one. The list is made anew each time because pages open and
 * close between presses. Two pieces of state last between frames: the focused button and whether
 * its frame should show. A touch hides the frame but keeps the focus.
 */
#include "content/menu/MenuFocus.h"

#include "frontend/CustomPanel.h"
#include "frontend/MainMenu.h"
#include "frontend/MainMenu_Buttons.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "services/AdService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rh {

namespace {

// A control without a widget counts as lying at the origin.
Vector2 CentreOf(const MainMenu_Buttons& control) {
    const auto* widget = control.gameObject().GetComponent<Widget>();
    return widget != nullptr ? widget->ScreenRect().Center() : Vector2(0.0f);
}

// The walk starts at the object itself, so an object counts as being under itself.
bool Under(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        if (&t->gameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<MainMenu_Buttons*> MenuFocus::Candidates() const {
    std::vector<MainMenu_Buttons*> found;
    const MainMenu* shown = menu.Get();
    GameObject* root = ui.Get();
    if (shown == nullptr || root == nullptr) {
        return found;
    }
    // While a page is open only its buttons answer, as only they are in front.
    const GameObject* page = nullptr;
    // Matches the open page's number to its panel. The main page is not in the list, so there, or
    // when the panel is missing, `page` stays null and buttons are not filtered by page.
    for (const auto& [number, panel] :
         {std::pair{MainMenu::kAboutPage, shown->Panel_About},
          std::pair{MainMenu::kSettingsPage, shown->Panel_Settings},
          std::pair{MainMenu::kResetPage, shown->Panel_Reset}, std::pair{MainMenu::kQuitPage, shown->Panel_Quit},
          std::pair{MainMenu::kGiftPage, shown->Panel_Gift}, std::pair{MainMenu::kAdPage, shown->Panel_Ad},
          std::pair{MainMenu::kControlsPage, shown->Panel_Controls}}) {
        if (number == shown->currentPanel && panel) {
            page = &panel->gameObject();
        }
    }
    // The topmost widget that takes presses at each button's centre must be the button itself.
    const std::vector<UiDrawItem> items = Engine::Current().Service<UiSystem>().CollectDrawList();
    for (MainMenu_Buttons* control : root->GetComponentsInChildren<MainMenu_Buttons>()) {
        const auto* button = control->gameObject().GetComponent<Button>();
        if (button == nullptr || !button->TakesPresses() || (page != nullptr && !Under(control->gameObject(), *page))) {
            continue;
        }
        // A button missing from the draw list is not on screen and cannot take the focus.
        const auto own = std::find_if(items.begin(), items.end(),
                                      [button](const UiDrawItem& item) { return item.widget == button; });
        if (own == items.end()) {
            continue;
        }
        const Vector2 centre = own->rect.Center();
        // The list is searched from its end because what is drawn last lies on top. Widgets that
        // take no presses, such as a caption over the button, are passed over.
        const auto top = std::find_if(items.rbegin(), items.rend(), [centre](const UiDrawItem& item) {
            return item.widget->TakesPresses() && item.rect.Contains(centre);
        });
        if (top != items.rend() && top->widget == button) {
            found.push_back(control);
        }
    }
    return found;
}

void MenuFocus::Move(const std::vector<MainMenu_Buttons*>& candidates, Vector2 direction) {
    // Set even when there is nothing to focus; PlaceFrame still hides the frame while it has no
    // target.
    shown_ = true;
    // Clears a focus that no longer applies, and guards the dereference of min_element's result
    // below, which needs at least one candidate.
    if (candidates.empty()) {
        focused_ = nullptr;
        return;
    }
    MainMenu_Buttons* current = focused_.Get();
    if (current == nullptr || std::find(candidates.begin(), candidates.end(), current) == candidates.end() ||
        direction == Vector2(0.0f)) {
        // Start on the topmost, then leftmost, button.
        focused_ = *std::min_element(candidates.begin(), candidates.end(), [](auto* a, auto* b) {
            const Vector2 pa = CentreOf(*a);
            const Vector2 pb = CentreOf(*b);
            // The y axis points up, so the larger y is the higher button; x decides only between
            // equal heights.
            return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
        });
        return;
    }
    // The nearest button that lies that way, favouring those straight ahead.
    const Vector2 from = CentreOf(*current);
    MainMenu_Buttons* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (MainMenu_Buttons* candidate : candidates) {
        const Vector2 offset = CentreOf(*candidate) - from;
        const float along = glm::dot(offset, direction);
        // Leaves out buttons behind or level with the current one; a candidate must lie more than
        // one unit ahead in the chosen direction.
        if (candidate == current || along <= 1.0f) {
            continue;
        }
        // The distance ahead plus twice the distance to the side; lowest wins. Going right, a
        // button at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 = 120, so
        // the straight one is taken although the other is nearer.
        const float score = along + 2.0f * std::abs(glm::dot(offset, Vector2(direction.y, -direction.x)));
        if (score < best_score) {
            best_score = score;
            best = candidate;
        }
    }
    // With nothing in that direction the focus stays where it is; it does not wrap round to the
    // other side.
    if (best != nullptr) {
        focused_ = best;
    }
}

void MenuFocus::PlaceFrame() {
    Widget* frame = focus_frame.Get();
    if (frame == nullptr) {
        return;
    }
    MainMenu_Buttons* focused = focused_.Get();
    const auto* target = focused != nullptr ? focused->gameObject().GetComponent<Widget>() : nullptr;
    const bool show = shown_ && target != nullptr && target->IsShown();
    // Switches the frame only when its state differs, not on every frame.
    if (frame->gameObject().activeSelf() != show) {
        frame->gameObject().SetActive(show);
    }
    if (show) {
        frame->transform().SetPosition(target->transform().Position());
        // Fourteen more than the button in each dimension, which leaves a margin of 7 on every
        // side when both are centred on the same point.
        frame->width = target->width + 14.0f;
        frame->height = target->height + 14.0f;
    }
}

void MenuFocus::Update() {
    MainMenu* shown = menu.Get();
    // Enter, A or B skip a video on screen; they must not also press the menu button behind it.
    if (shown == nullptr || AdService::Current().CoversScreen()) {
        // Leaves before PlaceFrame as well, so the frame stays as it was until the screen is free.
        return;
    }
    if (Input::touchCount() > 0) {
        shown_ = false;
    }
    const std::pair<KeyCode, Vector2> keys[] = {{KeyCode::LeftArrow, {-1.0f, 0.0f}},
                                                {KeyCode::RightArrow, {1.0f, 0.0f}},
                                                {KeyCode::UpArrow, {0.0f, 1.0f}},
                                                {KeyCode::DownArrow, {0.0f, -1.0f}}};
    const std::pair<GamepadButton, Vector2> pads[] = {{GamepadButton::DPadLeft, {-1.0f, 0.0f}},
                                                      {GamepadButton::DPadRight, {1.0f, 0.0f}},
                                                      {GamepadButton::DPadUp, {0.0f, 1.0f}},
                                                      {GamepadButton::DPadDown, {0.0f, -1.0f}}};
    // One direction per frame: later entries overwrite earlier ones and pads come after keys. Left
    // and Up pressed together move up.
    Vector2 direction(0.0f);
    bool moved = false;
    for (const auto& [key, way] : keys) {
        if (Input::GetKeyDown(key)) {
            direction = way;
            moved = true;
        }
    }
    for (const auto& [button, way] : pads) {
        if (Input::GetGamepadButtonDown(button)) {
            direction = way;
            moved = true;
        }
    }
    const bool press = Input::GetKeyDown(KeyCode::Return) || Input::GetGamepadButtonDown(GamepadButton::South);
    if (moved || press) {
        const std::vector<MainMenu_Buttons*> candidates = Candidates();
        // The move comes first, so a press in the same frame acts on the newly focused button.
        if (moved) {
            Move(candidates, direction);
        }
        if (press) {
            // With no valid focus, the zero direction picks the topmost, then leftmost, button,
            // and the same press clicks it. With no candidates Move clears the focus and nothing
            // is clicked.
            if (!focused_ || std::find(candidates.begin(), candidates.end(), focused_.Get()) == candidates.end()) {
                Move(candidates, Vector2(0.0f));
            }
            if (MainMenu_Buttons* control = focused_.Get()) {
                control->OnClick();
            }
        }
    }
    // B is the gamepad's back key.
    if (Input::GetGamepadButtonDown(GamepadButton::East) && shown->currentPanel != MainMenu::kMainPage) {
        shown->SetPanel(MainMenu::kMainPage);
    }
    // Runs last so that the frame follows this frame's move, touch or page change.
    PlaceFrame();
}

} // namespace rh
