/*
 * Tests the component that fetches a promotion from a web site: first a text with a key and a
 * link, then a picture. A local HTTP server plays the site with one prepared reply per path, and
 * the scene is stepped while WebFetch works. The text is checked before the picture is asked for,
 * so a bad text leaves everything empty, while a bad picture still leaves the key and the link.
 * Keys are stored with a "promo_" prefix, which keeps them apart from the rest of the save.
 */
#include "platform/net/WebFetch.h"
#include "services/FutureAd.h"
#include "services/ServicesFixture.h"
#include "store/Level.h"
#include "support/LocalHttpServer.h"
#include "support/TinyPng.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace rh {
namespace {

using test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// Pairs the server's two replies with what the component must hold once both fetches are over.
struct Case {
    const char* name;
    Reply text;
    Reply picture;
    const char* variabila; // expected key; empty: nothing set
    const char* link_app;
    bool textura;
    // False where the text is refused, since the picture must then not be requested at all.
    bool picture_asked;
};

// A one-pixel PNG whose header claims a huge picture, so the size check is met without sending the
// data. Width and height are big-endian 32-bit numbers at offsets 16 and 20, after the signature
// and the chunk's length and type; 00 00 10 00 is 0x1000, or 4096. The explicit length of 8 is
// needed because the bytes contain zeros.
std::string BigPngHeader() {
    std::string png = test::TinyPng(1, 1, {0, 0, 0, 255});
    png.replace(16, 8, std::string("\x00\x00\x10\x00\x00\x00\x10\x00", 8)); // 4096 x 4096
    return png;
}

// Rows that spoil the text expect an empty key and link, no texture and no picture request. Rows
// that spoil the picture keep the key and link but have no texture. In the first row offer7
// becomes promo_offer7, and the line break at the end is not part of the link.
TEST(FutureAd, KeepsOnlyWhatPassesItsChecks) {
    const std::string png = test::TinyPng(4, 3, {200, 100, 50, 255});
    const Case cases[] = {
        {"good text and picture", Reply::Text("offer7,https://example.org/app\n"), Reply::Text(png), "promo_offer7",
         "https://example.org/app", true, true},
        {"further fields ignored", Reply::Text("offer7,http://example.org/x,more,fields"), Reply::Text(png),
         "promo_offer7", "http://example.org/x", true, true},
        {"no comma", Reply::Text("offer7 https://example.org/app"), Reply::Text(png), "", "", false, false},
        {"empty text", Reply::Text(""), Reply::Text(png), "", "", false, false},
        {"text fetch fails", Reply::Status(500), Reply::Text(png), "", "", false, false},
        {"oversized text", Reply::Text("offer7,https://example.org/app," + std::string(8000, 'x')), Reply::Text(png),
         "", "", false, false},
        {"server never answers", Reply::Silent(), Reply::Text(png), "", "", false, false},
        {"link not http", Reply::Text("offer7,javascript:alert(1)"), Reply::Text(png), "", "", false, false},
        {"key that is no plain name", Reply::Text("../coins,https://example.org/app"), Reply::Text(png), "", "", false,
         false},
        {"picture fails", Reply::Text("offer7,https://example.org/app"), Reply::Status(404), "promo_offer7",
         "https://example.org/app", false, true},
        {"picture not a PNG", Reply::Text("offer7,https://example.org/app"), Reply::Text("<html>hello</html>"),
         "promo_offer7", "https://example.org/app", false, true},
        {"oversized picture bytes", Reply::Text("offer7,https://example.org/app"),
         Reply::Chunked(std::string(3 * 1024 * 1024, 'p')), "promo_offer7", "https://example.org/app", false, true},
        {"oversized picture size", Reply::Text("offer7,https://example.org/app"), Reply::Text(BigPngHeader()),
         "promo_offer7", "https://example.org/app", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server({{"/site/adandroid.txt", c.text}, {"/site/adandroid.png", c.picture}});
        test::ServicesFixture f;
        Level::SetPromotionSite(server.Url("/site/"));
        GameObject& object = f.scene.Create("FutureAd");
        // Kept inactive while the component is added, so that the short timeout is in place before
        // the component starts fetching.
        object.SetActive(false);
        FutureAd& ad = object.AddComponent<FutureAd>();
        // Short enough that the row whose server stays silent gives up well within the three
        // seconds allowed below.
        ad.fetch_timeout = 0.4f;
        object.SetActive(true);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Steps once before looking at Pending, because a count of 0 before the first frame would
        // end the wait at once. The sleep gives the server real time to answer, which stepped
        // frames alone do not.
        do {
            f.scene.Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (WebFetch::Get().Pending() > 0 && std::chrono::steady_clock::now() < deadline);
        // Tells a finished fetch from a wait that ran into the deadline.
        ASSERT_EQ(WebFetch::Get().Pending(), 0u);

        EXPECT_EQ(ad.variabila, c.variabila);
        EXPECT_EQ(ad.link_app, c.link_app);
        EXPECT_EQ(ad.textura != nullptr, c.textura);
        if (ad.textura) {
            EXPECT_EQ(ad.textura->width, 4);
            EXPECT_EQ(ad.textura->height, 3);
            // Four bytes per pixel, so 4 x 3 pixels make 48 bytes.
            EXPECT_EQ(ad.textura->rgba.size(), 4u * 3u * 4u);
        }
        // The exact count also rules out a second try after a failure.
        EXPECT_EQ(server.Requests("/site/adandroid.txt"), 1);
        EXPECT_EQ(server.Requests("/site/adandroid.png"), c.picture_asked ? 1 : 0);
    }
}

// The site serves the very name the coins are stored under. The prefix turns it into promo_coins,
// so its counter goes from 0 to 1 while the total stays at 1234.
TEST(FutureAd, AFetchedCounterNamedLikeTheCoinsNeverTouchesThem) {
    const std::string png = test::TinyPng(1, 1, {1, 2, 3, 255});
    LocalHttpServer server(
        {{"/adandroid.txt", Reply::Text("coins,https://example.org/")}, {"/adandroid.png", Reply::Text(png)}});
    test::ServicesFixture f;
    Level::SetTotalCoins(1234);
    Level::SetPromotionSite(server.Base());
    FutureAd& ad = f.scene.Create("FutureAd").AddComponent<FutureAd>();
    // Ends after 1000 frames, at least two seconds of sleep, so a picture that never arrives fails
    // at the assertion below and does not hang the test.
    for (int frame = 0; frame < 1000 && !ad.textura; ++frame) {
        f.scene.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(ad.textura);
    EXPECT_EQ(ad.variabila, "promo_coins");
    // The menu counts offers under the key it was given.
    Level::SetPromotionCounter(ad.variabila, Level::GetPromotionCounter(ad.variabila) + 1);
    EXPECT_EQ(Level::GetPromotionCounter(ad.variabila), 1);
    EXPECT_EQ(Level::GetTotalCoins(), 1234);
    // And a key that did not come from the promotion is never written through it.
    Level::SetPromotionCounter("coins", 0);
    EXPECT_EQ(Level::GetTotalCoins(), 1234);
}

// The store starts empty and no site is set here, so three frames must pass without a request.
TEST(FutureAd, WithoutASiteNothingIsFetched) {
    test::ServicesFixture f;
    FutureAd& ad = f.scene.Create("FutureAd").AddComponent<FutureAd>();
    f.scene.Step(3);
    EXPECT_EQ(WebFetch::Get().Pending(), 0u);
    EXPECT_TRUE(ad.variabila.empty());
    EXPECT_FALSE(ad.textura);
}

} // namespace
} // namespace rh
