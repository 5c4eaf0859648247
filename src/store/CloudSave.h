#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "store/CloudSaveMessage.h"

#include <ctime>
#include <string>

namespace rh {

/// The main menu's cloud-save hooks. No transport exists, so saving builds the record and its timestamp and
/// goes no further, and loading does nothing: the main menu's reset therefore also clears the coins.
class CloudSave : public Component {
public:
    /// The session controller of the scene; kept for the scene's wiring, never used.
    Ref<Component> main_gameplay;

    void SaveToCloud();
    void LoadFromCloud() {}

    /// The record of the current "coins".
    static CloudSaveMessage BuildRecord();
    /// Hour, minute, second, day, month and year of a local time, each in plain decimal, run together without
    /// padding: 9:05:07 on 3 February 2024 gives "957322024".
    static std::string TimestampText(const std::tm& local);
};

} // namespace rh
