#pragma once

#include <string>
#include <string_view>

namespace rh {

/// The session controller: one per gameplay scene, it owns the in-game interface and the job under way.
/// Its city-name lookup is static, so the job list, the dashboard and the statistics can use it without a session.
class MainGameplay {
public:
    /// Display name of a city given its id as decimal text, as the callers hold it: "0" to "7" give the name;
    /// any other text ("8", "", "07", " 1") gives the empty text.
    static std::string GetShortMapName(std::string_view m);
};

} // namespace rh
