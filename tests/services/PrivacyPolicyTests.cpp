/*
 * Checks that a click on the privacy button opens the default page while none is set, then the
 * configured page, and nothing for a file address. The launcher is replaced by one that records
 * the address and reports success, so no browser starts.
 */
#include "platform/core/Invoke.h"
#include "platform/net/OpenUrl.h"
#include "services/PrivacyPolicy.h"
#include "services/ServicesFixture.h"
#include "store/Level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh {
namespace {

TEST(PrivacyPolicy, AClickOpensTheConfiguredPageAndNothingElse) {
    test::ServicesFixture f;
    std::vector<std::string> opened;
    SetUrlLauncher([&](const std::vector<std::string>& argv) {
        // The address is the second argument; at() throws if it is missing.
        opened.push_back(argv.at(1));
        return true;
    });
    PrivacyPolicy& button = f.scene.Create("PrivacyPolicy").AddComponent<PrivacyPolicy>();
    // Bound by name, as a button in scene data is.
    const InvokeTable::Method* click = button.GetInvokeTable()->Find("OnClick");
    ASSERT_NE(click, nullptr);
    (*click)(button);
    Level::SetPrivacyPolicyUrl("https://example.org/policy");
    button.OnClick();
    Level::SetPrivacyPolicyUrl("file:///etc/passwd");
    button.OnClick();
    EXPECT_EQ(opened,
              (std::vector<std::string>{std::string(Level::kDefaultPrivacyPolicyUrl), "https://example.org/policy"}));
    // The launcher captures a local list, so it must not outlive this test.
    SetUrlLauncher(nullptr);
}

} // namespace
} // namespace rh
