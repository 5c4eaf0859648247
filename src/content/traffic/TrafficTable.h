#pragma once

#include "platform/core/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// The body shapes the car builder knows; each draws its own silhouette from the figures below.
enum class CarStyle { Hatchback, Sedan, Estate, Coupe, Suv, Pickup, Van, Taxi, Minibus };

/// One car of the pool, in metres and kilograms, facing +Z with the origin on the ground under its middle.
struct CarFigure {
    std::string name;
    CarStyle style = CarStyle::Sedan;
    float length = 4.4f;
    float width = 1.75f;
    /// Roof height above the ground.
    float height = 1.45f;
    /// Top of the body sides (bonnet and boot lid height).
    float belt = 0.95f;
    /// Ground clearance under the body.
    float ride = 0.22f;
    /// Where the windscreen meets the bonnet, and where the roof starts and ends, from the front bumper.
    float hood = 1.3f;
    float roof_front = 1.95f;
    float roof_back = 3.4f;
    /// Where the rear window meets the boot (or the tailgate's foot), from the front bumper.
    float deck = 3.9f;
    float mass = 1200.0f;
    float wheel_radius = 0.32f;
    float wheelbase = 2.6f;
    /// Index into the palette: the template's body colour.
    int color = 0;
};

struct BikeFigure {
    std::string name;
    float mass = 140.0f;
    float wheel_radius = 0.26f;
    float wheelbase = 1.3f;
    Color paint = Color::White();
    Color jacket = Color::White();
    Color helmet = Color::White();
};

/// How a walker or passenger looks.
struct WalkerFigure {
    std::string name;
    float height = 1.75f;
    Color skin = Color::White();
    Color hair = Color::Black();
    Color shirt = Color::White();
    Color trousers = Color::Black();
};

/// The road users' figures of `data/vehicles/traffic.json`.
struct TrafficTable {
    /// The car body colours.
    std::vector<Color> palette;
    std::vector<CarFigure> cars;
    std::vector<BikeFigure> bikes;
    std::vector<WalkerFigure> walkers;
};

struct TrafficTableResult {
    TrafficTable table;
    /// One line naming the file and the fault; empty on success.
    std::string error;

    bool ok() const { return error.empty(); }
};

inline constexpr const char* kTrafficTablePath = "vehicles/traffic.json";
inline constexpr std::size_t kCarCount = 9;
inline constexpr std::size_t kBikeCount = 3;
inline constexpr std::size_t kWalkerCount = 6;
inline constexpr std::size_t kPaletteSize = 10;

/// Reads the table from its text; `file_name` is only for the message. Every figure must be present and sane
/// (positive sizes, the body stations in order from the bumper, a palette index in range), otherwise nothing is
/// returned but the message.
TrafficTableResult ParseTrafficTable(std::string_view json_text, std::string_view file_name);

/// The table built into the game.
TrafficTableResult LoadTrafficTable();

} // namespace rh
