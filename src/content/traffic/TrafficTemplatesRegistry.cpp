/*
 * Loads the traffic table once and registers the templates of all road users, first the groups
 * that take the table and then the tram and the deer. A faulty table is logged and nothing at all
 * is registered, not even the two that do without it.
 */
#include "content/traffic/TrafficTemplatesRegistry.h"

#include "content/traffic/BikeTemplates.h"
#include "content/traffic/DeerTemplate.h"
#include "content/traffic/MarkerTemplates.h"
#include "content/traffic/TrafficTable.h"
#include "content/traffic/TrafficTemplates.h"
#include "content/traffic/TramTemplate.h"
#include "content/traffic/WalkerTemplates.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"

namespace rh {

void RegisterTrafficTemplates() {
    const TrafficTableResult loaded = LoadTrafficTable();
    if (!loaded.ok()) {
        Log::Error("{}", loaded.error);
        return;
    }
    // Refers to the local result, so the table ends with this call.
    const TrafficTable& table = loaded.table;
    RegisterCarTemplates(table);
    RegisterBikeTemplates(table);
    RegisterWalkerTemplates(table);
    RegisterMarkerTemplates(table);
    Templates::Register(kTramTemplatePath, []() -> GameObject& { return BuildTram(); });
    Templates::Register(kDeerTemplatePath, []() -> GameObject& { return BuildDeer(); });
}

} // namespace rh
