#include "services/PluginsWrapper.h"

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

} // namespace rh
