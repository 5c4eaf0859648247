/*
 * Routes a failed check to the handler in `g_handler`, or to the error log while that is empty;
 * setting an empty handler restores logging.
 */
#include "platform/core/Assert.h"

#include "platform/core/Log.h"

namespace rh {

namespace {
AssertHandler g_handler;
}

void SetAssertHandler(AssertHandler handler) {
    g_handler = std::move(handler);
}

void ReportAssert(std::string_view condition, std::string_view message, const char* file, int line) {
    if (g_handler) {
        g_handler(condition, message, file, line);
        return;
    }
    Log::Error("assertion failed: {} ({}) at {}:{}", message, condition, file, line);
}

} // namespace rh
