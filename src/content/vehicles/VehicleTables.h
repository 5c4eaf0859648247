#pragma once

#include "platform/core/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// How a locomotive is built and how it sounds; every design has its own body builder.
enum class LocomotiveDesign {
    Shunter,     // a short yard engine with a low hood and an end cab
    Hood,        // a road engine: narrow hood, cab set back, walkways along the sides
    Cab,         // a full-width body with a rounded cab front at both ends
    Boxcab,      // an electric box with flat ends and a pantograph
    Electric,    // a modern electric with raked cab fronts and two pantographs
    Streamliner, // a high-speed power car: a long tapered nose, one pantograph
    SteamTank,   // a steam tank engine: boiler, chimney, side tanks, cab
    SteamTender, // a steam engine with its tender on the same frame
};

/// One locomotive of the roster: its look and the figures its traction is tuned by.
struct LocomotiveData {
    int id = 0;
    std::string name;
    LocomotiveDesign design = LocomotiveDesign::Hood;
    /// Buffer to buffer, width and roof height above the rail, in metres.
    float length = 16.0f;
    float width = 3.0f;
    float height = 4.0f;
    Color body_color{0.8f, 0.2f, 0.1f};
    Color trim_color{0.9f, 0.8f, 0.2f};
    Color roof_color{0.3f, 0.3f, 0.3f};
    /// Chassis mass; the driven wheelsets add theirs.
    float mass = 9000.0f;
    int driven_axles = 4;
    float wheel_radius = 0.5f;
    /// Mass of one driven wheelset: heavier wheels brake harder.
    float wheel_mass = 200.0f;
    float max_torque = 1100.0f;
    float accelerate_rate = 400.0f;
    float brake_drag = 10.0f;
    float air_drag = 3.0f;
    /// Bogie pivots from the middle, front and rear.
    float bogie_offset = 4.0f;

    bool IsSteam() const { return design == LocomotiveDesign::SteamTank || design == LocomotiveDesign::SteamTender; }
    bool HasPantograph() const {
        return design == LocomotiveDesign::Boxcab || design == LocomotiveDesign::Electric ||
               design == LocomotiveDesign::Streamliner;
    }
    /// Chassis and driven wheelsets: what the rails move.
    float TotalMass() const { return mass + wheel_mass * static_cast<float>(driven_axles); }
};

/// A kind of wagon: its body, mass and air resistance.
enum class WagonDesign { BoxCar, TankCar, Hopper, FlatContainers, LogCar, CarCarrier, Gondola, Coach, DoubleDeck };

struct WagonKind {
    std::string name;
    WagonDesign design = WagonDesign::BoxCar;
    /// Buffer to buffer.
    float length = 14.0f;
    float height = 4.0f;
    float mass = 12000.0f;
    float air_drag = 1.5f;
    float bogie_offset = 5.0f;
    bool passenger = false;
};

/// One wagon set: the wagons in order from the end the locomotive couples to, each with its body colour.
struct WagonSetData {
    int cargo = 0;
    int vagon_id = 16;
    bool isPersonal = false;
    struct Wagon {
        int kind = 0; // index into `VehicleTables::wagon_kinds`
        Color color;
    };
    std::vector<Wagon> wagons;
};

/// A computer-driven train: a locomotive of the roster at the head, then its wagons.
struct AITrainData {
    int index = 0;
    int locomotive = 0;
    std::vector<WagonSetData::Wagon> wagons;
};

/// What the garage shows and asks for one locomotive.
struct ShowroomData {
    int index = 0;
    int veh_id = 0;
    int price_coins = 0;
    int price_xp = 0;
    int hp = 500;
    int weight = 6000;
    int speed = 120;
};

/// Every table behind the rail vehicle templates.
struct VehicleTables {
    std::vector<LocomotiveData> locomotives; // by id
    std::vector<WagonKind> wagon_kinds;
    std::vector<WagonSetData> wagon_sets; // by cargo number
    std::vector<AITrainData> ai_trains;
    std::vector<ShowroomData> showroom; // by showroom index

    /// Buffer to buffer of a whole wagon set, couplers included.
    float WagonSetLength(int cargo) const;
    /// Between the origins of two neighbouring wagons (their half lengths plus the coupler gap).
    float WagonSpacing(int kind_ahead, int kind_behind) const;
};

/// The outcome of reading the tables: the tables, or one line naming the file and the fault.
struct VehicleTablesResult {
    std::optional<VehicleTables> tables;
    std::string error;

    bool ok() const { return tables.has_value(); }
};

/// Reads "vehicles/locomotives.json", "vehicles/wagons.json" and "vehicles/showroom.json" from the game's data.
/// locomotives.json: {"locomotives": [14 rows, the fields of `LocomotiveData` in snake case, colours as [r, g, b],
/// "design" one of shunter, hood, cab, boxcab, electric, streamliner, steam_tank, steam_tender], "ai_trains":
/// [3 rows {"index", "locomotive", "wagons": [{"kind", "color"}]}]}. wagons.json: {"kinds": [{"name", "design",
/// "length", "height", "mass", "air_drag", "bogie_offset", "passenger"?}], "sets": [14 rows {"cargo", "vagon_id",
/// "wagons"}]}. showroom.json: {"showroom": [14 rows {"index", "veh_id", "price_coins", "price_xp", "hp",
/// "weight", "speed"}]}. The garage figures must stay honest: the vehicle tests measure every locomotive.
VehicleTablesResult LoadVehicleTables();
/// The same from texts, for tests; the names are only used in messages.
VehicleTablesResult ParseVehicleTables(std::string_view locomotives_json, std::string_view wagons_json,
                                       std::string_view showroom_json);

/// The game's tables, read once; null (after logging the fault) when a file is missing or malformed.
const VehicleTables* GameVehicleTables();

/// Gap between the buffers of two coupled vehicles.
inline constexpr float kCouplerGap = 0.6f;

} // namespace rh
