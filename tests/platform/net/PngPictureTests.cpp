#include "platform/net/PngPicture.h"
#include "support/TinyPng.h"

#include <gtest/gtest.h>

#include <string>

namespace rh {
namespace {

TEST(PngPicture, DecodesSmallPicturesAndRefusesOthersBeforeDecoding) {
    const std::string good = test::TinyPng(3, 2, {10, 20, 30, 255});
    // A header that claims a huge picture over a tiny body: refused on the header alone.
    std::string huge = test::TinyPng(1, 1, {0, 0, 0, 255});
    huge.replace(16, 4, std::string("\x00\x01\x86\xa0", 4)); // width 100000
    struct Case {
        const char* name;
        std::string bytes;
        const char* error_has; // empty: decodes
    };
    const Case cases[] = {
        {"small picture", good, ""},
        {"declared size over the cap", huge, "larger than 64x64"},
        {"not a PNG", "GIF89a............................", "not a PNG file"},
        {"cut short", good.substr(0, good.size() - 30), "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PngDecodeResult result = DecodePng(c.bytes, 64, 64);
        if (std::string(c.error_has).empty()) {
            ASSERT_TRUE(result.picture) << result.error;
            EXPECT_EQ(result.picture->width, 3);
            EXPECT_EQ(result.picture->height, 2);
            ASSERT_EQ(result.picture->rgba.size(), 3u * 2u * 4u);
            EXPECT_EQ(result.picture->rgba[4], 10);
            EXPECT_EQ(result.picture->rgba[23], 255);
        } else {
            EXPECT_FALSE(result.picture);
            EXPECT_NE(result.error.find(c.error_has), std::string::npos) << result.error;
        }
    }
}

} // namespace
} // namespace rh
