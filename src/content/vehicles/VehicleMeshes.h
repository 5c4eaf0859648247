#pragma once

#include "content/vehicles/VehicleTables.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralMesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rh {

/// The low-poly models of the rail vehicles, made in code and put into the engine's mesh library the first time a
/// template asks for them. Every part is coloured per vertex, so one shared paint material draws them all and the
/// renderer instances repeated parts (wheelsets, lamps). Models stand on the rail top (y = 0), centred between the
/// rails, front towards +Z.
/// Where the parts of one locomotive design sit, shared by its model, its cab and its template's mounts. Lengths
/// along Z from the middle, heights above the rail.
struct LocomotiveLayout {
    /// Top of the frame: the walkway, the cab floor.
    float deck = 1.3f;
    /// The driver's cab along the locomotive, and its roof.
    float cab_back = 0.0f;
    float cab_front = 0.0f;
    float cab_roof = 4.0f;
    /// Bottom of the cab windows.
    float cab_sill = 2.5f;
    /// Height of a cab end's upright face as a share of the body's (the rest leans back as the windscreen).
    float cab_rake = 1.0f;
    /// The driver's eyes, a little above the window sills (on the left of the cab, x < 0).
    Vector3 driver_eye{-0.55f, 3.0f, 6.0f};
    /// The long hood or boiler the driver looks along (0 when the cab is at the front).
    float hood_front = 0.0f;
    float hood_top = 0.0f;
    float hood_width = 0.0f;
    /// The lamps: one of each pair (the other mirrored in x).
    Vector3 low_lamp{0.9f, 1.5f, 8.0f};
    Vector3 high_lamp{0.4f, 3.5f, 8.0f};
    /// Top of the chimney (steam).
    Vector3 chimney_top{0.0f};
    /// Top of the exhaust stack (diesel); none when `has_exhaust` is false.
    Vector3 exhaust{0.0f};
    bool has_exhaust = false;
    std::vector<float> pantographs;
};

class VehicleMeshes {
public:
    VehicleMeshes() = delete;

    static LocomotiveLayout Layout(const LocomotiveData& data);

    /// Track gauge: wheel treads sit half of it to either side.
    static constexpr float kGauge = 1.435f;
    /// Height of the buffers and couplers above the rail.
    static constexpr float kCouplerHeight = 1.05f;

    /// Mesh names; each is built on first request.
    static std::string LocomotiveBody(const LocomotiveData& data);
    static std::string LocomotiveCab(const LocomotiveData& data);
    static std::string Wheelset(float radius);
    static std::string WagonBody(const WagonKind& kind, const Color& color);
    /// Seated people seen through a coach's windows.
    static std::string Crowd(const WagonKind& kind);
    /// The see-through panes of a coach (drawn with `CoachGlass`).
    static std::string CoachWindows(const WagonKind& kind);
    static std::string Lamp();
    static std::string Flare();
    /// A short piece of track the garage model stands on.
    static std::string ShowroomTrack(float length);

    /// The geometry itself, for measuring.
    static MeshData LocomotiveBodyData(const LocomotiveData& data);
    static MeshData LocomotiveCabData(const LocomotiveData& data);
    static MeshData WagonBodyData(const WagonKind& kind, const Color& color);
    static MeshData WheelsetData(float radius);

    /// Where a locomotive's driven wheelsets sit along it (from the front), and its wheels that only turn for the
    /// eye; both at the wheel radius above the rail.
    static std::vector<float> DrivenAxles(const LocomotiveData& data);
    struct IdleWheel {
        float z = 0.0f;
        float radius = 0.45f;
    };
    static std::vector<IdleWheel> IdleWheels(const LocomotiveData& data);
    /// A wagon's wheelsets along it.
    static std::vector<float> WagonAxles(const WagonKind& kind);
    static constexpr float kWagonWheelRadius = 0.45f;

    /// Shared materials.
    static std::shared_ptr<Material> Paint();
    static std::shared_ptr<Material> LampOn();
    static std::shared_ptr<Material> LampOff();
    static std::shared_ptr<Material> FlareMaterial();
    static std::shared_ptr<Material> HeadlightPool();
    static std::shared_ptr<Material> CoachGlass();

private:
    /// `name`, after building it into the engine's library with `make` when it is not there yet.
    static std::string Ensure(std::string name, const std::function<MeshData()>& make);
};

} // namespace rh
