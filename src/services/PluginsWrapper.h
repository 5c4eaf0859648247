#pragma once

#include "platform/core/Component.h"

namespace rh {

/// The social and analytics doorway. The social operations are placeholders that keep their buttons complete;
/// the purchase report goes to the analytics sink. Everything but `InitiateMainMenu` is static.
class PluginsWrapper : public Component {
public:
    void InitiateMainMenu();

    static void ShareFB();
    static void ShareGoogle();
    static void LoginFB();
    static void ClearLoginData();
    static void ShowRewardedAdUnity();
    /// Sends the event "vehicle" with "vehid" and then "xppurchase".
    static void ReportPurchaseVehicle(int veh_id, int with_xp);
    /// The screen's diagonal in inches from its size and dpi (logged as "Getting device inches: ").
    static float DeviceDiagonalSizeInInches(int width, int height, float dpi);
    /// The same for this device's display.
    static float DeviceDiagonalSizeInInches();
};

} // namespace rh
