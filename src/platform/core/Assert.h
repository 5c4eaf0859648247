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

} // namespace rh

// Checks a precondition; on failure reports it and evaluates to false so the caller can return early:
//   if (!RH_ASSERT(parent != this, "an object cannot be its own parent")) { return; }
#define RH_ASSERT(cond, message) ((cond) ? true : (::rh::ReportAssert(#cond, message, __FILE__, __LINE__), false))
