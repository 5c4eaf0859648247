/*
 * Checks that the built-in vehicle tables load, agree with one another and are refused with a
 * readable message once damaged. The first test goes through LoadVehicleTables. The second starts
 * from the embedded JSON texts held by Texts, lets a row of its case table damage one of them, and
 * hands all three to ParseVehicleTables.
 */
#include "content/data/EmbeddedData.h"
#include "content/vehicles/VehicleTables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace rh {
namespace {

using Json = nlohmann::json;

// Holds its own copies of the three files, so a case can spoil one while the other two stay valid
// and cannot be the source of the error.
struct Texts {
    std::string locomotives = std::string(*EmbeddedData("vehicles/locomotives.json"));
    std::string wagons = std::string(*EmbeddedData("vehicles/wagons.json"));
    std::string showroom = std::string(*EmbeddedData("vehicles/showroom.json"));

    VehicleTablesResult Parse() const { return ParseVehicleTables(locomotives, wagons, showroom); }
};

// Changes the parsed document and dumps it back, so the text remains valid JSON and the fault lies
// in its content, not in its syntax.
void Edit(std::string& text, const std::function<void(Json&)>& change) {
    Json document = Json::parse(text);
    change(document);
    text = document.dump();
}

TEST(VehicleTables, GameTablesReadWithOneRowPerVehicle) {
    const VehicleTablesResult result = LoadVehicleTables();
    ASSERT_TRUE(result.ok()) << result.error;
    const VehicleTables& tables = *result.tables;
    ASSERT_EQ(tables.locomotives.size(), 14u);
    ASSERT_EQ(tables.wagon_sets.size(), 14u);
    ASSERT_EQ(tables.showroom.size(), 14u);
    ASSERT_EQ(tables.ai_trains.size(), 3u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(tables.locomotives[static_cast<std::size_t>(i)].id, i);
        // Set ids follow the row: row 0 carries 16 and row 13 carries 29.
        EXPECT_EQ(tables.wagon_sets[static_cast<std::size_t>(i)].vagon_id, 16 + i);
        // The garage's weight figure is the mass the rails move.
        const ShowroomData& showroom = tables.showroom[static_cast<std::size_t>(i)];
        // The locomotive is found through veh_id, not through i, because a showroom row may sell a
        // locomotive from another row. The cast drops the fraction, so a mass of 80.7 has to be
        // listed as 80.
        EXPECT_EQ(showroom.weight,
                  static_cast<int>(tables.locomotives[static_cast<std::size_t>(showroom.veh_id)].TotalMass()));
    }
    EXPECT_FALSE(tables.ai_trains[0].wagons.empty());
}

struct BadTable {
    const char* name;
    std::function<void(Texts&)> spoil;
    const char* message;
};

// A spoilt file is refused with one line naming the file and the fault.
TEST(VehicleTables, MalformedFileIsNamedWithItsFault) {
    // The messages are matched as fragments, so a row may leave out the file name or the end of
    // the line. Indices count from zero: locomotives[3] is the fourth entry.
    const BadTable cases[] = {
        {"not json", [](Texts& t) { t.wagons = "{\"kinds\": ["; }, "vehicles/wagons.json: is not valid JSON"},
        {"missing torque",
         [](Texts& t) { Edit(t.locomotives, [](Json& d) { d["locomotives"][3].erase("max_torque"); }); },
         "vehicles/locomotives.json: locomotives[3]: has no \"max_torque\""},
        {"negative mass", [](Texts& t) { Edit(t.locomotives, [](Json& d) { d["locomotives"][0]["mass"] = -5; }); },
         "vehicles/locomotives.json: locomotives[0].mass"},
        {"unknown design",
         [](Texts& t) { Edit(t.locomotives, [](Json& d) { d["locomotives"][1]["design"] = "monorail"; }); },
         "locomotives[1].design: \"monorail\" is none of"},
        {"id twice", [](Texts& t) { Edit(t.locomotives, [](Json& d) { d["locomotives"][2]["id"] = 1; }); },
         "locomotives[2].id: id 1 comes twice"},
        {"coach in a freight set",
         [](Texts& t) { Edit(t.wagons, [](Json& d) { d["sets"][2]["wagons"][0]["kind"] = "coach"; }); },
         "vehicles/wagons.json: sets[2]: a freight set"},
        {"unknown kind", [](Texts& t) { Edit(t.wagons, [](Json& d) { d["sets"][0]["wagons"][1]["kind"] = "sofa"; }); },
         "sets[0].wagons[1].kind: \"sofa\" is no wagon kind"},
        {"wrong id", [](Texts& t) { Edit(t.wagons, [](Json& d) { d["sets"][5]["vagon_id"] = 16; }); },
         "sets[5].vagon_id: must lie between 21 and 21"},
        {"one locomotive sold twice",
         [](Texts& t) { Edit(t.showroom, [](Json& d) { d["showroom"][9]["veh_id"] = 4; }); },
         "showroom[9].veh_id: locomotive 4 is sold by showroom 4 already"},
        {"short showroom", [](Texts& t) { Edit(t.showroom, [](Json& d) { d["showroom"].erase(13); }); },
         "vehicles/showroom.json: showroom: must list 14 models"},
        {"colour out of range",
         [](Texts& t) { Edit(t.locomotives, [](Json& d) {
                            // The 1 and the 0 are the allowed limits; the 2 between them breaks
                            // the range.
                            d["locomotives"][4]["body_color"] = {1, 2, 0};
                        }); },
         "locomotives[4].body_color: must be a list of three numbers 0 to 1"},
    };
    for (const BadTable& row : cases) {
        // Spoiling happens in place, so each row needs fresh texts or the earlier faults would
        // carry over.
        Texts texts;
        row.spoil(texts);
        const VehicleTablesResult result = texts.Parse();
        EXPECT_FALSE(result.ok()) << row.name;
        EXPECT_NE(result.error.find(row.message), std::string::npos) << row.name << ": " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << row.name << ": one line";
    }
}

} // namespace
} // namespace rh
