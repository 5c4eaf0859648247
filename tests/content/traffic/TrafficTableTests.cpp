/*
 * Checks that the built-in traffic table loads with the expected sizes and colours, and that
 * damaged copies are refused with a useful message. Each damaged case starts from a fresh parse of
 * the embedded JSON, edits it, dumps it back to text and hands that to ParseTrafficTable.
 */
#include "content/data/EmbeddedData.h"
#include "content/traffic/TrafficTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace rh {
namespace {

using nlohmann::json;

json BuiltInText() {
    const auto text = EmbeddedData(kTrafficTablePath);
    EXPECT_TRUE(text.has_value());
    // If the embedded text is absent, the failure above is recorded and an empty object is
    // returned, so parsing does not throw.
    return json::parse(text.value_or("{}"));
}

TEST(TrafficTable, BuiltInTableLoads) {
    const TrafficTableResult loaded = LoadTrafficTable();
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.table.cars.size(), kCarCount);
    EXPECT_EQ(loaded.table.bikes.size(), kBikeCount);
    EXPECT_EQ(loaded.table.walkers.size(), kWalkerCount);
    // Fatal, unlike the counts above, because the lines below index entries 0 and 9.
    ASSERT_EQ(loaded.table.palette.size(), kPaletteSize);
    // The body colours are the game's ten, in the order a random draw indexes them.
    EXPECT_EQ(loaded.table.palette[0], Color(0.98f, 0.075f, 0.075f));
    EXPECT_EQ(loaded.table.palette[9], Color(0.549f, 0.549f, 0.549f));
}

// Each case breaks one thing in the built-in table; the message must name the file and the fault, and nothing
// half-read comes back.
TEST(TrafficTable, BrokenTablesAreRefusedWithTheirFault) {
    const struct {
        const char* name;
        // Indexes are zero-based in both the edit and the message. Colour 10 is the first value
        // outside a palette of ten.
        std::function<void(json&)> edit;
        // Only a fragment of the expected message, so the wording around it may change.
        const char* fault;
    } cases[] = {
        {"missing field", [](json& t) { t["cars"][2].erase("belt"); }, "cars[2] has no \"belt\""},
        {"short palette", [](json& t) { t["palette"].erase(0); }, "\"palette\" must list 10"},
        {"stations out of order", [](json& t) { t["cars"][0]["roof_front"] = 0.5; }, "cars[0] needs hood"},
        {"colour index", [](json& t) { t["cars"][4]["color"] = 10; }, "cars[4].color must be a palette index"},
        {"wheels outside", [](json& t) { t["cars"][1]["wheelbase"] = 4.4; }, "cars[1] has its wheels outside"},
        {"unknown style", [](json& t) { t["cars"][3]["style"] = "tank"; }, "\"tank\" is not a known body style"},
        {"channel range", [](json& t) { t["bikes"][1]["paint"][0] = 1.5; }, "bikes[1].paint has a channel"},
        {"giant walker", [](json& t) { t["walkers"][5]["height"] = 3.0; }, "walkers[5].height"},
        {"text number", [](json& t) { t["bikes"][0]["mass"] = "heavy"; }, "bikes[0].mass is not a number"},
    };
    for (const auto& c : cases) {
        json table = BuiltInText();
        c.edit(table);
        const TrafficTableResult result = ParseTrafficTable(table.dump(), "data/vehicles/traffic.json");
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_NE(result.error.find("data/vehicles/traffic.json: "), std::string::npos)
            << c.name << ": " << result.error;
        EXPECT_NE(result.error.find(c.fault), std::string::npos) << c.name << ": " << result.error;
        // A fault in the bikes or walkers must clear the cars and palette too, even though those
        // sections were sound.
        EXPECT_TRUE(result.table.cars.empty() && result.table.palette.empty()) << c.name;
    }
    // The whole message is compared here: the given path and a fixed text, with no parser detail
    // and no exception escaping.
    EXPECT_EQ(ParseTrafficTable("{ not json", "t.json").error, "t.json: not valid JSON");
}

} // namespace
} // namespace rh
