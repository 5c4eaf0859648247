/*
 * Keeps one process-wide sink in a function-local static. Send checks the opt-out, then goes
 * through Current, which fills an empty slot with a LocalAnalytics; an event given straight to
 * Current's sink skips that check.
 */
#include "services/Analytics.h"

#include "store/Level.h"

namespace rh {

namespace {

std::unique_ptr<Analytics>& Installed() {
    static std::unique_ptr<Analytics> sink;
    return sink;
}

} // namespace

void Analytics::Send(std::string_view name, const Values& values) {
    if (Level::GetAnalyticsOptOut() == 1) {
        return;
    }
    Current().CustomEvent(name, values);
}

Analytics& Analytics::Current() {
    std::unique_ptr<Analytics>& sink = Installed();
    if (!sink) {
        sink = std::make_unique<LocalAnalytics>();
    }
    return *sink;
}

// Destroys the previous sink, so a reference obtained from Current must not be kept across this
// call or Reset.
void Analytics::Use(std::unique_ptr<Analytics> sink) {
    Installed() = std::move(sink);
}

void Analytics::Reset() {
    Installed().reset();
}

void LocalAnalytics::CustomEvent(std::string_view name, const Values& values) {
    events.push_back({std::string(name), values});
}

} // namespace rh
