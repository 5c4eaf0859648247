#include "platform/net/WebFetch.h"
#include "support/LocalHttpServer.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace rh {
namespace {

using test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using namespace std::chrono_literals;

// Frames step instantly, the workers run in real time: step with short sleeps until `done` or two seconds pass.
bool StepUntil(TestScene& scene, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline) {
        scene.Step(1);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(WebFetch, EnforcesItsLimitsOnWhatComesBack) {
    const std::string big(100 * 1024, 'x');
    LocalHttpServer server({
        {"/good", Reply::Text("key,https://example.org/app")},
        {"/long", Reply::Text(big)},
        {"/long-chunked", Reply::Chunked(big)},
        {"/silent", Reply::Silent()},
        {"/to-good", Reply::Redirect("/good")},
        {"/to-ftp", Reply::Redirect("ftp://127.0.0.1/file")},
        {"/loop", Reply::Redirect("/loop")},
    });
    struct Case {
        const char* name;
        std::string address;
        bool ok;
        const char* error_has; // part of the error line
    };
    const Case cases[] = {
        {"good text", server.Url("/good"), true, ""},
        {"declared length over the cap", server.Url("/long"), false, "larger than 4096 bytes"},
        {"undeclared length over the cap", server.Url("/long-chunked"), false, "larger than 4096 bytes"},
        {"missing page", server.Url("/nothing"), false, "HTTP status 404"},
        {"server that never answers", server.Url("/silent"), false, "timed out"},
        {"redirect followed", server.Url("/to-good"), true, ""},
        {"redirect to another protocol", server.Url("/to-ftp"), false, ""},
        {"endless redirects", server.Url("/loop"), false, ""},
        {"file address", "file:///etc/passwd", false, "not an http or https address"},
        {"address with a password", "http://user:secret@127.0.0.1/", false, "not an http or https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebResponse response =
            FetchNow({.address = c.address, .max_bytes = 4096, .total_timeout = 400ms, .max_redirects = 2});
        EXPECT_EQ(response.ok(), c.ok) << response.error;
        EXPECT_NE(response.error.find(c.error_has), std::string::npos) << response.error;
        if (c.ok) {
            EXPECT_EQ(response.body, "key,https://example.org/app");
        } else {
            EXPECT_TRUE(response.body.empty());
        }
    }
}

TEST(WebFetch, PreparesOnTheWorkerAndDeliversOnTheMainThreadInAFrame) {
    LocalHttpServer server({{"/good", Reply::Text("12345")}});
    TestScene scene;
    const std::thread::id main_thread = std::this_thread::get_id();
    std::optional<std::thread::id> prepared_on;
    std::optional<std::size_t> delivered;
    bool delivered_on_main = false;
    WebFetch::Get().Start<std::size_t>(
        {.address = server.Url("/good")},
        [&](WebResponse response) {
            prepared_on = std::this_thread::get_id();
            return response.body.size();
        },
        [&](std::size_t size) {
            delivered = size;
            delivered_on_main = std::this_thread::get_id() == main_thread;
        });
    EXPECT_FALSE(delivered); // never before a frame runs
    ASSERT_TRUE(StepUntil(scene, [&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, 5u);
    EXPECT_TRUE(delivered_on_main);
    EXPECT_NE(*prepared_on, main_thread);
    EXPECT_EQ(WebFetch::Get().Pending(), 0u);
}

TEST(WebFetch, ACancelledFetchIsNeverDeliveredAndAnEngineEndsWithFetchesRunning) {
    LocalHttpServer server({{"/good", Reply::Text("ok")}, {"/silent", Reply::Silent()}});
    {
        TestScene scene;
        bool delivered = false;
        const WebFetch::Id id =
            WebFetch::Get().Start({.address = server.Url("/good")}, [&](WebResponse) { delivered = true; });
        WebFetch::Get().Cancel(id);
        ASSERT_TRUE(StepUntil(scene, [&] { return WebFetch::Get().Pending() == 0; }));
        EXPECT_FALSE(delivered);
        // Left running: the engine's end must cancel it and wait for its worker.
        WebFetch::Get().Start({.address = server.Url("/silent")}, [](WebResponse) { FAIL(); });
    }
}

} // namespace
} // namespace rh
