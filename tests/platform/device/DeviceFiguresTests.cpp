/*
 * Checks the functions that derive device figures from raw values, then how SystemInfo serves
 * them. The derivations are plain functions tested with tables and single values. The last test
 * reads the figures of the machine it runs on and then replaces them with a made-up phone.
 */
#include "platform/device/DeviceFigures.h"
#include "platform/device/SystemInfo.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace rh {
namespace {

TEST(DeviceFigures, ShaderLevelFollowsTheContextVersion) {
    struct Row {
        int major, minor;
        bool gles;
        int level;
    };
    // Desktop levels depend on the major version alone, while ES 3 splits at 3.1: 3.0 gives 35 and
    // later ones 45.
    const Row rows[] = {
        {4, 6, false, 50}, {4, 0, false, 50}, {3, 3, false, 40}, {3, 0, false, 40}, {2, 1, false, 30},
        {3, 2, true, 45},  {3, 1, true, 45},  {3, 0, true, 35},  {2, 0, true, 25},  {1, 1, false, 20},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ShaderLevelForGl(row.major, row.minor, row.gles), row.level)
            << (row.gles ? "ES " : "GL ") << row.major << "." << row.minor;
    }
}

TEST(DeviceFigures, LocaleNamesItsLanguage) {
    // The language code ends at the first '_', '-', '.' or '@' and its case does not matter. "C"
    // counts as English, and a code without a known language gives "Unknown".
    const std::pair<const char*, const char*> rows[] = {
        {"pt_BR.UTF-8", "Portuguese"}, {"pt-BR", "Portuguese"}, {"zh_CN", "Chinese"},   {"de", "German"},
        {"IT_it", "Italian"},          {"C", "English"},        {"C.UTF-8", "English"}, {"en_GB@euro", "English"},
        {"xx_YY", "Unknown"},          {"", "Unknown"},
    };
    for (const auto& [locale, language] : rows) {
        EXPECT_EQ(LanguageOfLocale(locale), language) << "'" << locale << "'";
    }
}

TEST(DeviceFigures, GraphicsMemoryEstimateIsHalfTheSystemsUpToTwoGigabytes) {
    EXPECT_EQ(EstimatedGraphicsMemoryMb(1024), 512);
    // Half would be 8000, so the upper limit applies. A size of 0 still gives 256, not 0.
    EXPECT_EQ(EstimatedGraphicsMemoryMb(16000), 2048);
    EXPECT_EQ(EstimatedGraphicsMemoryMb(0), 256);
}

TEST(DeviceFigures, DiagonalOfAPhoneScreen) {
    // The diagonal is about 2202.9 px, and 480 px per inch makes that 4.589 inches. A density of 0
    // gives 0 instead of a division by zero.
    EXPECT_NEAR(DiagonalInches(1080, 1920, 480.0f), 4.589f, 0.001f);
    EXPECT_EQ(DiagonalInches(1080, 1920, 0.0f), 0.0f);
}

TEST(DeviceFigures, AFreshEngineKnowsTheRealMachineAndTestsCanReplaceIt) {
    TestScene scene;
    // Real figures differ between machines, so they are only checked for being plausible.
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 40) << "no window: the documented default";
    EXPECT_FALSE(SystemInfo::systemLanguage().empty());

    DeviceFigures phone;
    phone.system_memory_mb = 3000;
    phone.system_language = "Portuguese";
    SystemInfo::SetFigures(phone);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 3000);
    EXPECT_EQ(SystemInfo::systemLanguage(), "Portuguese");
}

} // namespace
} // namespace rh
