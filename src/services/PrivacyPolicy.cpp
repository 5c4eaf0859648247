#include "services/PrivacyPolicy.h"

#include "platform/core/Invoke.h"
#include "platform/net/OpenUrl.h"
#include "store/Level.h"

namespace rh {

void PrivacyPolicy::OnClick() {
    // A refused or unopenable address is logged by OpenUrl; the player sees nothing happen.
    OpenUrl(Level::GetPrivacyPolicyUrl());
}

const InvokeTable* PrivacyPolicy::GetInvokeTable() const {
    static const InvokeTable table = InvokeTable::Of<PrivacyPolicy>({{"OnClick", &PrivacyPolicy::OnClick}});
    return &table;
}

} // namespace rh
