#include "platform/net/OpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh {
namespace {

TEST(OpenUrl, StartsTheBrowserOnlyForWebAddressesWithTheAddressAsOneArgument) {
    std::vector<std::vector<std::string>> started;
    SetUrlLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://railhaul.example/privacy", true},
        {"http://127.0.0.1:8080/a?b=c&d=e", true},
        // Shell syntax is nothing special when no shell is involved.
        {"https://example.org/$(reboot);`id`", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"example.org/page", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nsecond", false},
        {"https://user:secret@example.org/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        started.clear();
        EXPECT_EQ(OpenUrl(c.address), c.opened);
        if (c.opened) {
            EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", c.address}}));
        } else {
            EXPECT_TRUE(started.empty());
        }
    }
    SetUrlLauncher(nullptr);
}

TEST(OpenUrl, SpawnsAProgramWithoutAShellAndSaysWhenItCannot) {
    EXPECT_TRUE(SpawnProgram({"true", "a b; false"}));
    EXPECT_FALSE(SpawnProgram({"/nonexistent/railhaul-browser", "https://example.org/"}));
    EXPECT_FALSE(SpawnProgram({}));
}

} // namespace
} // namespace rh
