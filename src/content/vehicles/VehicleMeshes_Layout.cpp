/*
 * Derives where the parts of a locomotive sit from its length, width, height, wheel radius, axle
 * count and design. Layout sets values common to all designs, then lets a first switch place cab,
 * hood and exhaust, works out the driver's eye from that cab, and lets a second switch move lamps
 * and add pantographs. IdleWheels builds on DrivenAxles for tank engines. Several offsets repeat
 * dimensions used by the body builders, so both sides have to change together.
 */
#include "content/vehicles/VehicleMeshes.h"

#include <algorithm>

namespace rh {

namespace {

constexpr float kCabLength = 2.8f;
constexpr float kCabUnitRake = 0.62f;
constexpr float kElectricRake = 0.72f;
/// Of a tender engine's length, ahead of the tender.
constexpr float kSteamEngineShare = 0.62f;
constexpr float kPonyRadius = 0.42f;
constexpr float kTenderWheelRadius = 0.45f;

} // namespace

std::vector<float> VehicleMeshes::DrivenAxles(const LocomotiveData& s) {
    std::vector<float> axles;
    const float r = s.wheel_radius;
    const int n = s.driven_axles;
    // Appends `count` axles evenly about `centre`, the front one first: centre 0.4, count 3 and
    // spacing 1.0 give 1.4, 0.4 and -0.6. Callers read front() and back() as the two ends of the
    // row.
    auto row = [&](float centre, int count, float spacing) {
        for (int i = 0; i < count; ++i) {
            axles.push_back(centre + (static_cast<float>(count - 1) * 0.5f - static_cast<float>(i)) * spacing);
        }
    };
    switch (s.design) {
    case LocomotiveDesign::Shunter:
        row(0.3f, n, 2.0f * r + 0.5f);
        break;
    case LocomotiveDesign::SteamTank:
        row(0.4f, n, 2.0f * r + 0.15f);
        break;
    case LocomotiveDesign::SteamTender: {
        // Counts back from the front end: the pony wheel's centre, its radius, a gap of 0.35, then
        // the first driver's radius. Length 20 and wheel radius 0.9 give 6.63.
        const float first = s.length * 0.5f - 1.7f - kPonyRadius - 0.35f - r;
        // `row` wants the middle, so the first axle is moved back by half the row. Three axles
        // then stand at 6.63, 4.68 and 2.73, their treads 0.15 apart.
        row(first - static_cast<float>(n - 1) * 0.5f * (2.0f * r + 0.15f), n, 2.0f * r + 0.15f);
        break;
    }
    default:
        // The front bogie takes the odd axle: five split into 3 and 2. AddRunningGear sizes the
        // bogie frames with the same 0.45 gap.
        row(s.bogie_offset, n - n / 2, 2.0f * r + 0.45f);
        row(-s.bogie_offset, n / 2, 2.0f * r + 0.45f);
        break;
    }
    return axles;
}

std::vector<VehicleMeshes::IdleWheel> VehicleMeshes::IdleWheels(const LocomotiveData& s) {
    std::vector<IdleWheel> wheels;
    if (s.design == LocomotiveDesign::SteamTank) {
        // Stands behind the last driver, so a tank engine needs at least one driven axle; back()
        // of an empty list is undefined.
        wheels.push_back({DrivenAxles(s).back() - s.wheel_radius - 0.9f, 0.4f});
    } else if (s.design == LocomotiveDesign::SteamTender) {
        wheels.push_back({s.length * 0.5f - 1.7f, kPonyRadius});
        // The tender fills the rear 38 percent. At length 20 its middle is -6.2, with wheels at
        // -7.7, -6.2 and -4.7.
        const float tender_middle = -s.length * 0.5f + s.length * (1.0f - kSteamEngineShare) * 0.5f;
        for (int i = -1; i <= 1; ++i) {
            wheels.push_back({tender_middle + static_cast<float>(i) * 1.5f, kTenderWheelRadius});
        }
    }
    return wheels;
}

LocomotiveLayout VehicleMeshes::Layout(const LocomotiveData& s) {
    LocomotiveLayout l;
    const float half = s.length * 0.5f;
    // The deck clears the wheel tops by 0.15 and never drops below 1.25: radius 0.5 gives 1.25,
    // radius 0.9 gives 1.95.
    l.deck = std::max(1.25f, 2.0f * s.wheel_radius + 0.15f);
    l.cab_roof = s.height;
    l.cab_sill = l.deck + 1.2f;
    l.low_lamp = {s.width * 0.5f - 0.5f, l.deck + 0.25f, half - 0.3f};
    l.high_lamp = {0.3f, s.height - 0.55f, half - 0.3f};
    switch (s.design) {
    case LocomotiveDesign::Shunter:
        l.cab_back = -half + 0.45f;
        l.cab_front = l.cab_back + 2.6f;
        l.hood_front = half - 0.6f;
        l.hood_top = l.deck + 1.55f;
        l.hood_width = s.width * 0.62f;
        l.high_lamp = {0.32f, l.hood_top - 0.2f, l.hood_front + 0.02f};
        l.exhaust = {0.0f, l.hood_top + 0.5f, l.cab_front + 1.2f};
        l.has_exhaust = true;
        break;
    case LocomotiveDesign::Hood: {
        // The heavy six-axle engines carry their cab forward behind a short, wide nose; the others look along
        // the long hood.
        const bool cab_forward = s.driven_axles >= 6;
        // On a long-hood engine 0.6 stays free at each end and the hoods share what the cab
        // leaves, 58 percent ahead. Length 16 gives 6.96 ahead, so the cab runs from -2.36 to
        // 0.44.
        const float ahead = cab_forward ? 1.8f : 0.58f * (s.length - 1.2f - kCabLength);
        l.hood_front = half - 0.6f;
        l.cab_front = l.hood_front - ahead;
        l.cab_back = l.cab_front - kCabLength;
        // Low enough for the driver to look along it.
        l.hood_top = l.deck + (cab_forward ? 1.25f : 1.6f);
        l.hood_width = cab_forward ? s.width - 0.3f : s.width * 0.62f;
        l.high_lamp = {0.28f, l.hood_top - 0.3f, l.hood_front + 0.02f};
        // On the middle of the long hood, ahead of the cab or behind it.
        l.exhaust = cab_forward ? Vector3(0.0f, s.height - 0.2f, (l.cab_back - half + 0.6f) * 0.5f)
                                : Vector3(0.0f, l.hood_top + 0.3f, (l.hood_front + l.cab_front) * 0.5f);
        l.has_exhaust = true;
        break;
    }
    case LocomotiveDesign::SteamTank:
    case LocomotiveDesign::SteamTender: {
        const float engine_back =
            s.design == LocomotiveDesign::SteamTank ? -half + 2.4f : half - s.length * kSteamEngineShare;
        l.cab_back = engine_back;
        l.cab_front = engine_back + 2.4f;
        l.hood_front = half - 0.55f;
        l.hood_top = l.deck + 1.7f;
        l.hood_width = 1.64f;
        l.chimney_top = {0.0f, std::min(s.height, l.deck + 2.95f), half - 1.3f};
        l.high_lamp = {0.2f, l.deck + 1.85f, half - 0.5f};
        l.low_lamp = {0.7f, l.deck + 0.2f, half - 0.45f};
        break;
    }
    // The hood fields stay 0 here, which tells LocomotiveCabData that nothing stands ahead of the
    // windscreen.
    default:
        // Cab at each end; the driver's is the front one.
        l.cab_front = half - 0.6f;
        l.cab_back = l.cab_front - 2.4f;
        break;
    }
    // Sixty percent of the way from the sill to 0.4 below the roof. The first depth term wins for
    // the cabs set above, 2.4 to 2.8 long; the second takes over beyond 3.0.
    l.driver_eye = {-0.55f, l.cab_sill + 0.6f * (l.cab_roof - 0.4f - l.cab_sill),
                    std::min(l.cab_front - 0.9f, (l.cab_front + l.cab_back) * 0.5f + 0.6f)};
    // Lamps sit on the faces: the buffer beam or the hood front low, the top of the cab front high.
    const float beam_face = half - 0.33f;
    // Runs after the first switch because it replaces lamp positions set there. Steam engines fall
    // through to the default and keep theirs.
    switch (s.design) {
    case LocomotiveDesign::Shunter:
    case LocomotiveDesign::Hood:
        l.low_lamp = {0.5f, kCouplerHeight + 0.05f, beam_face};
        break;
    case LocomotiveDesign::Boxcab:
        l.pantographs = {-half * 0.45f};
        l.low_lamp = {0.5f, kCouplerHeight + 0.05f, beam_face};
        l.high_lamp = {0.3f, s.height - 0.6f, half - 0.47f};
        break;
    case LocomotiveDesign::Cab:
    case LocomotiveDesign::Electric: {
        if (s.design == LocomotiveDesign::Cab) {
            l.exhaust = {0.0f, s.height + 0.18f, 0.0f};
            l.has_exhaust = true;
        }
        l.cab_rake = s.design == LocomotiveDesign::Cab ? kCabUnitRake : kElectricRake;
        const float rake = l.cab_rake;
        // Has to match the face height in AddCabEnd. Height 4, deck 1.25 and rake 0.62 give 2.92,
        // so the high lamp is held at deck + 1.0, or 2.25.
        const float face_top = l.deck + (s.height - 0.05f - l.deck) * rake;
        if (s.design == LocomotiveDesign::Electric) {
            l.pantographs = {half * 0.5f, -half * 0.5f};
        }
        // The windscreen starts just above the upright face; the lamps stay below it.
        l.low_lamp = {s.width * 0.5f - 0.55f, l.deck + 0.25f, half - 0.27f};
        l.high_lamp = {0.3f, std::min(face_top - 0.22f, l.deck + 1.0f), half - 0.27f};
        break;
    }
    case LocomotiveDesign::Streamliner:
        // On the flat tip of the nose.
        l.pantographs = {-half * 0.55f};
        l.low_lamp = {0.45f, l.deck + 0.13f, half - 0.22f};
        l.high_lamp = {0.2f, l.deck + 0.3f, half - 0.22f};
        break;
    default:
        break;
    }
    return l;
}

} // namespace rh
