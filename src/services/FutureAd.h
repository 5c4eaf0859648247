#pragma once

#include "platform/core/Component.h"
#include "platform/net/PngPicture.h"
#include "platform/net/WebFetch.h"

#include <memory>
#include <string>

namespace rh {

/// The decoded promotion picture.
using PromotionPicture = PngPicture;

/// The cross-promotion of the main menu: fetches the link text and then the picture from the promotion site (a
/// setting; empty means no request is made) when created, and completes on the main thread. Everything fetched is
/// checked before it is kept.
class FutureAd : public Component {
public:
    /// The store key that counts how often the promotion was offered; empty until a good link text arrived. It is
    /// already the game's own key for it (prefixed and checked), never a key of another stored value.
    std::string variabila;
    /// The address the promotion opens: http or https only.
    std::string link_app;
    /// Null until the picture arrived and decoded.
    std::shared_ptr<const PromotionPicture> textura;
    /// The longest each of the two fetches may take, in seconds (read when the component wakes).
    float fetch_timeout = 10.0f;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnLinkText(const std::string& site, WebResponse response);
    WebRequest Limited(std::string address, std::size_t max_bytes) const;

    WebFetch::Id fetch_ = 0; // the fetch under way, 0 when none
};

} // namespace rh
