#pragma once

#include <string_view>

namespace rh {

/// True for an absolute http or https address with a host and no user name or password in it, short enough and
/// free of spaces and control characters: the only addresses the game fetches or hands to the browser.
bool IsWebAddress(std::string_view address);

} // namespace rh
