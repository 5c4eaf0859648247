/*
 * Turns the JSON text of the city parameters into a checked CityData, or into a single error line
 * that names the file and the place of the fault. The small readers check one value each and throw
 * with its path, and Parse combines them and then checks the rules that span several entries.
 * ParseCityData is the one place where these exceptions are caught, so callers get a result to
 * test instead. LoadCityData feeds it the embedded text.
 */
#include "content/data/EmbeddedData.h"
#include "content/world/CityGenerator.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace rh {

namespace {

using Json = nlohmann::json;

// Reads a required member, or fails naming it.
const Json& Member(const Json& object, const char* key, const std::string& where) {
    // A value that is not an object is reported like an absent key, so a plain number for
    // trees_per_hectare fails as a missing "open". The returned reference points into the parsed
    // document and lives only as long as that does.
    if (!object.is_object() || !object.contains(key)) {
        throw std::runtime_error(where + ": missing \"" + key + "\"");
    }
    return object.at(key);
}

// Takes whole numbers as well as fractions, so both 60 and 60.5 will do.
float Number(const Json& value, const std::string& where) {
    if (!value.is_number()) {
        throw std::runtime_error(where + ": expected a number");
    }
    return value.get<float>();
}

int Integer(const Json& value, const std::string& where) {
    // The test looks at how the number is written: 4 passes, while 4.0 is parsed as a
    // floating-point value and is refused.
    if (!value.is_number_integer()) {
        throw std::runtime_error(where + ": expected a whole number");
    }
    return value.get<int>();
}

std::string Text(const Json& value, const std::string& where) {
    if (!value.is_string()) {
        throw std::runtime_error(where + ": expected a text");
    }
    return value.get<std::string>();
}

Color ColorOf(const Json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 3) {
        throw std::runtime_error(where + ": expected [r, g, b]");
    }
    return Color(Number(value[0], where), Number(value[1], where), Number(value[2], where));
}

RoofKind RoofOf(const Json& value, const std::string& where) {
    // Anything but a string becomes empty text here and ends in the same error as an unknown word.
    // The words are compared exactly, capitals included.
    const std::string roof = value.is_string() ? value.get<std::string>() : std::string();
    if (roof == "flat") {
        return RoofKind::Flat;
    }
    if (roof == "gabled") {
        return RoofKind::Gabled;
    }
    if (roof == "stepped") {
        return RoofKind::Stepped;
    }
    throw std::runtime_error(where + ": roof must be \"flat\", \"gabled\" or \"stepped\"");
}

CityData::Style StyleOf(const Json& entry, std::size_t index) {
    // The path prefix grows as the readers go down, so a fault in the third style is reported as
    // styles[2].roof, counting from zero.
    const std::string where = "styles[" + std::to_string(index) + "]";
    CityData::Style style;
    style.name = Text(Member(entry, "name", where), where + ".name");
    style.min_height = Number(Member(entry, "min_height", where), where + ".min_height");
    style.max_height = Number(Member(entry, "max_height", where), where + ".max_height");
    // Equal limits are allowed: 6 and 6 pass, 6 and 5 do not.
    if (style.min_height < 3.0f || style.max_height < style.min_height) {
        throw std::runtime_error(where + ": heights must satisfy 3 <= min_height <= max_height");
    }
    style.roof = RoofOf(Member(entry, "roof", where), where + ".roof");
    const Json& palette = Member(entry, "palette", where);
    // Refusing an empty list means that every parsed style has at least one colour to pick from.
    if (!palette.is_array() || palette.empty()) {
        throw std::runtime_error(where + ".palette: expected a non-empty list of colours");
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        style.palette.push_back(ColorOf(palette[i], where + ".palette[" + std::to_string(i) + "]"));
    }
    return style;
}

// Looks the style name up in the data read so far, so the styles must already be in it.
CityData::CityEntry CityOf(const Json& entry, std::size_t index, const CityData& data) {
    const std::string where = "cities[" + std::to_string(index) + "]";
    CityData::CityEntry city;
    city.id = Integer(Member(entry, "id", where), where + ".id");
    city.name = Text(Member(entry, "name", where), where + ".name");
    const Json& blocks = Member(entry, "blocks", where);
    // All type checks come before the values are read, so any wrong shape gives this one message:
    // a list of three, a text, or a fraction such as 4.5.
    if (!blocks.is_array() || blocks.size() != 2 || !blocks[0].is_number_integer() || !blocks[1].is_number_integer()) {
        throw std::runtime_error(where + ".blocks: expected [columns, rows]");
    }
    city.blocks_x = blocks[0].get<int>();
    city.blocks_z = blocks[1].get<int>();
    if (city.blocks_x < 4 || city.blocks_z < 4) {
        throw std::runtime_error(where + ".blocks: a city has at least 4 x 4 blocks");
    }
    city.block_size = Number(Member(entry, "block_size", where), where + ".block_size");
    // Both limits are themselves allowed.
    if (city.block_size < 30.0f || city.block_size > 150.0f) {
        throw std::runtime_error(where + ".block_size: must lie between 30 and 150 m");
    }
    city.style = Text(Member(entry, "style", where), where + ".style");
    // Checking the name now means that FindStyle will not return null later for a city of
    // successfully parsed data, as long as its styles are left alone.
    if (data.FindStyle(city.style) == nullptr) {
        throw std::runtime_error(where + ".style: no style named \"" + city.style + "\"");
    }
    return city;
}

CityData Parse(const Json& root) {
    CityData data;
    // The seed is read as a signed integer and then converted, so a negative one wraps round: -1
    // becomes 4294967295.
    data.seed = static_cast<std::uint32_t>(Integer(Member(root, "seed", "root"), "seed"));
    data.street_width = Number(Member(root, "street_width", "root"), "street_width");
    const Json& highway = Member(root, "highway", "root");
    if (!highway.is_array() || highway.size() != 2) {
        throw std::runtime_error("highway: expected [city, city]");
    }
    data.highway = {Integer(highway[0], "highway[0]"), Integer(highway[1], "highway[1]")};
    data.level_crossing_city = Integer(Member(root, "level_crossing_city", "root"), "level_crossing_city");
    const Json& trees = Member(root, "trees_per_hectare", "root");
    data.trees_open = Number(Member(trees, "open", "trees_per_hectare"), "trees_per_hectare.open");
    data.trees_desert = Number(Member(trees, "desert", "trees_per_hectare"), "trees_per_hectare.desert");
    data.trees_snow = Number(Member(trees, "snow", "trees_per_hectare"), "trees_per_hectare.snow");
    data.trees_mountain = Number(Member(trees, "mountain", "trees_per_hectare"), "trees_per_hectare.mountain");
    data.extra_trees = Number(Member(trees, "extra", "trees_per_hectare"), "trees_per_hectare.extra");
    const Json& styles = Member(root, "styles", "root");
    if (!styles.is_array()) {
        throw std::runtime_error("styles: expected a list");
    }
    // Styles come before cities because each city is checked against this list as it is read.
    for (std::size_t i = 0; i < styles.size(); ++i) {
        data.styles.push_back(StyleOf(styles[i], i));
    }
    const Json& cities = Member(root, "cities", "root");
    if (!cities.is_array()) {
        throw std::runtime_error("cities: expected a list");
    }
    std::set<int> ids;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        data.cities.push_back(CityOf(cities[i], i, data));
        ids.insert(data.cities.back().id);
    }
    // Both tests are needed. The set hides repeats, so ids 0 to 7 with an extra 3 would match the
    // set but have nine entries, while 0 to 6 with a second 6 has eight entries but only seven
    // different ids.
    if (data.cities.size() != 8 || ids != std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}) {
        throw std::runtime_error("cities: expected the eight cities with ids 0 to 7, once each");
    }
    // The set is known to hold exactly 0 to 7 by now, so this refuses a reference to any other id.
    for (int id : {data.highway[0], data.highway[1], data.level_crossing_city}) {
        if (!ids.contains(id)) {
            throw std::runtime_error("highway/level_crossing_city: no city " + std::to_string(id));
        }
    }
    if (data.highway[0] == data.highway[1]) {
        throw std::runtime_error("highway: joins two different cities");
    }
    return data;
}

} // namespace

// The first style of that name wins if there are several. The pointer leads into the styles list
// and is valid only until that list changes or its CityData goes away.
const CityData::Style* CityData::FindStyle(std::string_view style_name) const {
    for (const Style& style : styles) {
        if (style.name == style_name) {
            return &style;
        }
    }
    return nullptr;
}

CityDataResult ParseCityData(std::string_view json_text, std::string_view file_name) {
    CityDataResult result;
    try {
        // The JSON parser reports bad syntax by throwing too, and its exceptions derive from
        // std::exception, so one handler covers both malformed text and values refused by the
        // readers.
        result.data = Parse(Json::parse(json_text));
    } catch (const std::exception& fault) {
        // On failure the data holds only defaults, with no styles and no cities, so callers must
        // test ok() before using it.
        result.data = CityData{};
        result.error = std::string(file_name) + ": " + fault.what();
    }
    return result;
}

CityDataResult LoadCityData() {
    const std::string_view file_name = "world/cities.json";
    const std::optional<std::string_view> text = EmbeddedData(file_name);
    // A missing file gives an error result of the same form as a parse fault, so callers have a
    // single check to make.
    if (!text) {
        CityDataResult missing;
        missing.error = std::string(file_name) + ": no such data file";
        return missing;
    }
    return ParseCityData(*text, file_name);
}

} // namespace rh
