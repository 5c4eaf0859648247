/*
 * Turns the JSON text of the road users' figures into a checked TrafficTable, or into a single
 * message saying where the first fault lies. TableOf walks the four lists and hands each entry to
 * a converter, which reads its fields through small typed readers. Any of these may throw a
 * TableFault carrying the path built up so far, and ParseTrafficTable turns it into the error
 * text. Code that gets an ok table can therefore rely on its list sizes, its palette indices and
 * the order of the body measures.
 */
#include "content/traffic/TrafficTable.h"

#include "content/data/EmbeddedData.h"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace rh {

namespace {

using nlohmann::json;

/// A fault in the table, with where it is ("cars[2].belt").
class TableFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The result refers into `object` itself, so it is valid only as long as the parsed document
// lives.
const json& Field(const json& object, const std::string& where, const char* key) {
    if (!object.is_object()) {
        throw TableFault(where + " is not an object");
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw TableFault(where + " has no \"" + key + "\"");
    }
    return *found;
}

float Number(const json& object, const std::string& where, const char* key) {
    const json& value = Field(object, where, key);
    if (!value.is_number()) {
        throw TableFault(where + "." + key + " is not a number");
    }
    return value.get<float>();
}

float Positive(const json& object, const std::string& where, const char* key) {
    const float value = Number(object, where, key);
    // Written as a negated comparison so that a NaN would be refused along with zero and negative
    // values.
    if (!(value > 0.0f)) {
        throw TableFault(where + "." + key + " must be above 0");
    }
    return value;
}

std::string Text(const json& object, const std::string& where, const char* key) {
    const json& value = Field(object, where, key);
    if (!value.is_string()) {
        throw TableFault(where + "." + key + " is not a text");
    }
    return value.get<std::string>();
}

// Takes exactly three channels, with no alpha; 0 and 1 themselves are allowed.
Color ColorOf(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 3) {
        throw TableFault(where + " is not a colour [r, g, b]");
    }
    std::array<float, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number() || value[i].get<float>() < 0.0f || value[i].get<float>() > 1.0f) {
            throw TableFault(where + " has a channel outside 0..1");
        }
        channels[i] = value[i].get<float>();
    }
    return Color(channels[0], channels[1], channels[2]);
}

// The count has to match exactly. A longer list is refused just like a shorter one, so an entry
// added to the data needs its constant in the header changed too.
const json& List(const json& root, const char* key, std::size_t count) {
    const json& list = Field(root, "the table", key);
    if (!list.is_array() || list.size() != count) {
        throw TableFault(std::string("\"") + key + "\" must list " + std::to_string(count) + " entries");
    }
    return list;
}

CarStyle StyleOf(const std::string& name, const std::string& where) {
    static const std::array<std::pair<const char*, CarStyle>, 9> kStyles = {{
        {"hatchback", CarStyle::Hatchback},
        {"sedan", CarStyle::Sedan},
        {"estate", CarStyle::Estate},
        {"coupe", CarStyle::Coupe},
        {"suv", CarStyle::Suv},
        {"pickup", CarStyle::Pickup},
        {"van", CarStyle::Van},
        {"taxi", CarStyle::Taxi},
        {"minibus", CarStyle::Minibus},
    }};
    // The match is exact and case-sensitive: "suv" is found, "SUV" ends in the fault below.
    for (const auto& [style_name, style] : kStyles) {
        if (name == style_name) {
            return style;
        }
    }
    throw TableFault(where + ".style \"" + name + "\" is not a known body style");
}

CarFigure CarOf(const json& entry, const std::string& where) {
    CarFigure car;
    car.name = Text(entry, where, "name");
    car.style = StyleOf(Text(entry, where, "style"), where);
    car.length = Positive(entry, where, "length");
    car.width = Positive(entry, where, "width");
    car.height = Positive(entry, where, "height");
    car.belt = Positive(entry, where, "belt");
    car.ride = Positive(entry, where, "ride");
    car.hood = Positive(entry, where, "hood");
    car.roof_front = Positive(entry, where, "roof_front");
    car.roof_back = Positive(entry, where, "roof_back");
    car.deck = Positive(entry, where, "deck");
    car.mass = Positive(entry, where, "mass");
    car.wheel_radius = Positive(entry, where, "wheel_radius");
    car.wheelbase = Positive(entry, where, "wheelbase");
    // Read with Number instead of Positive because 0 is a valid index.
    const float color = Number(entry, where, "color");
    // The range is tested first, so the casts to int only see values that fit. The last test
    // refuses fractions: 3.5 becomes 3, which differs from 3.5, while 3.0 passes as 3. With ten
    // colours, 9 is the highest index accepted.
    if (color < 0.0f || color >= static_cast<float>(kPaletteSize) ||
        color != static_cast<float>(static_cast<int>(color))) {
        throw TableFault(where + ".color must be a palette index from 0 to " + std::to_string(kPaletteSize - 1));
    }
    car.color = static_cast<int>(color);
    // The silhouette is drawn from these stations; out of order they would fold the body over itself.
    if (!(car.hood < car.roof_front && car.roof_front < car.roof_back && car.roof_back <= car.deck &&
          car.deck <= car.length)) {
        throw TableFault(where + " needs hood < roof_front < roof_back <= deck <= length");
    }
    // BuildCar takes its collider heights from these differences, belt - ride for the lower body
    // and height - belt for the cabin, so both have to come out above zero.
    if (!(car.ride < car.belt && car.belt < car.height)) {
        throw TableFault(where + " needs ride < belt < height");
    }
    // The axles lie half a wheelbase either side of the middle and each tyre reaches one radius
    // further. The default figures give 2.6 + 2 × 0.32 = 3.24 m, which fits inside a length of 4.4
    // m.
    if (!(car.wheelbase + 2.0f * car.wheel_radius < car.length)) {
        throw TableFault(where + " has its wheels outside the body (wheelbase too long)");
    }
    return car;
}

BikeFigure BikeOf(const json& entry, const std::string& where) {
    BikeFigure bike;
    bike.name = Text(entry, where, "name");
    bike.mass = Positive(entry, where, "mass");
    bike.wheel_radius = Positive(entry, where, "wheel_radius");
    bike.wheelbase = Positive(entry, where, "wheelbase");
    bike.paint = ColorOf(Field(entry, where, "paint"), where + ".paint");
    bike.jacket = ColorOf(Field(entry, where, "jacket"), where + ".jacket");
    bike.helmet = ColorOf(Field(entry, where, "helmet"), where + ".helmet");
    return bike;
}

WalkerFigure WalkerOf(const json& entry, const std::string& where) {
    WalkerFigure walker;
    walker.name = Text(entry, where, "name");
    walker.height = Positive(entry, where, "height");
    // Both ends of the range are accepted.
    if (walker.height < 1.0f || walker.height > 2.2f) {
        throw TableFault(where + ".height must be a person's, 1 to 2.2 m");
    }
    walker.skin = ColorOf(Field(entry, where, "skin"), where + ".skin");
    walker.hair = ColorOf(Field(entry, where, "hair"), where + ".hair");
    walker.shirt = ColorOf(Field(entry, where, "shirt"), where + ".shirt");
    walker.trousers = ColorOf(Field(entry, where, "trousers"), where + ".trousers");
    return walker;
}

// Entries keep the order of the file, since a car's position becomes its template number and its
// `color` points into the palette by position. The first fault thrown ends the whole read.
TrafficTable TableOf(const json& root) {
    TrafficTable table;
    const json& palette = List(root, "palette", kPaletteSize);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        table.palette.push_back(ColorOf(palette[i], "palette[" + std::to_string(i) + "]"));
    }
    const json& cars = List(root, "cars", kCarCount);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        table.cars.push_back(CarOf(cars[i], "cars[" + std::to_string(i) + "]"));
    }
    const json& bikes = List(root, "bikes", kBikeCount);
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        table.bikes.push_back(BikeOf(bikes[i], "bikes[" + std::to_string(i) + "]"));
    }
    const json& walkers = List(root, "walkers", kWalkerCount);
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        table.walkers.push_back(WalkerOf(walkers[i], "walkers[" + std::to_string(i) + "]"));
    }
    return table;
}

} // namespace

TrafficTableResult ParseTrafficTable(std::string_view json_text, std::string_view file_name) {
    TrafficTableResult result;
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // next, instead of throwing json's own error type past the TableFault handler below.
    const json root = json::parse(json_text, nullptr, false);
    if (root.is_discarded()) {
        result.error = std::string(file_name) + ": not valid JSON";
        return result;
    }
    try {
        // The assignment happens only after TableOf has returned, so a fault halfway through the
        // cars never leaves a partly filled table in the result.
        result.table = TableOf(root);
    } catch (const TableFault& fault) {
        result.error = std::string(file_name) + ": " + fault.what();
        result.table = {};
    }
    return result;
}

TrafficTableResult LoadTrafficTable() {
    // The lookup uses the bare path; the "data/" prefix is added only for the messages.
    const std::optional<std::string_view> text = EmbeddedData(kTrafficTablePath);
    if (!text) {
        TrafficTableResult missing;
        missing.error = std::string("data/") + kTrafficTablePath + ": no such file built into the game";
        return missing;
    }
    return ParseTrafficTable(*text, std::string("data/") + kTrafficTablePath);
}

} // namespace rh
