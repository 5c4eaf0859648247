#include "platform/ui/Localization.h"
#include "session/MainGameplay.h"

#include <array>

namespace rh {

namespace {

struct MapName {
    std::string_view id_text;
    std::string_view name;
};

// City id as text → name shown on the dashboard, in the job list and in the statistics (UTF-8).
constexpr std::array<MapName, 8> kMapNames = {{
    {"0", "西雅图"},
    {"1", "盐湖"},
    {"2", "俾斯麦"},
    {"3", "芝加哥"},
    {"4", "迈阿密"},
    {"5", "纽约"},
    {"6", "奥斯丁"},
    {"7", "洛杉机"},
}};

} // namespace

std::string MainGameplay::GetShortMapName(std::string_view m) {
    // Exact text match only: the id is never parsed, so "07" or " 1" name no city.
    for (const MapName& entry : kMapNames) {
        if (entry.id_text == m) {
            return std::string(entry.name);
        }
    }
    return {};
}

std::string MainGameplay::CityName(int city_id) {
    const std::string key = "city_" + std::to_string(city_id);
    if (Localization::State().Has(key)) {
        return Localization::Get(key);
    }
    return GetShortMapName(std::to_string(city_id));
}

} // namespace rh
