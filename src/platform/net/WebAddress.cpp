#include "platform/net/WebAddress.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace rh {

namespace {

// Far longer than any address the game uses; a longer one is junk or an attack on whatever reads it.
constexpr std::size_t kLongestAddress = 2048;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

bool HasPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    const CURLUcode code = curl_url_get(url, part, &value, 0);
    const bool present = code == CURLUE_OK && value != nullptr && value[0] != '\0';
    curl_free(value);
    return present;
}

} // namespace

bool IsWebAddress(std::string_view address) {
    if (address.empty() || address.size() > kLongestAddress) {
        return false;
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) {
        return false;
    }
    const std::string text(address);
    // No guessing of a missing scheme: "example.com" is not an address here.
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* scheme = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
        curl_free(scheme);
        return false;
    }
    const std::string_view scheme_text(scheme);
    const bool web_scheme = scheme_text == "http" || scheme_text == "https";
    curl_free(scheme);
    return web_scheme && HasPart(url.get(), CURLUPART_HOST) && !HasPart(url.get(), CURLUPART_USER) &&
           !HasPart(url.get(), CURLUPART_PASSWORD);
}

} // namespace rh
