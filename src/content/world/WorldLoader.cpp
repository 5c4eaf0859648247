/*
 * Turns the network JSON into a NetworkData and builds the whole world from it. Control runs from
 * SharedWorld through GenerateWorld and LoadNetworkData to ParseNetworkData, where Read walks the
 * document with a Reader. Inside that parsing a fault is thrown as an exception carrying the
 * entry's path; ParseNetworkData turns it into an error string, and the callers above pass that
 * string on. The generators run after both data sets have loaded, each fed with the results of the
 * ones before it. SharedWorld keeps one result for the life of the process.
 */
#include "content/world/WorldLoader.h"

#include "content/data/EmbeddedData.h"
#include "content/world/CityGenerator.h"
#include "content/world/RailAlignment.h"
#include "content/world/SceneryGenerator.h"
#include "platform/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <stdexcept>

namespace rh {

namespace {

using nlohmann::json;

constexpr const char* kNetworkFile = "world/network.json";

// Reading fails with the path of the faulty entry ("cities[3].job"), which the error names.
class Reader {
public:
    explicit Reader(const json& root) : root_(root) {}

    // Returns a reference into the parsed document, so the result lives no longer than the root
    // does. The object test comes first, so a list or number standing where an object belongs is
    // reported as a missing key with its path.
    const json& At(const json& object, const std::string& key, const std::string& path) const {
        if (!object.is_object() || !object.contains(key)) {
            throw std::runtime_error(fmt::format("missing \"{}\"", Join(path, key)));
        }
        return object.at(key);
    }
    // Integers and fractions both pass, and the value is narrowed to float.
    float Number(const json& object, const std::string& key, const std::string& path) const {
        const json& value = At(object, key, path);
        if (!value.is_number()) {
            throw std::runtime_error(fmt::format("\"{}\" is not a number", Join(path, key)));
        }
        return value.get<float>();
    }
    // The fallback covers an absent key alone. A key that is present with a text or null still
    // throws, so a typing error in the value does not quietly become the default.
    float NumberOr(const json& object, const std::string& key, const std::string& path, float fallback) const {
        return object.contains(key) ? Number(object, key, path) : fallback;
    }
    std::string Text(const json& object, const std::string& key, const std::string& path) const {
        const json& value = At(object, key, path);
        if (!value.is_string()) {
            throw std::runtime_error(fmt::format("\"{}\" is not a text", Join(path, key)));
        }
        return value.get<std::string>();
    }
    const json& Array(const json& object, const std::string& key, const std::string& path) const {
        const json& value = At(object, key, path);
        if (!value.is_array()) {
            throw std::runtime_error(fmt::format("\"{}\" is not a list", Join(path, key)));
        }
        return value;
    }
    // At the top level the path is empty, and the key then stands alone: "corners", not
    // ".corners". Below it, "station" and "unload" give "station.unload".
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Item(const std::string& key, std::size_t index) { return fmt::format("{}[{}]", key, index); }
    const json& root() const { return root_; }

private:
    const json& root_;
};

// The match is exact, case included. An unknown name throws instead of falling back to some kind,
// and the message gives both the path and the text found.
RailStretchKind StretchKindOf(const std::string& name, const std::string& path) {
    if (name == "bridge") {
        return RailStretchKind::Bridge;
    }
    if (name == "tunnel") {
        return RailStretchKind::Tunnel;
    }
    if (name == "desert") {
        return RailStretchKind::Desert;
    }
    if (name == "snow") {
        return RailStretchKind::Snow;
    }
    throw std::runtime_error(fmt::format("\"{}\" is \"{}\", not bridge, tunnel, desert or snow", path, name));
}

// Stops at the first fault. The half-filled data is a local and is dropped with the exception, so
// a caller gets either a complete NetworkData or none.
NetworkData Read(const json& root) {
    const Reader r(root);
    NetworkData data;
    const json& corners = r.Array(root, "corners", "");
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::string path = Reader::Item("corners", i);
        // The braces fill the struct by position, so the order of the reads must follow the order
        // of its fields. The same holds for the other lists below.
        data.corners.push_back(
            {r.Number(corners[i], "x", path), r.Number(corners[i], "z", path), r.Number(corners[i], "radius", path)});
    }
    const json& profile = r.Array(root, "profile", "");
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const std::string path = Reader::Item("profile", i);
        data.profile.push_back({r.Number(profile[i], "at", path), r.Number(profile[i], "height", path)});
    }
    const json& cities = r.Array(root, "cities", "");
    for (std::size_t i = 0; i < cities.size(); ++i) {
        const std::string path = Reader::Item("cities", i);
        NetworkData::City city;
        city.id = static_cast<int>(r.Number(cities[i], "id", path));
        city.job = r.Number(cities[i], "job", path);
        // Only the sign counts: -0.5 gives -1, while 0 and 3 both give 1.
        city.platform_side = r.Number(cities[i], "platform_side", path) < 0.0f ? -1 : 1;
        // Keeps a city's id equal to its index in the list. An entry cities[2] with id 3 is
        // refused, as is a gap or a duplicate.
        if (city.id != static_cast<int>(i)) {
            throw std::runtime_error(fmt::format("\"{}.id\" is {}; cities are listed by id from 0", path, city.id));
        }
        data.cities.push_back(city);
    }
    const json& station = r.At(root, "station", "");
    NetworkData::StationLayout& s = data.station;
    // Pairs each key with the address of its field, so one loop reads them all. An absent key
    // writes the field's own value back and so keeps the struct's default. A new field needs a row
    // here before the file can set it.
    for (auto [key, field] :
         {std::pair{"checkpoint", &s.checkpoint}, std::pair{"siding_switch", &s.siding_switch},
          std::pair{"reverse_zone", &s.reverse_zone}, std::pair{"siding_offset", &s.siding_offset},
          std::pair{"siding_transition", &s.siding_transition}, std::pair{"siding_length", &s.siding_length},
          std::pair{"wagon_spawn", &s.wagon_spawn}, std::pair{"platform_start", &s.platform_start},
          std::pair{"platform_length", &s.platform_length}, std::pair{"passagers", &s.passagers},
          std::pair{"unload", &s.unload}, std::pair{"exit_checkpoint", &s.exit_checkpoint},
          std::pair{"station_check", &s.station_check}}) {
        *field = r.NumberOr(station, key, "station", *field);
    }
    const json& loops = r.Array(root, "loops", "");
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const std::string path = Reader::Item("loops", i);
        data.loops.push_back({r.Text(loops[i], "name", path), r.Number(loops[i], "from", path),
                              r.Number(loops[i], "to", path), r.Number(loops[i], "offset", path),
                              r.Number(loops[i], "transition", path)});
    }
    const json& branches = r.Array(root, "branches", "");
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const std::string path = Reader::Item("branches", i);
        data.branches.push_back({r.Text(branches[i], "name", path), r.Number(branches[i], "at", path),
                                 r.Number(branches[i], "offset", path), r.Number(branches[i], "transition", path),
                                 r.Number(branches[i], "length", path)});
    }
    const json& ai = r.Array(root, "ai_tracks", "");
    for (std::size_t i = 0; i < ai.size(); ++i) {
        const std::string path = Reader::Item("ai_tracks", i);
        data.ai_tracks.push_back({r.Text(ai[i], "name", path), r.Number(ai[i], "from", path),
                                  r.Number(ai[i], "to", path), r.Number(ai[i], "offset", path),
                                  r.Number(ai[i], "launch", path)});
    }
    const json& stretches = r.Array(root, "stretches", "");
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const std::string path = Reader::Item("stretches", i);
        // The kind's path is extended by hand because StretchKindOf sees the text but not the key
        // it came from.
        data.stretches.push_back({StretchKindOf(r.Text(stretches[i], "kind", path), path + ".kind"),
                                  r.Number(stretches[i], "from", path), r.Number(stretches[i], "to", path),
                                  r.NumberOr(stretches[i], "clearance", path, 0.0f)});
    }
    const json& halts = r.Array(root, "halts", "");
    for (std::size_t i = 0; i < halts.size(); ++i) {
        // The halts are bare numbers in a list, with no key to look up, so the type test of Number
        // is repeated here with the item's own path.
        if (!halts[i].is_number()) {
            throw std::runtime_error(fmt::format("\"{}\" is not a number", Reader::Item("halts", i)));
        }
        data.halts.push_back(halts[i].get<float>());
    }
    data.horn_tutorial = r.Number(root, "horn_tutorial", "");
    data.start = r.Number(root, "start", "");
    data.checkpoint_spacing = r.NumberOr(root, "checkpoint_spacing", "", data.checkpoint_spacing);
    const json& garage = r.At(root, "garage", "");
    data.garage.position = Vector3(r.Number(garage, "x", "garage"), r.NumberOr(garage, "y", "garage", 0.0f),
                                   r.Number(garage, "z", "garage"));
    data.garage.yaw_degrees = r.NumberOr(garage, "yaw", "garage", 0.0f);
    return data;
}

} // namespace

// Does not let a parse or validation error escape as an exception; it comes back in `error`. Check
// ok() before using `data`: when the alignment is what fails, `data` has already been filled.
NetworkDataResult ParseNetworkData(std::string_view json_text, std::string_view file_name) {
    NetworkDataResult result;
    try {
        const json root = json::parse(json_text);
        result.data = Read(root);
        // Built just to learn whether the corners and the profile make a usable line, then
        // discarded. Throwing its message sends it through the handler below, which puts the file
        // name in front.
        const RailAlignment line(result.data.corners, result.data.profile);
        if (!line.Error().empty()) {
            throw std::runtime_error(line.Error());
        }
    } catch (const json::exception& e) {
        // This handler must stay first: json::exception derives from std::exception, so the
        // general one would otherwise take it and the "not valid JSON" wording would be lost.
        result.error = fmt::format("{}: not valid JSON: {}", file_name, e.what());
    } catch (const std::exception& e) {
        result.error = fmt::format("{}: {}", file_name, e.what());
    }
    return result;
}

NetworkDataResult LoadNetworkData() {
    const auto text = EmbeddedData(kNetworkFile);
    if (!text) {
        return {{}, fmt::format("{}: the file is missing from the game's data", kNetworkFile)};
    }
    return ParseNetworkData(*text, kNetworkFile);
}

// Loads both data sets before generating anything, so on a load error the returned world is still
// empty. The order of the three steps is fixed by their inputs: the cities need the railway, and
// the scenery needs both.
WorldResult GenerateWorld() {
    WorldResult result;
    const NetworkDataResult network = LoadNetworkData();
    if (!network.ok()) {
        result.error = network.error;
        return result;
    }
    const CityDataResult cities = LoadCityData();
    if (!cities.ok()) {
        result.error = cities.error;
        return result;
    }
    result.world.rail = GenerateRail(network.data);
    result.world.cities = GenerateCities(result.world.rail, cities.data);
    result.world.scenery = GenerateScenery(result.world.rail, result.world.cities, cities.data);
    return result;
}

// Callers that arrive during the first build wait in call_once, and later ones get the stored
// pointer. A broken data set is final: the lambda returns normally, so the flag counts as done,
// the fault is logged once and later calls return null without trying again. An exception escaping
// the build would leave the flag unset, and the next call would then build anew.
std::shared_ptr<const WorldDescription> SharedWorld() {
    static std::once_flag once;
    static std::shared_ptr<const WorldDescription> world;
    std::call_once(once, [] {
        WorldResult result = GenerateWorld();
        if (!result.ok()) {
            Log::Error("The world cannot be built: {}", result.error);
            return;
        }
        // Assigned as the last step, so the pointer is either null or refers to a finished world.
        // Being const, it can be read by several holders at once.
        world = std::make_shared<const WorldDescription>(std::move(result.world));
    });
    return world;
}

} // namespace rh
