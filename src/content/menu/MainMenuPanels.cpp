/*
 * Builds the main menu's interface in code: two standing panels, the pages that open over them, a
 * full-screen cover and a focus frame. BuildInterface first creates the MainMenu, then passes it
 * to one builder per group of pages; these compose panels, texts and buttons from the small
 * helpers at the top and store what the menu needs in its fields. Buttons hold no behaviour of
 * their own here: each carries a flag string and a pointer to the menu. Page depths are set last,
 * once every page has its widgets.
 */
#include "content/menu/MainMenuBuild.h"
#include "content/menu/MenuFocus.h"
#include "content/rig/HudLayout.h"
#include "content/rig/HudStyle.h"
#include "content/rig/HudTexts.h"
#include "frontend/CustomPanel.h"
#include "frontend/MainMenu.h"
#include "frontend/MainMenu_Buttons.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiRoot.h"
#include "railway/Station.h"
#include "services/FutureAd.h"
#include "services/PluginsWrapper.h"
#include "services/PrivacyPolicy.h"
#include "store/CloudSave.h"

#include <string>
#include <string_view>

namespace rh::menu_build {

namespace {

using namespace hud;

constexpr int kPageDepth = kModalDepth;
const Vector2 kWide{270.0f, 68.0f};
const Vector2 kArrow{64.0f, 52.0f};

// Makes a button whose press is identified by `flag`: the string goes to the MainMenu_Buttons
// component and, with "btn_" in front, names the object. `key` is the text key for the caption.
// The flag is plain text that nothing checks here, so it has to match what the menu's code
// expects, letter for letter.
Button& AddButton(GameObject& parent, MainMenu& menu, std::string_view flag, std::string_view key, Vector2 position,
                  Vector2 size, const Color& colour, float font_size = kText) {
    GameObject& object = GameObject::Create("btn_" + std::string(flag), &parent.transform());
    auto& button = object.AddComponent<Button>();
    auto& action = object.AddComponent<MainMenu_Buttons>();
    action.mainMenu = &menu;
    action.SetFlag(flag);
    StyleButton(button, position, size, colour, key, font_size);
    return button;
}

// A settings arrow. It is first made as a button with an empty text key, then styled again with a
// symbol in place of a caption. The flag's prefix picks the symbol: "next_music" shows ">", while
// "prev_music" or anything else not starting with "next" shows "<".
Button& AddArrow(GameObject& parent, MainMenu& menu, std::string_view flag, Vector2 position) {
    Button& button = AddButton(parent, menu, flag, {}, position, kArrow, kButton);
    StyleButtonSymbol(button, position, kArrow, kButton, flag.starts_with("next") ? ">" : "<", kTextLarge);
    return button;
}

// The common base of panels and pages: one object with a background sprite and a CustomPanel.
// `animated` decides two things at once, the panel's own animation setting and whether its
// background catches presses. The two standing panels pass false; the pages that open over them
// pass true.
CustomPanel& AddPanel(GameObject& root, const char* name, Vector2 size, UiAnchor anchor, Vector2 offset,
                      bool animated) {
    GameObject& object = GameObject::Create(name, &root.transform());
    auto& back = object.AddComponent<Sprite>();
    // Opaque, so the main page beneath does not show through a page.
    back.color = Color(0.05f, 0.06f, 0.09f, 1.0f);
    // A page keeps presses from the main page beneath it.
    back.catches_pointer = animated;
    back.width = size.x;
    back.height = size.y;
    back.anchor = anchor;
    back.anchor_offset = offset;
    auto& panel = object.AddComponent<CustomPanel>();
    panel.animated = animated;
    return panel;
}

// Children draw by depth before hierarchy, so every widget of a page takes the page's depth.
void SetDepth(CustomPanel& panel, int depth) {
    for (Widget* widget : panel.gameObject().GetComponentsInChildren<Widget>(true)) {
        widget->depth = depth;
    }
}

Label& Title(GameObject& page, std::string_view key, float y, float width) {
    return AddText(page, "title", key, Vector2(0.0f, y), Vector2(width, 56.0f), kTextLarge, TextAlignment::Center,
                   kWarning);
}

// The two panels that form the menu's ground level. They are not put through SetDepth, so they
// keep their widgets' own depths while the pages are moved to the page depth.
void BuildMainPages(GameObject& root, MainMenu& menu) {
    CustomPanel& main =
        AddPanel(root, "Panel_Main", Vector2(560.0f, 270.0f), UiAnchor::Bottom, Vector2(0.0f, 160.0f), false);
    GameObject& m = main.gameObject();
    AddText(m, "title", "menu_title", Vector2(0.0f, 98.0f), Vector2(520.0f, 60.0f), kTextHuge);
    AddButton(m, menu, "start", "menu_start", Vector2(0.0f, 8.0f), Vector2(360.0f, 88.0f), kButtonAccent, kTextLarge);
    AddButton(m, menu, "settings", "menu_settings", Vector2(-140.0f, -88.0f), Vector2(250.0f, 66.0f), kButton);
    AddButton(m, menu, "quit", "menu_quit", Vector2(140.0f, -88.0f), Vector2(250.0f, 66.0f), kButtonMuted);
    menu.Panel_Main = &main;

    CustomPanel& left =
        AddPanel(root, "Panel_Left", Vector2(260.0f, 400.0f), UiAnchor::Left, Vector2(140.0f, 20.0f), false);
    GameObject& l = left.gameObject();
    const Vector2 size(220.0f, 66.0f);
    AddButton(l, menu, "gift_btn", "menu_gifts", Vector2(0.0f, 135.0f), size, kButtonGood);
    AddButton(l, menu, "about", "menu_about", Vector2(0.0f, 45.0f), size, kButton);
    AddButton(l, menu, "moreGames", "menu_more_games", Vector2(0.0f, -45.0f), size, kButton);
    AddButton(l, menu, "reset", "menu_reset", Vector2(0.0f, -135.0f), size, kButtonDanger);
    menu.Panel_Left = &left;
}

void BuildAbout(GameObject& root, MainMenu& menu) {
    CustomPanel& about = AddPanel(root, "Panel_About", Vector2(640.0f, 590.0f), UiAnchor::Center, Vector2(0.0f), true);
    GameObject& a = about.gameObject();
    Title(a, "menu_about_title", 205.0f, 600.0f);
    AddText(a, "text", "menu_about_text", Vector2(0.0f, 125.0f), Vector2(600.0f, 80.0f), kText);
    AddButton(a, menu, "about_site", "menu_site", Vector2(-150.0f, 30.0f), kWide, kButton);
    AddButton(a, menu, "about_fb", "menu_facebook", Vector2(150.0f, 30.0f), kWide, kButton);
    AddButton(a, menu, "about_google", "menu_google", Vector2(-150.0f, -60.0f), kWide, kButton);
    AddButton(a, menu, "about_insta", "menu_instagram", Vector2(150.0f, -60.0f), kWide, kButton);
    AddButton(a, menu, "about_youtube", "menu_youtube", Vector2(-150.0f, -150.0f), kWide, kButton);
    Button& privacy = AddButton(a, menu, "privacy_policy", "menu_privacy", Vector2(150.0f, -150.0f), kWide, kButton);
    // This button has a second component beside its MainMenu_Buttons, so both sit on the same
    // object.
    privacy.gameObject().AddComponent<PrivacyPolicy>();
    AddButton(a, menu, "back", "hud_back", Vector2(0.0f, -240.0f), kWide, kButtonMuted);
    menu.Panel_About = &about;
}

// One row per setting, each with a name, a previous arrow, the current value and a next arrow. The
// value labels start empty, apart from the language, and are stored in the menu, which can then
// write to them.
void BuildSettings(GameObject& root, MainMenu& menu) {
    CustomPanel& settings =
        AddPanel(root, "Panel_Settings", Vector2(740.0f, 660.0f), UiAnchor::Center, Vector2(0.0f), true);
    GameObject& s = settings.gameObject();
    Title(s, "menu_settings", 290.0f, 700.0f);
    // `label` is a pointer to a member, which lets the loop fill a different MainMenu field for
    // each row. `step` is the stem from which the row's object names and flags are made.
    struct Row {
        const char* key;
        const char* step;
        Ref<Label> MainMenu::*label;
    };
    const Row rows[] = {
        {"menu_graphics", "graphics", &MainMenu::graphics_label},
        {"menu_resolution", "resolution", &MainMenu::resolution_label},
        {"menu_speed_unit", "metrics", &MainMenu::metrics_label},
        {"menu_language", "language", &MainMenu::language_label},
        {"menu_text_size", "textsize", &MainMenu::textsize_label},
        {"menu_music", "music", &MainMenu::music_label},
        {"menu_sound", "sound", &MainMenu::sound_label},
        {"menu_analytics", "analytics", &MainMenu::analytics_label},
    };
    // Eight rows, 58 apart, run from 220 down to -186. A ninth would land at -244, only 26 above
    // the bottom buttons, which are 68 high, so adding a setting means moving or tightening the
    // layout.
    float y = 220.0f;
    for (const Row& row : rows) {
        // For "music" the arrows get the flags "prev_music" and "next_music", so renaming a step
        // changes the flags the menu receives.
        const std::string step = row.step;
        AddText(s, std::string("name_") + row.step, row.key, Vector2(-200.0f, y), Vector2(320.0f, 50.0f), kText,
                TextAlignment::Left);
        AddArrow(s, menu, "prev_" + step, Vector2(60.0f, y));
        menu.*row.label = &AddText(s, "value_" + step, {}, Vector2(185.0f, y), Vector2(170.0f, 50.0f), kText);
        AddArrow(s, menu, "next_" + step, Vector2(310.0f, y));
        y -= 58.0f;
    }
    // Shown until a language is stored; the first start normally stores one.
    menu.language_label->SetText(Localization::language());
    AddButton(s, menu, "controls", "hud_help_title", Vector2(-150.0f, -270.0f), kWide, kButton);
    AddButton(s, menu, "back", "hud_back", Vector2(150.0f, -270.0f), kWide, kButtonMuted);
    menu.Panel_Settings = &settings;
}

// A yes or no page. Only the question and the flag behind "yes" differ between its uses; "no"
// sends the same "back" flag as the other pages' back buttons. The panel is returned instead of
// being stored, because each caller puts it in a different field of the menu.
CustomPanel& BuildQuestion(GameObject& root, MainMenu& menu, const char* name, std::string_view question,
                           std::string_view yes_flag) {
    CustomPanel& page = AddPanel(root, name, Vector2(620.0f, 300.0f), UiAnchor::Center, Vector2(0.0f), true);
    GameObject& q = page.gameObject();
    AddText(q, "question", question, Vector2(0.0f, 60.0f), Vector2(580.0f, 110.0f), kTextLarge);
    AddButton(q, menu, yes_flag, "menu_yes", Vector2(-140.0f, -85.0f), Vector2(240.0f, 70.0f), kButtonDanger);
    AddButton(q, menu, "back", "menu_no", Vector2(140.0f, -85.0f), Vector2(240.0f, 70.0f), kButtonMuted);
    return page;
}

// A column of rewards, each in an object of its own that the menu can reach through its gift
// fields.
void BuildGifts(GameObject& root, MainMenu& menu) {
    CustomPanel& gifts = AddPanel(root, "Panel_Gift", Vector2(640.0f, 540.0f), UiAnchor::Center, Vector2(0.0f), true);
    GameObject& g = gifts.gameObject();
    Title(g, "menu_gift_title", 230.0f, 600.0f);
    struct Row {
        const char* flag;
        const char* key;
        Ref<GameObject> MainMenu::*marker;
    };
    const Row rows[] = {
        {"like_fb", "menu_gift_like", &MainMenu::gift_like},
        {"like_insta", "menu_gift_instagram", &MainMenu::gift_instagram},
        {"like_youtube", "menu_gift_subscribe", &MainMenu::gift_subscribe},
        {"video_reward", "menu_gift_video", &MainMenu::gift_rewarded},
    };
    // Four rows, 90 apart, at 140, 50, -40 and -130. A fifth would fall at -220, almost on top of
    // the back button at -232.
    float y = 140.0f;
    for (const Row& row : rows) {
        // The marker is the row: a gift taken takes its button with it.
        GameObject& marker = GameObject::Create(std::string("gift_") + row.flag, &g.transform());
        // The marker carries the row's position, so the button inside it is placed at zero; giving
        // the button `y` as well would shift it twice.
        Arrange(marker, Vector2(0.0f, y), Vector2(540.0f, 76.0f));
        AddButton(marker, menu, row.flag, row.key, Vector2(0.0f), Vector2(540.0f, 74.0f), kButtonGood);
        menu.*row.marker = &marker;
        y -= 90.0f;
    }
    AddButton(g, menu, "back", "hud_back", Vector2(0.0f, -232.0f), kWide, kButtonMuted);
    menu.Panel_Gift = &gifts;
}

// The promotion page is laid out with an empty picture: the widget gets a place and a size but no
// texture here, and is handed to the menu through `adTexture`. It has no "back" button; closing
// goes through its own flag, "closeFutureAd".
void BuildPromotion(GameObject& root, MainMenu& menu) {
    CustomPanel& ad = AddPanel(root, "Panel_Ad", Vector2(640.0f, 540.0f), UiAnchor::Center, Vector2(0.0f), true);
    GameObject& p = ad.gameObject();
    Title(p, "menu_ad_title", 230.0f, 600.0f);
    GameObject& picture = GameObject::Create("adTexture", &p.transform());
    auto& texture = picture.AddComponent<TextureWidget>();
    Arrange(picture, Vector2(0.0f, 20.0f), Vector2(560.0f, 330.0f));
    menu.adTexture = &texture;
    AddButton(p, menu, "openFutureAd", "menu_ad_open", Vector2(-140.0f, -215.0f), Vector2(250.0f, 68.0f), kButtonGood);
    AddButton(p, menu, "closeFutureAd", "hud_close", Vector2(140.0f, -215.0f), Vector2(250.0f, 68.0f), kButtonMuted);
    menu.Panel_Ad = &ad;
}

// Two columns, keyboard on the left and gamepad on the right, each 430 wide and centred 225 from
// the middle, which leaves a gap of 20 between them. Its return button sends "controls_back", not
// "back", so the menu can tell leaving this page from leaving the others.
void BuildControls(GameObject& root, MainMenu& menu) {
    CustomPanel& help =
        AddPanel(root, "Panel_Controls", Vector2(940.0f, 660.0f), UiAnchor::Center, Vector2(0.0f), true);
    GameObject& h = help.gameObject();
    Title(h, "hud_help_title", 290.0f, 880.0f);
    AddText(h, "keyboard", "hud_help_keyboard", Vector2(-225.0f, 235.0f), Vector2(430.0f, 40.0f), kText,
            TextAlignment::Left, kTextDim);
    AddText(h, "keys", "hud_help_keys", Vector2(-225.0f, 60.0f), Vector2(430.0f, 300.0f), kTextSmall,
            TextAlignment::Left);
    AddText(h, "gamepad", "hud_help_gamepad", Vector2(225.0f, 235.0f), Vector2(430.0f, 40.0f), kText,
            TextAlignment::Left, kTextDim);
    AddText(h, "pad", "hud_help_pad", Vector2(225.0f, 60.0f), Vector2(430.0f, 300.0f), kTextSmall, TextAlignment::Left);
    AddText(h, "menus", "menu_help_menus", Vector2(0.0f, -130.0f), Vector2(880.0f, 50.0f), kTextSmall);
    AddText(h, "touch", "hud_help_touch", Vector2(0.0f, -190.0f), Vector2(880.0f, 60.0f), kTextSmall);
    AddButton(h, menu, "controls_back", "hud_back", Vector2(0.0f, -275.0f), kWide, kButtonMuted);
    menu.Panel_Controls = &help;
}

} // namespace

// Uses two root objects: `control` holds the menu's logic, its services and the focus, and `ui`
// holds what is drawn. The languages are loaded first because the pages refer to texts by key and
// the settings page reads the current language. The menu must exist before any page, since each
// button keeps a pointer to it.
GameObject& BuildInterface(Scene& scene, Station& station, MainMenu*& menu_out) {
    LoadEmbeddedLanguages();
    GameObject& control = scene.CreateGameObject("MainMenu");
    auto& menu = control.AddComponent<MainMenu>();
    menu.station = &station;
    menu.pluginsWrapper = &control.AddComponent<PluginsWrapper>();
    menu.cloudSave = &control.AddComponent<CloudSave>();
    // Fetches the promotion as it wakes; the menu polls what it found.
    menu.futureAd = &control.AddComponent<FutureAd>();

    GameObject& ui = scene.CreateGameObject("MainMenuUi");
    ui.AddComponent<UiRoot>();
    ui.AddComponent<HudScaler>();
    BuildMainPages(ui, menu);
    BuildAbout(ui, menu);
    BuildSettings(ui, menu);
    // Both questions come from one builder, so their panels are stored here and not inside it.
    menu.Panel_Reset = &BuildQuestion(ui, menu, "Panel_Reset", "menu_reset_question", "reset_yes");
    menu.Panel_Quit = &BuildQuestion(ui, menu, "Panel_Quit", "menu_quit_question", "quit_yes");
    BuildGifts(ui, menu);
    BuildPromotion(ui, menu);
    BuildControls(ui, menu);
    // Goes through the menu's own fields, so it has to follow the builders that set them: each
    // entry is dereferenced without a check. A new page must be added to this list as well, or its
    // widgets keep the depths they were built with.
    for (CustomPanel* page :
         {menu.Panel_About.Get(), menu.Panel_Settings.Get(), menu.Panel_Reset.Get(), menu.Panel_Quit.Get(),
          menu.Panel_Gift.Get(), menu.Panel_Ad.Get(), menu.Panel_Controls.Get()}) {
        SetDepth(*page, kPageDepth);
    }

    GameObject& cover = GameObject::Create("transition", &ui.transform());
    auto& black = cover.AddComponent<Sprite>();
    black.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Far larger than the 1280 x 720 reference screen, so that no edge shows on wide or tall
    // displays.
    black.width = 8000.0f;
    black.height = 8000.0f;
    black.anchor = UiAnchor::Center;
    black.depth = kCoverDepth;
    // While it is up, a fade is under way and nothing beneath should take a press.
    black.catches_pointer = true;
    menu.transition = &black;

    GameObject& frame = GameObject::Create("focus_frame", &ui.transform());
    auto& outline = frame.AddComponent<Sprite>();
    outline.color = kFocus;
    outline.depth = kMessageDepth;
    // Starts hidden. The focus component, added to `control` just below, holds the outline and is
    // what can show it and move it.
    frame.SetActive(false);
    auto& focus = control.AddComponent<MenuFocus>();
    focus.menu = &menu;
    focus.focus_frame = &outline;
    focus.ui = &ui;

    // The menu is handed back through the parameter because the return value is the interface
    // root, a different object.
    menu_out = &menu;
    return ui;
}

} // namespace rh::menu_build
