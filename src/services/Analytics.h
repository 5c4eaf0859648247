#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

/// The analytics sink: custom events with integer values under text keys, in the order given.
class Analytics {
public:
    using Values = std::vector<std::pair<std::string, int>>;

    virtual ~Analytics() = default;
    virtual void CustomEvent(std::string_view name, const Values& values) = 0;

    /// Sends the event to the installed sink unless the player opted out ("analyticsoptout").
    static void Send(std::string_view name, const Values& values);

    /// The installed sink; without one a `LocalAnalytics` is created on first use.
    static Analytics& Current();
    static void Use(std::unique_ptr<Analytics> sink);
    static void Reset();
};

/// Keeps the events in memory (there is no analytics network on our machines).
class LocalAnalytics final : public Analytics {
public:
    struct Event {
        std::string name;
        Values values;
    };
    std::vector<Event> events;

    void CustomEvent(std::string_view name, const Values& values) override;
};

} // namespace rh
