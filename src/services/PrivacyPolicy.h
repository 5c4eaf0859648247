#pragma once

#include "platform/core/Component.h"

namespace rh {

/// The privacy-policy button of the main menu: a click opens the policy page (the "privacypolicyurl" setting) in
/// the system browser.
class PrivacyPolicy : public Component {
public:
    void OnClick();

    const InvokeTable* GetInvokeTable() const override;
};

} // namespace rh
