/*
 * Arranges the menu panels: pause with its help page, the job list, the finished job and
 * statistics, the radio, the route questions, and the tutorial and station prompts. Each layout
 * function works on its own panels, placing existing buttons and labels by name and adding titles,
 * captions and key hints. The functions keep no state between calls. The job rows and the stripes
 * behind them take their heights from one shared formula, so they stay in line.
 */
#include "content/rig/HudPanels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"

#include <string>

namespace rh::hud {

namespace {

// Turns a panel name into the object new widgets are added to, or null when the rig has no such
// panel. Functions that add widgets directly check for null first.
GameObject* ContentOf(const GameplayRig& rig, std::string_view panel) {
    Transform* content = rig.PanelContent(panel);
    return content != nullptr ? &content->gameObject() : nullptr;
}

// Adds a heading named hud_title to a panel, or does nothing when the panel is absent, so callers
// can use it without checking.
void Title(const GameplayRig& rig, std::string_view panel, std::string_view key, Vector2 position, float width) {
    if (GameObject* content = ContentOf(rig, panel)) {
        AddText(*content, "hud_title", key, position, {width, 44.0f}, kTextLarge);
    }
}

/// A caption on the left and the label the session fills on the right, on one row.
void StatRow(const GameplayRig& rig, std::string_view panel, std::string_view value, std::string_view caption, float y,
             float half_width) {
    GameObject* content = ContentOf(rig, panel);
    if (content == nullptr) {
        return;
    }
    // With a half width of 260 the caption is centred at -130 and the value at 130, both 250 wide.
    // They span -255 to -5 and 5 to 255, so 10 stays free in the middle.
    AddText(*content, "hud_caption_" + std::string(value), caption, {-half_width * 0.5f, y},
            {half_width - 10.0f, 40.0f}, kText, TextAlignment::Left, kTextDim);
    PlaceLabel(rig, panel, value, {half_width * 0.5f, y}, {half_width - 10.0f, 40.0f}, kTextLarge,
               TextAlignment::Right);
}

// Distance between the centres of two job rows. Rows and stripes are kRowStep - 5 = 44 high, which
// leaves 5 between them.
constexpr float kRowStep = 49.0f;
constexpr float kFirstRowY = 150.0f;

// Height of a row's centre, counting from 0 at the top: 150, 101, 52 and so on downwards. Both the
// stripes and the rows use it.
float JobRowY(int row) {
    return kFirstRowY - kRowStep * static_cast<float>(row);
}

} // namespace

// Draws the stripes behind the job list, stronger on even rows and fainter on odd ones. The count
// is TrainStation::kJobsPerStation, whatever number of row objects the rig holds, and position and
// size match those LayoutJobs gives its rows.
void DecorateJobList(GameObject& content) {
    for (int row = 0; row < TrainStation::kJobsPerStation; ++row) {
        AddBox(content, "hud_row_" + std::to_string(row), {0.0f, JobRowY(row)}, {540.0f, kRowStep - 5.0f},
               Color(1.0f, 1.0f, 1.0f, row % 2 == 0 ? 0.08f : 0.03f));
    }
}

// Sets the pause menu out in two columns at x = -106 and 106, with a row of small service buttons
// below. Rows are 72 apart and buttons 62 high, so the centres run 164, 92, 20, -52 and -124 with
// gaps of 10.
void LayoutPause(GameplayRig& rig) {
    const char* panel = "Panel_Pause";
    Title(rig, panel, "hud_paused", {0.0f, 236.0f}, 400.0f);
    const Vector2 size(200.0f, 62.0f);
    // One button of the menu: the object's name, the key of its text and its colour. An empty name
    // keeps a slot free.
    struct Entry {
        const char* name;
        const char* key;
        Color colour;
    };
    const Entry left[] = {{"btn_pause_btn_resume", "hud_resume", kButtonGood},
                          {"btn_save_game", "hud_save", kButton},
                          {"btn_resque", "hud_rescue", kButton},
                          {"btn_cancel_job", "hud_cancel_job", kButtonDanger},
                          {"btn_pause_stats", "hud_statistics", kButton}};
    // The empty third entry leaves room for the free-reward video, which is placed separately
    // further down because it has a holder of its own.
    const Entry right[] = {{"btn_trains_garage", "hud_garage", kButtonAccent},
                           {"btn_buy_coins0", "hud_free_coins", kButton},
                           {"", "", kButton},
                           {"btn_pause_btn_mainmenu", "hud_main_menu", kButtonDanger}};
    for (int i = 0; i < 5; ++i) {
        const float y = 164.0f - 72.0f * static_cast<float>(i);
        PlaceButton(rig, panel, left[i].name, {-106.0f, y}, size, left[i].colour, left[i].key, kTextSmall);
        // The right column has four entries against five on the left. The index is tested first,
        // so right[4] is never read.
        if (i < 4 && right[i].name[0] != '\0') {
            PlaceButton(rig, panel, right[i].name, {106.0f, y}, size, right[i].colour, right[i].key, kTextSmall);
        }
    }
    AddKeyHint(ButtonIn(rig, panel, "btn_pause_btn_resume"), "Esc");
    if (GameObject* coins = In(rig, panel, "btn_buy_coins0")) {
        NameForFreeCoins(*coins);
    }
    // The free-reward video sits in its own holder, which the pause menu hides once the reward is taken.
    if (GameObject* holder = rig.Object("reward_video_button")) {
        // The same sum as in the loop with i = 2: 164 - 144 = 20, the slot left empty in the right
        // column. If the row step or the first height changes, this has to change with it.
        Adopt(ContentOf(rig, panel), holder, {106.0f, 164.0f - 72.0f * 2.0f});
        Arrange(*holder, {106.0f, 164.0f - 72.0f * 2.0f}, size);
        if (GameObject* video = In(rig, panel, "btn_get_reward_with_video")) {
            // The button goes into the holder, at its centre and in its full size, so that hiding
            // the holder hides the button too.
            Adopt(holder, video, Vector2(0.0f));
            StyleButton(*video->GetComponent<Button>(), Vector2(0.0f), size, kButtonAccent, "hud_video_reward",
                        kTextSmall);
        }
    }
    const std::pair<const char*, const char*> services[] = {{"btn_leaderboards", "hud_leaderboards"},
                                                            {"btn_achievements", "hud_achievements"},
                                                            {"btn_submit_scores", "hud_submit_scores"}};
    // Three buttons at -142, 0 and 142; a width of 134 leaves gaps of 8.
    float x = -142.0f;
    for (const auto& [name, key] : services) {
        PlaceButton(rig, panel, name, {x, -210.0f}, {134.0f, 54.0f}, kButtonMuted, key, 15.0f);
        x += 142.0f;
    }
    Retire(rig, panel, "btn_pause_btn_restart");
}

// Adds the page of controls to the pause panel's content, so it comes and goes with the pause
// menu. A line on touch runs across the top, with the keyboard on the left below it and the
// gamepad on the right.
void LayoutHelp(GameplayRig& rig) {
    GameObject* content = ContentOf(rig, "Panel_Pause");
    if (content == nullptr) {
        return;
    }
    // Beside the pause menu; the job list, when it is open too, lies over it.
    constexpr Vector2 kSize{540.0f, 552.0f};
    // Adding half the page's width puts its left edge at 220 + kMargin. The pause buttons reach no
    // further than 142 + 67 = 209, so the page does not cover them.
    Sprite& page = AddBox(*content, "hud_help", {220.0f + kMargin + kSize.x * 0.5f, 0.0f}, kSize, kPanelStrong);
    GameObject& help = page.gameObject();
    AddText(help, "hud_help_title", "hud_help_title", {0.0f, 240.0f}, {500.0f, 40.0f}, kTextLarge);
    // Labels grow about their middle with the text size, so the lists sit just below their headings.
    AddText(help, "hud_help_touch", "hud_help_touch", {0.0f, 190.0f}, {510.0f, 50.0f}, 15.0f);
    // The headings are centred at 148 and reach down to 134, while the lists, 190 high about 30,
    // start at 125. The two columns span -257 to -7 and 9 to 259.
    AddText(help, "hud_help_keys_title", "hud_help_keyboard", {-132.0f, 148.0f}, {250.0f, 28.0f}, kTextSmall,
            TextAlignment::Left, kWarning);
    AddText(help, "hud_help_keys", "hud_help_keys", {-132.0f, 30.0f}, {250.0f, 190.0f}, 15.0f, TextAlignment::Left);
    AddText(help, "hud_help_pad_title", "hud_help_gamepad", {134.0f, 148.0f}, {250.0f, 28.0f}, kTextSmall,
            TextAlignment::Left, kWarning);
    AddText(help, "hud_help_pad", "hud_help_pad", {134.0f, 30.0f}, {250.0f, 190.0f}, 15.0f, TextAlignment::Left);
}

// Lays out the job list as a table: one set of columns gives both the headings and the cells of
// each row their x and width. The stripes behind the rows are not made here but in
// DecorateJobList.
void LayoutJobs(GameplayRig& rig) {
    const char* panel = "Panel_StationJobs";
    GameObject* content = ContentOf(rig, panel);
    if (content == nullptr) {
        return;
    }
    Title(rig, panel, "hud_jobs_title", {-50.0f, 236.0f}, 420.0f);
    PlaceButton(rig, panel, "btn_cancel", {226.0f, 236.0f}, {96.0f, 54.0f}, kButtonMuted, "hud_close", kTextSmall);
    AddKeyHint(ButtonIn(rig, panel, "btn_cancel"), "Esc");
    // `label` is the name of the child to find in a row and also forms the name of the heading, so
    // the two stay matched.
    struct Column {
        const char* label;
        const char* caption;
        float x;
        float width;
        float font;
    };
    const Column columns[] = {{"job_cargo", "hud_cargo", -200.0f, 120.0f, kText},
                              {"dest_city", "hud_destination", -82.0f, 120.0f, kText},
                              {"distance", "hud_distance", 30.0f, 100.0f, kText},
                              {"reward", "hud_reward", 134.0f, 110.0f, kText}};
    for (const Column& column : columns) {
        // Centred at 190, the heading ends at 177, just above the first row, whose top is at 150 +
        // 22 = 172.
        AddText(*content, std::string("hud_header_") + column.label, column.caption, {column.x, 190.0f},
                {column.width, 26.0f}, 15.0f, TextAlignment::Center, kTextDim);
    }
    // Goes by the rows the rig really holds, so an empty list leaves the headings alone on the
    // panel.
    for (std::size_t row = 0; row < rig.job_rows.size(); ++row) {
        GameObject& row_object = rig.job_rows[row]->gameObject();
        Arrange(row_object, {0.0f, JobRowY(static_cast<int>(row))}, {540.0f, kRowStep - 5.0f});
        for (const Column& column : columns) {
            if (Transform* part = row_object.transform().Find(column.label)) {
                // The row has been moved to its height already, so y is 0 for its cells.
                Arrange(part->gameObject(), {column.x, 0.0f}, {column.width, 40.0f});
                auto* label = part->gameObject().GetComponent<Label>();
                label->font_size = column.font;
                label->color = kTextColour;
            }
        }
        if (Transform* take = row_object.transform().Find("btn_take_job")) {
            auto* button = take->gameObject().GetComponent<Button>();
            StyleButton(*button, {226.0f, 0.0f}, {92.0f, kRowStep - 9.0f}, kButtonGood, "hud_take", 17.0f);
            // Keys count from 1, so the first row, index 0, is taken with "1".
            AddKeyHint(button, std::to_string(row + 1));
        }
    }
}

// Lays out two panels built alike, with rows of figures above and buttons below. In both, the
// distance row is first placed like the others and then narrowed to make room for its unit.
void LayoutFinishAndStats(GameplayRig& rig) {
    const char* finish = "Panel_FinishJob";
    Title(rig, finish, "hud_job_done", {0.0f, 214.0f}, 520.0f);
    StatRow(rig, finish, "stats_destination", "hud_destination", 148.0f, 260.0f);
    StatRow(rig, finish, "stats_time", "hud_time_taken", 98.0f, 260.0f);
    // Needed for its caption. It also places the value at full width, which the next call
    // replaces, so the order of the two matters.
    StatRow(rig, finish, "stats_distance", "hud_distance", 48.0f, 260.0f);
    // The distance leaves room for its unit beside it.
    PlaceLabel(rig, finish, "stats_distance", {60.0f, 48.0f}, {130.0f, 40.0f}, kTextLarge, TextAlignment::Right);
    // The value ends at 60 + 65 = 125 and the unit starts at 190 - 60 = 130, so they read as one
    // figure.
    PlaceLabel(rig, finish, "stats_distance_units", {190.0f, 48.0f}, {120.0f, 40.0f}, 15.0f, TextAlignment::Left);
    StatRow(rig, finish, "stats_XP", "hud_xp_earned", -2.0f, 260.0f);
    StatRow(rig, finish, "stats_coins", "hud_coins_earned", -52.0f, 260.0f);
    PlaceButton(rig, finish, "btn_ok_finish_job", {-140.0f, -180.0f}, {230.0f, 84.0f}, kButtonGood, "hud_ok", kText);
    AddKeyHint(ButtonIn(rig, finish, "btn_ok_finish_job"), "Enter");
    // The offer is a holder with the video button inside. It has the same place and size as the
    // notice for a reward already taken, so one can stand in for the other without anything else
    // moving.
    if (GameObject* offer = In(rig, finish, "VideoRewardButton")) {
        Arrange(*offer, {140.0f, -180.0f}, {250.0f, 84.0f});
        if (GameObject* video = In(rig, finish, "btn_get_reward_double_coin_with_video")) {
            Adopt(offer, video, Vector2(0.0f));
            StyleButton(*video->GetComponent<Button>(), Vector2(0.0f), {250.0f, 84.0f}, kButtonAccent,
                        "hud_double_reward", kTextSmall);
        }
    }
    // A plain box with dimmed words and no button, so there is nothing here to press.
    if (GameObject* taken = In(rig, finish, "VideoRewardButtonDisabled")) {
        Arrange(*taken, {140.0f, -180.0f}, {250.0f, 84.0f});
        AddBox(*taken, "hud_taken_box", Vector2(0.0f), {250.0f, 84.0f}, kButtonMuted);
        AddText(*taken, "hud_taken_text", "hud_double_reward_taken", Vector2(0.0f), {240.0f, 80.0f}, kTextSmall,
                TextAlignment::Center, kTextDim);
    }

    const char* stats = "Panel_Stats";
    Title(rig, stats, "hud_statistics", {0.0f, 166.0f}, 500.0f);
    StatRow(rig, stats, "total_jobs_stats", "hud_jobs_done", 92.0f, 250.0f);
    StatRow(rig, stats, "total_distance_stats", "hud_total_distance", 36.0f, 250.0f);
    PlaceLabel(rig, stats, "total_distance_stats", {50.0f, 36.0f}, {130.0f, 40.0f}, kTextLarge, TextAlignment::Right);
    // Here the value ends at 115 and the unit starts at 122.
    PlaceLabel(rig, stats, "total_distance_units", {182.0f, 36.0f}, {120.0f, 40.0f}, 15.0f, TextAlignment::Left);
    StatRow(rig, stats, "total_time_stats", "hud_play_time", -20.0f, 250.0f);
    // Three buttons of 160 at steps of 172, which leaves gaps of 12.
    PlaceButton(rig, stats, "btn_share_facebook", {-172.0f, -140.0f}, {160.0f, 64.0f}, kButtonMuted, "hud_share",
                kTextSmall);
    PlaceButton(rig, stats, "btn_share_google", {0.0f, -140.0f}, {160.0f, 64.0f}, kButtonMuted, "hud_share_other",
                kTextSmall);
    PlaceButton(rig, stats, "btn_pause_", {172.0f, -140.0f}, {160.0f, 64.0f}, kButtonGood, "hud_back", kTextSmall);
    AddKeyHint(ButtonIn(rig, stats, "btn_pause_"), "Esc");
}

// Lays out the radio from top to bottom: title and close button, the on and off switches, six
// stations, and the volume.
void LayoutRadio(GameplayRig& rig) {
    const char* panel = "Panel_RadioStation";
    GameObject* content = ContentOf(rig, panel);
    if (content == nullptr) {
        return;
    }
    Title(rig, panel, "hud_radio", {-150.0f, 132.0f}, 260.0f);
    PlaceButton(rig, panel, "btn_radio_close", {232.0f, 132.0f}, {112.0f, 56.0f}, kButtonMuted, "hud_close",
                kTextSmall);
    AddKeyHint(ButtonIn(rig, panel, "btn_radio_close"), "Esc");
    // The switch pictures lie under see-through buttons: bright where a press would act, grey where it would not.
    struct Switch {
        const char* button;
        const char* key;
        const char* enabled;
        // `enabled` and `disabled` name the two pictures for one switch. They are laid on the same
        // spot, and which of them shows is not decided here.
        const char* disabled;
        float x;
    };
    const Switch switches[] = {{"btn_radio_on", "hud_on", "radioOn_enabled", "radioOn_disabled", -190.0f},
                               {"btn_radio_off", "hud_off", "radioOff_enabled", "radioOff_disabled", -30.0f}};
    const Vector2 size(150.0f, 64.0f);
    for (const Switch& entry : switches) {
        const Vector2 at(entry.x, 60.0f);
        if (GameObject* lit = In(rig, panel, entry.enabled)) {
            Arrange(*lit, at, size);
            AddBox(*lit, "hud_switch", Vector2(0.0f), size, kButtonGood);
        }
        if (GameObject* grey = In(rig, panel, entry.disabled)) {
            Arrange(*grey, at, size);
            AddBox(*grey, "hud_switch", Vector2(0.0f), size, kButtonMuted);
        }
        // An alpha of zero lets the picture underneath show through, while the button on top still
        // carries the words and takes the press. It has the same place and size as the pictures,
        // so the area that looks pressable is the one that is.
        PlaceButton(rig, panel, entry.button, at, size, Color(1.0f, 1.0f, 1.0f, 0.0f), entry.key, kText);
    }
    // Stations count from 1, and the number serves both as the end of the object's name and as the
    // text on the button. The centres run from -225 to 225 in steps of 90, leaving gaps of 10.
    for (int station = 1; station <= 6; ++station) {
        const std::string number = std::to_string(station);
        PlaceSymbolButton(rig, panel, "btn_radio_" + number,
                          {-225.0f + 90.0f * static_cast<float>(station - 1), -28.0f}, {80.0f, 68.0f}, kButton, number,
                          kTextLarge);
    }
    AddText(*content, "hud_volume_caption", "hud_volume", {-200.0f, -112.0f}, {170.0f, 36.0f}, kTextSmall,
            TextAlignment::Left, kTextDim);
    if (GameObject* volume = In(rig, panel, "volume_slider")) {
        Arrange(*volume, {60.0f, -112.0f}, {340.0f, 28.0f});
        volume->GetComponent<Slider>()->color = Color(0.45f, 0.7f, 0.95f, 0.9f);
    }
}

// Gives both route questions the same layout, with the title as the one difference. The buttons
// have the same names in the two panels, so they are looked up panel by panel.
void LayoutChoices(GameplayRig& rig) {
    const std::pair<const char*, const char*> panels[] = {{"Panel_Choose", "hud_choose_route"},
                                                          {"Panel_ChooseReverse", "hud_choose_route_reverse"}};
    for (const auto& [panel, title] : panels) {
        Title(rig, panel, title, {0.0f, 88.0f}, 600.0f);
        PlaceButton(rig, panel, "btn_left_way", {-150.0f, -32.0f}, {270.0f, 112.0f}, kButtonGood, "hud_left",
                    kTextLarge);
        PlaceButton(rig, panel, "btn_right_way", {150.0f, -32.0f}, {270.0f, 112.0f}, kButtonGood, "hud_right",
                    kTextLarge);
        AddKeyHint(ButtonIn(rig, panel, "btn_left_way"), "←");
        AddKeyHint(ButtonIn(rig, panel, "btn_right_way"), "→");
    }
    // Setting a junction ahead without closing the question belongs to track zones, not to the player.
    Retire(rig, "Panel_Choose", "btn_close_left_way");
    Retire(rig, "Panel_Choose", "btn_close_right_way");
}

// Lays out four tutorial pages of one design and then the prompt shown at a station, which has two
// buttons and its own text.
void LayoutTutorials(GameplayRig& rig) {
    const std::pair<const char*, const char*> pages[] = {{"Panel_Tutorial_0", "hud_tutorial_0_text"},
                                                         {"Panel_Tutorial_1", "hud_tutorial_1_text"},
                                                         {"Panel_Tutorial_2", "hud_tutorial_2_text"},
                                                         {"Panel_Tutorial_Horn", "hud_tutorial_horn_text"}};
    for (const auto& [panel, text] : pages) {
        GameObject* content = ContentOf(rig, panel);
        if (content == nullptr) {
            // Passes over an absent page and goes on with the rest; a return here would also leave
            // out the station prompt below.
            continue;
        }
        Title(rig, panel, "hud_tutorial_title", {0.0f, 158.0f}, 640.0f);
        AddText(*content, "hud_tutorial_text", text, {0.0f, 20.0f}, {650.0f, 220.0f}, kText);
        // The horn page has a confirm button with a name of its own. The string_view makes the
        // test compare characters, not addresses.
        const char* button =
            panel == std::string_view("Panel_Tutorial_Horn") ? "btn_ok_tutorial_horn" : "btn_ok_tutorial";
        PlaceButton(rig, panel, button, {0.0f, -148.0f}, {230.0f, 76.0f}, kButtonGood, "hud_ok", kText);
        AddKeyHint(ButtonIn(rig, panel, button), "Enter");
    }
    PlaceButton(rig, "Panel_StationPoint", "btn_show_jobs", {-125.0f, -74.0f}, {230.0f, 84.0f}, kButtonGood,
                "hud_show_jobs", kText);
    // The job list has a btn_cancel as well, where it reads as close; here the same name means
    // driving on.
    PlaceButton(rig, "Panel_StationPoint", "btn_cancel", {125.0f, -74.0f}, {230.0f, 84.0f}, kButtonMuted,
                "hud_continue", kText);
    AddKeyHint(ButtonIn(rig, "Panel_StationPoint", "btn_show_jobs"), "Enter");
    AddKeyHint(ButtonIn(rig, "Panel_StationPoint", "btn_cancel"), "Esc");
    Title(rig, "Panel_StationPoint", "hud_station_title", {0.0f, 100.0f}, 500.0f);
    // The buttons and the title above find the panel by name themselves, while the text needs its
    // content as a parent, hence the check.
    if (GameObject* content = ContentOf(rig, "Panel_StationPoint")) {
        AddText(*content, "hud_station_text", "hud_station_text", {0.0f, 38.0f}, {500.0f, 60.0f}, kText);
    }
}

} // namespace rh::hud
