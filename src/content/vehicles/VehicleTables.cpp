/*
 * Reads the JSON texts of the rail vehicles into VehicleTables, checking ranges, names and
 * cross-references on the way. LoadVehicleTables fetches the texts and hands them to
 * ParseVehicleTables, which runs the readers through ReadFile. The small field readers throw a
 * TableFault carrying the path of the bad entry, and ReadFile turns it into an error string, so
 * the first fault ends the whole load. Wagon kinds have to be read before whatever lists wagons,
 * because wagons are stored as indices into them. GameVehicleTables keeps the outcome for the rest
 * of the run.
 */
#include "content/vehicles/VehicleTables.h"

#include "content/data/EmbeddedData.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace rh {

namespace {

using Json = nlohmann::json;

constexpr const char* kLocomotivesFile = "vehicles/locomotives.json";
constexpr const char* kWagonsFile = "vehicles/wagons.json";
constexpr const char* kShowroomFile = "vehicles/showroom.json";
// The readers demand ids 0 to 13 without a gap, so raising this means adding both the locomotive
// and its showroom row to the data.
constexpr int kLocomotiveCount = 14;
constexpr int kWagonSetCount = 14;
// Set ids follow the cargo number from here: cargo 0 must have vagon_id 16, cargo 13 must have 29.
constexpr int kFirstWagonSetId = 16;
// The fault texts in ReadWagonTables spell out the cargo ranges on both sides of this number, so
// change them together.
constexpr int kFirstPassengerCargo = 8;
constexpr int kAITrainCount = 3;

/// A fault in one table: where it is (a path into the document) and what is wrong.
struct TableFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Formats a limit for a fault message; %g drops trailing zeros, so 3.4f reads "3.4" where
// std::to_string would give "3.400000".
std::string Decimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Being noreturn, it lets functions such as Choice and KindIndex end in a call to it without a
// return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw TableFault(where + ": " + what);
}

// The reference points into the parsed document and is valid as long as that document lives. The
// object test comes first because find on another JSON type just returns end(), which would be
// reported as a missing key.
const Json& Field(const Json& object, const std::string& where, const char* key) {
    if (!object.is_object()) {
        Fail(where, "must be an object");
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        Fail(where, std::string("has no \"") + key + "\"");
    }
    return *found;
}

const Json& Array(const Json& object, const std::string& where, const char* key) {
    const Json& value = Field(object, where, key);
    if (!value.is_array()) {
        Fail(where + "." + key, "must be a list");
    }
    return value;
}

// Both limits are allowed. The value is compared as a float, like the limits: 2.4 in the file
// becomes exactly 2.4f and passes, while as a double it would fall just below 2.4f and be refused.
float Number(const Json& object, const std::string& where, const char* key, float min, float max) {
    const Json& value = Field(object, where, key);
    if (!value.is_number()) {
        Fail(where + "." + key, "must be a number");
    }
    const auto number = value.get<float>();
    if (number < min || number > max) {
        Fail(where + "." + key, "must lie between " + Decimal(min) + " and " + Decimal(max));
    }
    return number;
}

// Number lets 0 through as its lower limit, so zero needs its own test; a negative value has
// already failed there with the range message.
float Positive(const Json& object, const std::string& where, const char* key) {
    const float number = Number(object, where, key, 0.0f, 1e9f);
    if (number <= 0.0f) {
        Fail(where + "." + key, "must be above 0");
    }
    return number;
}

// A value written with a decimal point, such as 4.0, is refused, since the library stores it as a
// float. Passing the same number as min and max pins the field to that one value, which the table
// readers use for row numbers.
int Integer(const Json& object, const std::string& where, const char* key, int min, int max) {
    const Json& value = Field(object, where, key);
    if (!value.is_number_integer()) {
        Fail(where + "." + key, "must be a whole number");
    }
    // Read wide and checked before narrowing, so a value too big for int is reported rather than
    // cut down to one that might fit the range.
    const auto number = value.get<long long>();
    if (number < min || number > max) {
        Fail(where + "." + key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    }
    return static_cast<int>(number);
}

std::string Text(const Json& object, const std::string& where, const char* key) {
    const Json& value = Field(object, where, key);
    if (!value.is_string()) {
        Fail(where + "." + key, "must be a text");
    }
    return value.get<std::string>();
}

// Takes exactly three channels; alpha is fixed at 1, so a fourth entry is a fault and not a
// transparency.
Color ColorOf(const Json& object, const std::string& where, const char* key) {
    const Json& value = Field(object, where, key);
    if (!value.is_array() || value.size() != 3) {
        Fail(where + "." + key, "must be a list of three numbers 0 to 1");
    }
    float channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number() || value[i].get<float>() < 0.0f || value[i].get<float>() > 1.0f) {
            Fail(where + "." + key, "must be a list of three numbers 0 to 1");
        }
        channels[i] = value[i].get<float>();
    }
    return {channels[0], channels[1], channels[2], 1.0f};
}

// Maps a text to its enum value by exact, case-sensitive match. The names passed over are gathered
// along the way, so by the time the search fails the message can list the full set of choices.
template <typename Enum, std::size_t N>
Enum Choice(const Json& object, const std::string& where, const char* key,
            const std::pair<const char*, Enum> (&choices)[N]) {
    const std::string name = Text(object, where, key);
    std::string known;
    for (const auto& [text, value] : choices) {
        if (name == text) {
            return value;
        }
        known += known.empty() ? text : std::string(", ") + text;
    }
    Fail(where + "." + key, "\"" + name + "\" is none of " + known);
}

constexpr std::pair<const char*, LocomotiveDesign> kLocomotiveDesigns[] = {
    {"shunter", LocomotiveDesign::Shunter},
    {"hood", LocomotiveDesign::Hood},
    {"cab", LocomotiveDesign::Cab},
    {"boxcab", LocomotiveDesign::Boxcab},
    {"electric", LocomotiveDesign::Electric},
    {"streamliner", LocomotiveDesign::Streamliner},
    {"steam_tank", LocomotiveDesign::SteamTank},
    {"steam_tender", LocomotiveDesign::SteamTender},
};

constexpr std::pair<const char*, WagonDesign> kWagonDesigns[] = {
    {"box_car", WagonDesign::BoxCar},         {"tank_car", WagonDesign::TankCar},
    {"hopper", WagonDesign::Hopper},          {"flat_containers", WagonDesign::FlatContainers},
    {"log_car", WagonDesign::LogCar},         {"car_carrier", WagonDesign::CarCarrier},
    {"gondola", WagonDesign::Gondola},        {"coach", WagonDesign::Coach},
    {"double_deck", WagonDesign::DoubleDeck},
};

// Turns a syntax error into a TableFault, so that ReadFile reports it like a fault in the
// contents.
Json Parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The library's message names the byte and what it expected.
        throw TableFault(std::string("is not valid JSON (") + error.what() + ")");
    }
}

// Fields are read in a fixed order, and the first bad one throws. That order matters for
// bogie_offset, whose upper limit comes from the length read before it.
LocomotiveData ReadLocomotive(const Json& entry, const std::string& where) {
    LocomotiveData data;
    data.id = Integer(entry, where, "id", 0, kLocomotiveCount - 1);
    data.name = Text(entry, where, "name");
    data.design = Choice(entry, where, "design", kLocomotiveDesigns);
    data.length = Number(entry, where, "length", 8.0f, 30.0f);
    data.width = Number(entry, where, "width", 2.4f, 3.4f);
    data.height = Number(entry, where, "height", 3.0f, 5.0f);
    data.body_color = ColorOf(entry, where, "body_color");
    data.trim_color = ColorOf(entry, where, "trim_color");
    data.roof_color = ColorOf(entry, where, "roof_color");
    data.mass = Positive(entry, where, "mass");
    data.driven_axles = Integer(entry, where, "driven_axles", 1, 8);
    data.wheel_radius = Number(entry, where, "wheel_radius", 0.25f, 1.1f);
    data.wheel_mass = Positive(entry, where, "wheel_mass");
    data.max_torque = Positive(entry, where, "max_torque");
    data.accelerate_rate = Positive(entry, where, "accelerate_rate");
    data.brake_drag = Positive(entry, where, "brake_drag");
    data.air_drag = Positive(entry, where, "air_drag");
    // Keeps the pivots at least half a metre inside the ends: a 16 m locomotive allows 1 to 7.5 m
    // from the middle.
    data.bogie_offset = Number(entry, where, "bogie_offset", 1.0f, data.length * 0.5f - 0.5f);
    return data;
}

// Wagons are stored by index rather than name, so the kinds must not be reordered after this
// lookup. If two kinds share a name, the first one is found.
int KindIndex(const std::vector<WagonKind>& kinds, const std::string& name, const std::string& where) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].name == name) {
            return static_cast<int>(i);
        }
    }
    Fail(where + ".kind", "\"" + name + "\" is no wagon kind of " + kWagonsFile);
}

// Shared by the wagon sets and the AI trains. The kinds passed in must be complete already, since
// a name that isn't among them is a fault.
std::vector<WagonSetData::Wagon> ReadWagons(const Json& entry, const std::string& where,
                                            const std::vector<WagonKind>& kinds) {
    std::vector<WagonSetData::Wagon> wagons;
    const Json& list = Array(entry, where, "wagons");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + ".wagons[" + std::to_string(i) + "]";
        wagons.push_back({KindIndex(kinds, Text(list[i], at, "kind"), at), ColorOf(list[i], at, "color")});
    }
    // At least one wagon is guaranteed from here on, which BuildWagonSet needs because the first
    // wagon carries the coupler zone.
    if (wagons.empty() || wagons.size() > 8) {
        Fail(where + ".wagons", "must list 1 to 8 wagons");
    }
    return wagons;
}

// Rows may come in any order; each is stored at the position of its id. Ids in range, no repeats
// and no gaps together mean exactly 14 rows, so the list's size needs no test of its own.
void ReadLocomotives(const Json& document, VehicleTables& tables) {
    const Json& list = Array(document, "top level", "locomotives");
    // Sized up front so that rows can be placed by id; seen tells a filled slot from a default
    // one.
    tables.locomotives.resize(kLocomotiveCount);
    std::vector<bool> seen(kLocomotiveCount, false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        LocomotiveData data = ReadLocomotive(list[i], "locomotives[" + std::to_string(i) + "]");
        if (seen[static_cast<std::size_t>(data.id)]) {
            Fail("locomotives[" + std::to_string(i) + "].id", "id " + std::to_string(data.id) + " comes twice");
        }
        seen[static_cast<std::size_t>(data.id)] = true;
        tables.locomotives[static_cast<std::size_t>(data.id)] = std::move(data);
    }
    for (int id = 0; id < kLocomotiveCount; ++id) {
        if (!seen[static_cast<std::size_t>(id)]) {
            Fail("locomotives", "has no locomotive with id " + std::to_string(id));
        }
    }
}

// Needs tables.wagon_kinds to be filled already, so the wagon file has to be read before this one.
void ReadAITrains(const Json& document, VehicleTables& tables) {
    const Json& list = Array(document, "top level", "ai_trains");
    if (list.size() != kAITrainCount) {
        Fail("ai_trains", "must list " + std::to_string(kAITrainCount) + " trains");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "ai_trains[" + std::to_string(i) + "]";
        AITrainData data;
        // The index has to equal the row's position, so row 2 must say 2; a row moved without
        // renumbering is caught here.
        data.index = Integer(list[i], where, "index", static_cast<int>(i), static_cast<int>(i));
        // The range check is enough to make this a valid position in tables.locomotives, because
        // ReadLocomotives leaves no id out.
        data.locomotive = Integer(list[i], where, "locomotive", 0, kLocomotiveCount - 1);
        data.wagons = ReadWagons(list[i], where, tables.wagon_kinds);
        tables.ai_trains.push_back(std::move(data));
    }
}

// Reads the kinds in full before the sets, whose wagons are looked up in them by name. Sets must
// stand in cargo order, which is what lets WagonSetLength use the cargo number as a position.
void ReadWagonTables(const Json& document, VehicleTables& tables) {
    const Json& kinds = Array(document, "top level", "kinds");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string where = "kinds[" + std::to_string(i) + "]";
        WagonKind kind;
        kind.name = Text(kinds[i], where, "name");
        kind.design = Choice(kinds[i], where, "design", kWagonDesigns);
        kind.length = Number(kinds[i], where, "length", 6.0f, 30.0f);
        kind.height = Number(kinds[i], where, "height", 1.5f, 5.0f);
        kind.mass = Positive(kinds[i], where, "mass");
        kind.air_drag = Number(kinds[i], where, "air_drag", 0.0f, 20.0f);
        // Same rule as for locomotives: a 14 m wagon allows pivots 1 to 6.5 m from its middle.
        kind.bogie_offset = Number(kinds[i], where, "bogie_offset", 1.0f, kind.length * 0.5f - 0.5f);
        // The one optional field, so it is looked up directly instead of through Field; left out,
        // it means false. The earlier reads have already proved that the row is an object.
        const auto passenger = kinds[i].find("passenger");
        if (passenger != kinds[i].end() && !passenger->is_boolean()) {
            Fail(where + ".passenger", "must be true or false");
        }
        kind.passenger = passenger != kinds[i].end() && passenger->get<bool>();
        tables.wagon_kinds.push_back(std::move(kind));
    }

    const Json& sets = Array(document, "top level", "sets");
    if (sets.size() != kWagonSetCount) {
        Fail("sets", "must list " + std::to_string(kWagonSetCount) + " wagon sets, one per cargo number");
    }
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string where = "sets[" + std::to_string(i) + "]";
        WagonSetData data;
        data.cargo = Integer(sets[i], where, "cargo", static_cast<int>(i), static_cast<int>(i));
        // Derived from the cargo number, so the file can merely confirm it: cargo 3 must say 19.
        data.vagon_id =
            Integer(sets[i], where, "vagon_id", kFirstWagonSetId + data.cargo, kFirstWagonSetId + data.cargo);
        data.wagons = ReadWagons(sets[i], where, tables.wagon_kinds);
        // The jobs treat cargo numbers from 8 on as passengers, so the set must be all coaches exactly then.
        data.isPersonal = data.cargo >= kFirstPassengerCargo;
        // Tests both directions at once: a coach in cargo 7 fails, and so does a hopper not marked
        // as passenger in cargo 8.
        for (const WagonSetData::Wagon& wagon : data.wagons) {
            if (tables.wagon_kinds[static_cast<std::size_t>(wagon.kind)].passenger != data.isPersonal) {
                Fail(where, data.isPersonal ? "a passenger set (cargo 8 to 13) may hold coaches only"
                                            : "a freight set (cargo 0 to 7) may hold no coaches");
            }
        }
        tables.wagon_sets.push_back(std::move(data));
    }
}

// With 14 rows, ids from 0 to 13 and no id sold twice, each locomotive ends up with exactly one
// showroom model.
void ReadShowroom(const Json& document, VehicleTables& tables) {
    const Json& list = Array(document, "top level", "showroom");
    if (list.size() != kLocomotiveCount) {
        Fail("showroom", "must list " + std::to_string(kLocomotiveCount) + " models");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "showroom[" + std::to_string(i) + "]";
        ShowroomData data;
        data.index = Integer(list[i], where, "index", static_cast<int>(i), static_cast<int>(i));
        data.veh_id = Integer(list[i], where, "veh_id", 0, kLocomotiveCount - 1);
        data.price_coins = Integer(list[i], where, "price_coins", 0, 10000000);
        data.price_xp = Integer(list[i], where, "price_xp", 0, 10000000);
        data.hp = Integer(list[i], where, "hp", 1, 100000);
        data.weight = Integer(list[i], where, "weight", 1, 1000000);
        data.speed = Integer(list[i], where, "speed", 1, 1000);
        // Each model sells its own locomotive: a purchase stores the id as bought and as the one to drive.
        for (const ShowroomData& earlier : tables.showroom) {
            if (earlier.veh_id == data.veh_id) {
                Fail(where + ".veh_id", "locomotive " + std::to_string(data.veh_id) + " is sold by showroom " +
                                            std::to_string(earlier.index) + " already");
            }
        }
        tables.showroom.push_back(data);
    }
}

/// Runs `read` on one file's text; a fault comes back naming the file.
template <typename Read>
std::string ReadFile(const char* file, std::string_view text, Read read) {
    // The parsed document is a temporary that lives until read returns, so readers may hold
    // references into it meanwhile but must copy what they keep.
    try {
        read(Parse(text));
        return {};
    } catch (const TableFault& fault) {
        return std::string(file) + ": " + fault.what();
    } catch (const Json::exception& fault) {
        // Syntax errors were converted in Parse; this takes the library's other exceptions, which
        // carry no path into the table.
        return std::string(file) + ": " + fault.what();
    }
}

} // namespace

// Two 14 m wagons stand 7 + 7 + 0.6 = 14.6 m apart. An index out of range, negative ones included,
// throws std::out_of_range through at().
float VehicleTables::WagonSpacing(int kind_ahead, int kind_behind) const {
    const WagonKind& ahead = wagon_kinds.at(static_cast<std::size_t>(kind_ahead));
    const WagonKind& behind = wagon_kinds.at(static_cast<std::size_t>(kind_behind));
    return (ahead.length + behind.length) * 0.5f + kCouplerGap;
}

// The gap is counted between wagons and not at the ends, so three 14 m wagons give 42 + 2 * 0.6 =
// 43.2 m.
float VehicleTables::WagonSetLength(int cargo) const {
    const WagonSetData& set = wagon_sets.at(static_cast<std::size_t>(cargo));
    float length = 0.0f;
    for (std::size_t i = 0; i < set.wagons.size(); ++i) {
        length += wagon_kinds.at(static_cast<std::size_t>(set.wagons[i].kind)).length;
        if (i > 0) {
            length += kCouplerGap;
        }
    }
    return length;
}

// Each step runs only if the ones before it succeeded, so the error names the first fault. The
// readers fill one shared tables object.
VehicleTablesResult ParseVehicleTables(std::string_view locomotives_json, std::string_view wagons_json,
                                       std::string_view showroom_json) {
    VehicleTables tables;
    // The wagon kinds come first: the AI trains in the locomotive table name them.
    std::string error = ReadFile(kWagonsFile, wagons_json, [&](const Json& doc) { ReadWagonTables(doc, tables); });
    if (error.empty()) {
        error = ReadFile(kLocomotivesFile, locomotives_json, [&](const Json& doc) {
            ReadLocomotives(doc, tables);
            ReadAITrains(doc, tables);
        });
    }
    if (error.empty()) {
        error = ReadFile(kShowroomFile, showroom_json, [&](const Json& doc) { ReadShowroom(doc, tables); });
    }
    if (!error.empty()) {
        // Tables may be half filled at this point; they are dropped here, so a caller gets either
        // a complete set or none.
        return {std::nullopt, std::move(error)};
    }
    return {std::move(tables), {}};
}

// Fetches the three texts before parsing begins, so a missing file is reported ahead of a fault
// inside another.
VehicleTablesResult LoadVehicleTables() {
    // This order has to match the parameters of ParseVehicleTables, since the texts are passed on
    // by position.
    const char* files[] = {kLocomotivesFile, kWagonsFile, kShowroomFile};
    std::string_view texts[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::string_view> text = EmbeddedData(files[i]);
        if (!text) {
            return {std::nullopt, std::string(files[i]) + ": missing from the game's data"};
        }
        texts[i] = *text;
    }
    return ParseVehicleTables(texts[0], texts[1], texts[2]);
}

// The pointer stays valid and the tables unchanged until the program ends, so callers may keep
// references to single rows, as the template builders do.
const VehicleTables* GameVehicleTables() {
    // A static local is initialised once, even with several threads calling. A failure is kept as
    // well: later calls return null without reading or logging again.
    static const VehicleTablesResult loaded = [] {
        VehicleTablesResult result = LoadVehicleTables();
        if (!result.ok()) {
            Log::Error("Vehicle tables: {}", result.error);
        }
        return result;
    }();
    return loaded.tables ? &*loaded.tables : nullptr;
}

} // namespace rh
