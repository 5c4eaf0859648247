/*
 * Sends purchase reports to analytics and works out the screen diagonal; the social, login and
 * rewarded-ad calls have empty bodies and do nothing.
 */
#include "services/PluginsWrapper.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceFigures.h"
#include "platform/device/SystemInfo.h"
#include "services/Analytics.h"

namespace rh {

void PluginsWrapper::InitiateMainMenu() {}

void PluginsWrapper::ShareFB() {}

void PluginsWrapper::ShareGoogle() {}

void PluginsWrapper::LoginFB() {}

void PluginsWrapper::ClearLoginData() {}

void PluginsWrapper::ShowRewardedAdUnity() {}

void PluginsWrapper::ReportPurchaseVehicle(int veh_id, int with_xp) {
    Analytics::Send("vehicle", {{"vehid", veh_id}, {"xppurchase", with_xp}});
}

float PluginsWrapper::DeviceDiagonalSizeInInches(int width, int height, float dpi) {
    const float inches = DiagonalInches(width, height, dpi);
    Log::Info("Getting device inches: {}", inches);
    return inches;
}

// Goes through the overload with three arguments, so this call writes the same log line. The
// figures are read again on each call.
float PluginsWrapper::DeviceDiagonalSizeInInches() {
    const DeviceFigures& figures = SystemInfo::Figures();
    return DeviceDiagonalSizeInInches(figures.display_width, figures.display_height, figures.dpi);
}

} // namespace rh
