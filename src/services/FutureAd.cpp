/*
 * Loads a promotion in two chained fetches: Awake asks the configured site for a short text,
 * OnLinkText checks that text and only then asks for the picture. The shared fetch_ holds the id
 * of whichever request is under way, so OnDestroy can cancel either one. A failure at any step
 * logs a warning and ends the chain, leaving the fields of the later steps as they were.
 */
#include "services/FutureAd.h"

#include "platform/core/Log.h"
#include "platform/net/PngPicture.h"
#include "platform/net/WebAddress.h"
#include "platform/net/WebFetch.h"
#include "store/Level.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

namespace rh {

namespace {

// The link text is a key and an address; anything near this size is not one.
constexpr std::size_t kLinkTextBytes = 4 * 1024;
// The picture fills part of a menu page: a few hundred pixels each way, a few hundred kilobytes at most.
constexpr std::size_t kPictureBytes = 2 * 1024 * 1024;
constexpr int kPictureMaxSide = 2048;

// Returns a view into the argument, so the text must outlive the result. For " a b " first is 1
// and the last non-blank is 3, which gives 3 - 1 + 1 = 3 characters, "a b".
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Gives one more field than there are commas and keeps empty ones: "key, link," becomes "key",
// "link" and "". The fields are views into the text.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// Drops trailing slashes from the site because the file names passed in begin with one.
std::string SiteAddress(std::string site, std::string_view file) {
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    return site + std::string(file);
}

// What a picture fetch leaves for the main thread: a picture, or why there is none.
struct PictureResult {
    std::shared_ptr<const PromotionPicture> picture;
    std::string error;
};

// Works on the response alone and touches no component, and hands a failure on as text for the
// callback to log.
PictureResult DecodePicture(WebResponse response) {
    if (!response.ok()) {
        return {nullptr, response.error};
    }
    PngDecodeResult decoded = DecodePng(response.body, kPictureMaxSide, kPictureMaxSide);
    if (!decoded.picture) {
        return {nullptr, decoded.error};
    }
    return {std::make_shared<PromotionPicture>(std::move(*decoded.picture)), {}};
}

} // namespace

void FutureAd::Awake() {
    const std::string site = Level::GetPromotionSite();
    if (site.empty()) {
        return;
    }
    if (!IsWebAddress(site)) {
        Log::Warning("Promotion: the site {:?} is not an http or https address; no promotion", site);
        return;
    }
    // The component may be gone when the response comes, so the callback holds a Ref and checks it
    // instead of capturing this.
    Ref<FutureAd> self(*this);
    WebFetch& fetch = WebFetch::Get();
    const std::string link_address = SiteAddress(site, "/adandroid.txt");
    fetch_ = fetch.Start(Limited(link_address, kLinkTextBytes), [self, site](WebResponse response) {
        FutureAd* ad = self.Get();
        if (ad == nullptr) {
            return;
        }
        // Cleared before OnLinkText, which stores the id of the picture fetch here; clearing
        // afterwards would lose that id and OnDestroy could not cancel the picture.
        ad->fetch_ = 0;
        ad->OnLinkText(site, std::move(response));
    });
}

// The connection gets at most 5 seconds of the total: a setting of 10 gives 10000 ms in all and
// 5000 to connect, a setting of 2 gives 2000 for both.
WebRequest FutureAd::Limited(std::string address, std::size_t max_bytes) const {
    // A setting from scene data: anything not a sensible number of seconds (NaN included) is pulled into range.
    const float seconds = fetch_timeout >= 0.05f ? std::min(fetch_timeout, 60.0f) : 0.05f;
    const auto timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
    return {.address = std::move(address),
            .max_bytes = max_bytes,
            .connect_timeout = std::min(timeout, std::chrono::milliseconds(5000)),
            .total_timeout = timeout};
}

void FutureAd::OnLinkText(const std::string& site, WebResponse response) {
    if (!response.ok()) {
        Log::Warning("Promotion: the link text did not arrive: {}", response.error);
        return;
    }
    // Blank text would otherwise split into one empty field and be reported as lacking a comma.
    if (Trimmed(response.body).empty()) {
        Log::Warning("Promotion: the link text is empty");
        return;
    }
    const std::vector<std::string_view> fields = SplitAtCommas(response.body);
    if (fields.size() < 2) {
        Log::Warning("Promotion: the link text has no comma; no promotion");
        return;
    }
    std::string counter_key = Level::PromotionCounterKey(fields[0]);
    if (counter_key.empty()) {
        Log::Warning("Promotion: the counter name is not 1 to 40 letters, digits or _.-; no promotion");
        return;
    }
    if (!IsWebAddress(fields[1])) {
        Log::Warning("Promotion: the link is not an http or https address; no promotion");
        return;
    }
    // Set together after both fields have passed, so a rejected text changes neither. They are
    // copied out because the fields point into the response, and they stay set if the picture
    // fails.
    variabila = std::move(counter_key);
    link_app = std::string(fields[1]);

    Ref<FutureAd> self(*this);
    fetch_ = WebFetch::Get().Start<PictureResult>(Limited(SiteAddress(site, "/adandroid.png"), kPictureBytes),
                                                  DecodePicture, [self](PictureResult result) {
                                                      FutureAd* ad = self.Get();
                                                      if (ad == nullptr) {
                                                          return;
                                                      }
                                                      ad->fetch_ = 0;
                                                      if (!result.picture) {
                                                          Log::Warning("Promotion: no picture: {}", result.error);
                                                          return;
                                                      }
                                                      ad->textura = std::move(result.picture);
                                                  });
}

void FutureAd::OnDestroy() {
    if (fetch_ != 0) {
        WebFetch::Get().Cancel(fetch_);
        fetch_ = 0;
    }
}

} // namespace rh
