#pragma once

#include <functional>
#include <string_view>

namespace rh {

/// Called when an engine precondition fails (a programmer error). The default handler logs the message with
/// its place; tests install their own to check that a misuse is caught. Either way the caller then returns safely.
using AssertHandler =
    std::function<void(std::string_view condition, std::string_view message, const char* file, int line)>;

void SetAssertHandler(AssertHandler handler);
void ReportAssert(std::string_view condition, std::string_view message, const char* file, int line);

/// Reports a failed precondition; the result must be used, since the caller has to return early on false.
[[nodiscard]] inline bool CheckAssert(bool holds, std::string_view condition, std::string_view message,
                                      const char* file, int line) {
    if (!holds) {
        ReportAssert(condition, message, file, line);
    }
    return holds;
}

} // namespace rh

// Checks a precondition; on failure reports it and evaluates to false so the caller can return early:
//   if (!RH_ASSERT(parent != this, "an object cannot be its own parent")) { return; }
#define RH_ASSERT(cond, message) ::rh::CheckAssert(static_cast<bool>(cond), #cond, message, __FILE__, __LINE__)
