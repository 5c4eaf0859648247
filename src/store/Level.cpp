/*
 * Reads and writes the save game as typed values in the preferences store. A table of constants
 * gives the stored values their keys, defaults and ranges, and the `Get` and `Set` overloads are
 * chosen by the type of the table entry, so most public methods just name one. Numbers handed to
 * callers pass through `InRange`, which repairs a bad one for the caller and leaves the store
 * alone, while setters write numbers without a range check. Names that come from callers must pass
 * a character test before they become part of a key.
 */
#include "store/Level.h"

#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "store/DateTimeText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

namespace rh {

namespace {

// What a stored value may be: a value outside `min`..`max` (for a float also NaN or an infinity) is logged once
// and read as the nearest bound (`Clamp`), as the default (`UseDefault`) or as it is (`Keep`, for a value whose
// reader has its own answer to one outside the table). The stored value is left as it is.
enum class OutOfRange { Clamp, UseDefault, Keep };
// `default_value` answers for a missing key, and also for a stored number that `UseDefault`
// rejects. Entries are filled by position, so the order of the fields matters: default, lowest,
// highest, rule.
template <typename T>
struct Range {
    T default_value;
    T min;
    T max;
    OutOfRange fix;
};

// The bounds are those of `int` itself, so no stored number falls outside and the rule is not
// reached.
constexpr Range<int> AnyInt(int default_value) {
    return {default_value, INT_MIN, INT_MAX, OutOfRange::Clamp};
}
// Balances, counts and sizes.
constexpr Range<int> NonNegative() {
    // A stored -50 reads as 0; nothing can exceed the upper bound.
    return {0, 0, INT_MAX, OutOfRange::Clamp};
}
// Stored as 0 or 1.
constexpr Range<int> Flag() {
    // A stored 5 reads as 1 and a stored -1 as 0.
    return {0, 0, 1, OutOfRange::Clamp};
}
// An index into a fixed table: a value outside it names nothing, so the default is used instead.
constexpr Range<int> Index(int default_value, int first, int last) {
    // Both ends are included. With 0 to 7, a stored 9 gives the default rather than 7, which would
    // name an unrelated entry.
    return {default_value, first, last, OutOfRange::UseDefault};
}
// Each finite float passes; a NaN or an infinity gives the default, where clamping would turn an
// infinity into the enormous `FLT_MAX`.
constexpr Range<float> AnyFloat(float default_value) {
    return {default_value, -FLT_MAX, FLT_MAX, OutOfRange::UseDefault};
}
// Metres or degrees: anything beyond is a broken save rather than a place on the map.
constexpr float kFarthest = 1e6f;

// Both bounds are inclusive and match what `TrainStation` draws: destinations below
// `kJobsPerStation` (8) and cargos below the initial `total_cargos` (14). If those grow, these
// must grow too, or a stored index above them reads back as 0.
constexpr int kLastCity = 7;
constexpr int kLastCargo = 13;

// Every stored value's key, default and range, and nowhere else: the save game's format is this list.
struct IntKey {
    std::string_view key;
    Range<int> range;
};
struct FloatKey {
    std::string_view key;
    Range<float> range;
};
// Texts have no range; whoever reads one must judge its content.
struct StringKey {
    std::string_view key;
};
// A garage locomotive index: 0 up to `Level::total_trains` - 1, the bound read along with the value.
struct ShowroomKey {
    std::string_view key;
    int default_value;
};
// A family of per-vehicle values: the key is the prefix followed by the vehicle id.
struct IntFamily {
    // One range serves all members of the family, whatever the id.
    std::string_view prefix;
    Range<int> range;
};
// Three float families read and written together as one vector; each component defaults to 0.
struct Vector3Family {
    // The position of vehicle 3 lies under "vehicle_pos_x3", "vehicle_pos_y3" and
    // "vehicle_pos_z3".
    std::string_view x_prefix;
    std::string_view y_prefix;
    std::string_view z_prefix;
};
// Shared by positions and rotations. A broken component becomes 0 instead of being clamped, which
// would put the train a million metres away.
constexpr Range<float> kPoseRange{0.0f, -kFarthest, kFarthest, OutOfRange::UseDefault};

constexpr IntKey kCoins{"coins", NonNegative()};
// A job's XP may be negative and lowers the total, so neither has a floor.
constexpr IntKey kXpPoints{"xppoints", AnyInt(0)};
constexpr IntKey kFirstTime{"firsttime", Flag()};
constexpr IntKey kSavedOnce{"savedonce", Flag()};
constexpr IntKey kVideoRewardDone{"videorewarddone", Flag()};
constexpr StringKey kVideoRewardTime{"videorewardtime"};

constexpr Vector3Family kVehiclePos{"vehicle_pos_x", "vehicle_pos_y", "vehicle_pos_z"};
constexpr Vector3Family kVehicleRot{"vehicle_rot_x", "vehicle_rot_y", "vehicle_rot_z"};
constexpr IntFamily kOwnedVehicle{"ownedvehicle", Flag()};

constexpr ShowroomKey kVehicle{"vehicle", 0};
// With nothing stored the two garage indexes differ: "vehicle" reads 0 and "trainid" reads 1.
constexpr ShowroomKey kTrainId{"trainid", 1};
constexpr IntFamily kVehiclePurchased{"vehiclepurchased", Flag()};

constexpr FloatKey kVolume{"volume", {1.0f, 0.0f, 1.0f, OutOfRange::Clamp}};
constexpr FloatKey kMusicVolume{"musicvolume", {1.0f, 0.0f, 1.0f, OutOfRange::Clamp}};
// The lower bound equals the default, so text can only be enlarged: 0.8 reads as 1.0 and 2.0 as
// 1.6.
constexpr FloatKey kTextSize{"textsize", {1.0f, 1.0f, 1.6f, OutOfRange::Clamp}};
// `PlayerUnits::MilesShown` takes 1 as miles. A stored 2 falls back to 0, kilometres, where
// clamping would have switched to miles.
constexpr IntKey kSpeedMetrics{"speedmetrics", Index(0, 0, 1)};
constexpr IntKey kMetricsManual{"metricsmanual", Flag()};
// -1 is a valid value here and is returned as it is; -2 or 4 reads as 0.
constexpr IntKey kDeviceRange{"devicerange", Index(0, -1, 3)};
constexpr IntKey kDeviceRangeManual{"devicerangemanual", Flag()};
// The session keeps the current screen size for an unknown level.
constexpr IntKey kResolution{"resolution", {0, 0, 2, OutOfRange::Keep}};
constexpr IntKey kResolutionManual{"resolutionmanual", Flag()};
constexpr IntKey kDeviceResolutionX{"deviceresolutionx", NonNegative()};
constexpr IntKey kDeviceResolutionY{"deviceresolutiony", NonNegative()};
constexpr StringKey kLang{"lang"};

constexpr IntKey kJobsDone{"jobsdone", NonNegative()};
constexpr IntKey kTotalDistance{"totaldistance", NonNegative()};
constexpr IntKey kPlayTime{"playtime", NonNegative()};

constexpr IntKey kJobCargo{"job_cargo", Index(0, 0, kLastCargo)};
constexpr IntKey kJobDestCity{"job_dest_city", Index(0, 0, kLastCity)};
constexpr IntKey kJobReward{"job_reward", NonNegative()};
// 0 is "none stored", which a save then fills in.
constexpr FloatKey kJobDistance{"job_distance", {0.0f, 0.0f, kFarthest, OutOfRange::UseDefault}};
constexpr IntKey kCurrentStationId{"currentstationid", Index(0, 0, kLastCity)};
// The capital X is part of the key; respelling it would cut existing saves off from their value.
constexpr IntKey kCurrentXp{"currentXp", AnyInt(0)};
constexpr IntKey kHasPassagers{"haspassagers", Flag()};

constexpr IntKey kFbLike{"fblike", Flag()};
constexpr IntKey kInstagram{"instagram", Flag()};
constexpr IntKey kYoutube{"youtube", Flag()};
constexpr IntKey kFbShared{"fbshared", Flag()};
constexpr IntKey kFbLogin{"fblogin", Flag()};

// Nothing reads these, so nothing is known of their ranges.
constexpr IntKey kMoney{"money", AnyInt(5000)};
constexpr IntKey kLevel{"level", AnyInt(1)};
constexpr FloatKey kGameTime{"gametime", AnyFloat(7.0f)};
constexpr IntKey kGraphics{"graphics", AnyInt(0)};
constexpr FloatKey kSensitivity{"sensitivity", AnyFloat(0.5f)};
constexpr IntKey kGameRated{"gamerated", AnyInt(0)};
constexpr IntKey kGoogleLogin{"googlelogin", AnyInt(0)};
constexpr IntKey kFbScoreShared{"fbscoreshared", AnyInt(0)};
constexpr IntKey kGooglePlusOne{"googleplusone", AnyInt(0)};
constexpr IntKey kPlayTimes{"playtimes", AnyInt(0)};
constexpr IntKey kDrivingPopup{"drivingpopup", AnyInt(0)};
constexpr IntKey kShareFbUnlockVehicle{"sharefbunlockvehicle", AnyInt(0)};
constexpr IntKey kJobDestCompany{"job_dest_company", AnyInt(0)};
constexpr Vector3Family kVagonsPos{"vagons_pos_x", "vagons_pos_y", "vagons_pos_z"};
constexpr Vector3Family kVagonsRot{"vagons_rot_x", "vagons_rot_y", "vagons_rot_z"};

constexpr StringKey kPromotionSite{"promosite"};
constexpr StringKey kPrivacyPolicyUrl{"privacypolicyurl"};
constexpr IntKey kAnalyticsOptOut{"analyticsoptout", Flag()};
// Ids and names supplied by callers are stored behind one of these prefixes, so an achievement
// called "coins" lands in "achievement_coins" and leaves the balance alone.
constexpr std::string_view kAchievementPrefix = "achievement_";
constexpr std::string_view kPromotionPrefix = "promo_";

// A name that may follow a prefix: short, and only letters, digits and "_.-", so it cannot run into another key.
bool IsKeyName(std::string_view name) {
    constexpr std::size_t kLongestName = 40;
    // `all_of` is true for an empty range, so without this test the bare prefix would count as a
    // key. The limit applies to the name without its prefix: 40 characters pass, 41 do not.
    if (name.empty() || name.size() > kLongestName) {
        return false;
    }
    // Plain comparisons give the same answer in each locale and for negative `char` values, which
    // `std::isalnum` does not promise.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
}
// A promotion counter key: the prefix and a key name.
bool IsPromotionCounterKey(std::string_view key) {
    // The prefix test must come first: it guarantees that the text is long enough for `substr`,
    // which throws when the start lies past the end. "promo_" alone leaves an empty name and
    // fails.
    return key.starts_with(kPromotionPrefix) && IsKeyName(key.substr(kPromotionPrefix.size()));
}

PreferencesStore& Store() {
    // Looked up at each use rather than kept, so these functions follow whatever `Current` returns
    // at that moment.
    return Preferences::Current();
}

// Prefix and id run together in plain decimal, no separator or padding: "ownedvehicle" and 17 give
// "ownedvehicle17" (a negative id would keep its minus sign).
std::string IndexedKey(std::string_view prefix, int n) {
    return fmt::format("{}{}", prefix, n);
}

// Gives back a value within its bounds unchanged, otherwise the one its rule yields. A volume of
// 1.7 becomes 1, city 9 becomes 0, and resolution 5 stays 5 but is still reported. As nothing is
// written back, the same bad value is repaired anew at each read.
template <typename T>
T InRange(std::string_view key, T value, const Range<T>& range) {
    if (value >= range.min && value <= range.max) {
        return value;
    }
    // A NaN fails both comparisons above and has no nearest bound.
    bool clamp = range.fix == OutOfRange::Clamp;
    if constexpr (std::is_floating_point_v<T>) {
        // Sends a NaN on to the default, so a NaN volume reads as 1. Infinities can still be
        // clamped: plus infinity gives 1 and minus infinity 0.
        clamp = clamp && !std::isnan(value);
    }
    const T used = range.fix == OutOfRange::Keep ? value
                   : clamp                       ? std::clamp(value, range.min, range.max)
                                                 : range.default_value;
    PreferencesStore& store = Store();
    // Asked only once a value has failed its range, so a good read does not use up the key's
    // report.
    if (store.FirstReport(key)) {
        Log::Warning("Preferences store {}: '{}' holds {}, outside {}..{}; using {}", store.Location(), key, value,
                     range.min, range.max, used);
    }
    return used;
}

// The default for a missing key goes through the same check, so a table entry's default must lie
// within its own range, or a fresh save would log a warning.
int Get(std::string_view key, const Range<int>& range) {
    return InRange(key, Store().GetInt(key, range.default_value), range);
}
float Get(std::string_view key, const Range<float>& range) {
    return InRange(key, Store().GetFloat(key, range.default_value), range);
}

int Get(const IntKey& entry) {
    return Get(entry.key, entry.range);
}
// Writes the number as given. After a volume of 3 is set, the store holds 3 and the getter answers
// 1.
void Set(const IntKey& entry, int value) {
    Store().SetInt(entry.key, value);
}
float Get(const FloatKey& entry) {
    return Get(entry.key, entry.range);
}
void Set(const FloatKey& entry, float value) {
    Store().SetFloat(entry.key, value);
}
// A key that is missing and one holding an empty text look the same to the caller.
std::string Get(const StringKey& entry) {
    return Store().GetString(entry.key, "");
}
void Set(const StringKey& entry, std::string_view value) {
    Store().SetString(entry.key, value);
}

// The range is built at each read because its upper end comes from `Level::total_trains`. If that
// were 10, a stored 12 would read as the entry's default, yet the 12 stays in the store and counts
// again once the total allows it.
int Get(const ShowroomKey& entry) {
    return Get(entry.key, Index(entry.default_value, 0, Level::total_trains - 1));
}
void Set(const ShowroomKey& entry, int value) {
    Store().SetInt(entry.key, value);
}

// The key string is a temporary that lives until the whole call has finished, so the view of it
// stays valid through both the read and a warning.
int Get(const IntFamily& family, int n) {
    return Get(IndexedKey(family.prefix, n), family.range);
}
void Set(const IntFamily& family, int n, int value) {
    Store().SetInt(IndexedKey(family.prefix, n), value);
}

// x, y, z in that order, both ways.
Vector3 Get(const Vector3Family& family, int n) {
    // Each component is repaired by itself: a broken y gives (x, 0, z). The result does not show
    // which zeros were really stored; `Usable` answers that.
    const float x = Get(IndexedKey(family.x_prefix, n), kPoseRange);
    const float y = Get(IndexedKey(family.y_prefix, n), kPoseRange);
    const float z = Get(IndexedKey(family.z_prefix, n), kPoseRange);
    return Vector3{x, y, z};
}
// All three values stored as floats and within the range a pose may take.
bool Usable(const Vector3Family& family, int n) {
    for (std::string_view prefix : {family.x_prefix, family.y_prefix, family.z_prefix}) {
        const std::string key = IndexedKey(prefix, n);
        // A missing key must be told apart from a stored 0, which is a valid coordinate.
        if (!Store().HasKey(key)) {
            return false;
        }
        // NaN as the fallback marks "no float here": if the store hands it back, the test below
        // rejects it, whereas a fallback of 0 would pass as a real coordinate.
        const float value = Store().GetFloat(key, std::numeric_limits<float>::quiet_NaN());
        // Written as a negated "inside" test because a NaN fails both comparisons. Asking whether
        // the value is below or above the bounds would let it through.
        if (!(value >= kPoseRange.min && value <= kPoseRange.max)) {
            return false;
        }
    }
    return true;
}
// All three components are written together, as `Usable` accepts a vector only when none is
// missing.
void Set(const Vector3Family& family, int n, float x, float y, float z) {
    Store().SetFloat(IndexedKey(family.x_prefix, n), x);
    Store().SetFloat(IndexedKey(family.y_prefix, n), y);
    Store().SetFloat(IndexedKey(family.z_prefix, n), z);
}

} // namespace

// Empties the whole store, settings and promotion counters as well as progress. Getters then
// answer with their defaults, such as 0 coins and full volume, though a device range set for the
// run still applies.
void Level::DeleteAll() {
    Store().DeleteAll();
}

int Level::GetTotalCoins() {
    return Get(kCoins);
}
// A negative total is stored but reads back as 0, so the shortfall is not carried as a debt.
// Callers that spend have to compare the price with the balance first.
void Level::SetTotalCoins(int value) {
    Set(kCoins, value);
}
int Level::GetTotalXP() {
    return Get(kXpPoints);
}
// Totals below zero survive the round trip: 20 XP and a job worth -50 give -30, which reads back
// as -30.
void Level::SetTotalXP(int value) {
    Set(kXpPoints, value);
}
int Level::GetFirstTimeTutorial() {
    return Get(kFirstTime);
}
void Level::SetFirstTimeTutorial(int value) {
    Set(kFirstTime, value);
}
int Level::GetSavedOnce() {
    return Get(kSavedOnce);
}
void Level::SetSavedOnce(int value) {
    Set(kSavedOnce, value);
}

int Level::GetVideoRewardDone() {
    return Get(kVideoRewardDone);
}
void Level::SetVideoRewardDone(int value) {
    Set(kVideoRewardDone, value);
}
std::string Level::GetVideoRewardTime() {
    return Get(kVideoRewardTime);
}
// Takes the text unchecked. Whether it is a date-time comes out in `GetVideoRewardInstant`, where
// an empty text means that no reward was taken.
void Level::SetVideoRewardTime(std::string_view value) {
    Set(kVideoRewardTime, value);
}

// Keeps whole seconds: an instant at 21:17:02.9 reads back as 21:17:02.
void Level::SetVideoRewardInstant(std::chrono::system_clock::time_point instant) {
    const std::string text = FormatDateTimeText(instant);
    if (text.empty()) {
        // Writing the empty text would read back as "never", which is not what happened; keep the old value.
        Log::Warning("videorewardtime: the instant has no date-time text; the stored time is left unchanged");
        return;
    }
    Set(kVideoRewardTime, text);
}

// A missing and an unreadable time both give nullopt, but only the unreadable one is logged, and
// at each read, since this path does not ask `FirstReport`. The stored text carries its UTC
// offset, so a later change of the device's time zone does not move the instant.
std::optional<std::chrono::system_clock::time_point> Level::GetVideoRewardInstant() {
    const std::string text = Get(kVideoRewardTime);
    if (text.empty()) {
        return std::nullopt;
    }
    auto instant = ParseDateTimeText(text);
    if (!instant) {
        Log::Warning("videorewardtime \"{}\" is not a date-time; taken as no video reward", text);
    }
    return instant;
}

// With nothing stored this is (0, 0, 0), which looks like a real place; `HasVehiclePose` tells
// whether the pose can be used.
Vector3 Level::GetVehiclePos(int n) {
    return Get(kVehiclePos, n);
}
void Level::SetVehiclePos(int n, float x, float y, float z) {
    Set(kVehiclePos, n, x, y, z);
}
// Six stored values must all be present and in range. One missing rotation component rejects the
// pose even when the position is good.
bool Level::HasVehiclePose(int n) {
    return Usable(kVehiclePos, n) && Usable(kVehicleRot, n);
}
Vector3 Level::GetVehicleRot(int n) {
    return Get(kVehicleRot, n);
}
void Level::SetVehicleRot(int n, float x, float y, float z) {
    Set(kVehicleRot, n, x, y, z);
}
int Level::GetOwnedVehicle(int n) {
    return Get(kOwnedVehicle, n);
}
void Level::SetOwnedVehicle(int n, int value) {
    Set(kOwnedVehicle, n, value);
}

int Level::GetVehicle() {
    return Get(kVehicle);
}
void Level::SetVehicle(int value) {
    Set(kVehicle, value);
}
int Level::GetTrainID() {
    return Get(kTrainId);
}
void Level::SetTrainID(int value) {
    Set(kTrainId, value);
}
// Independent of `GetOwnedVehicle`: vehicle 3 has both "ownedvehicle3" and "vehiclepurchased3",
// and setting one leaves the other as it was.
int Level::GetPurchasedVehicle(int n) {
    return Get(kVehiclePurchased, n);
}
void Level::SetPurchasedVehicle(int n, int value) {
    Set(kVehiclePurchased, n, value);
}

float Level::GetVolume() {
    return Get(kVolume);
}
void Level::SetVolume(float value) {
    Set(kVolume, value);
}
int Level::GetSpeedMetrics() {
    return Get(kSpeedMetrics);
}
void Level::SetSpeedMetrics(int value) {
    Set(kSpeedMetrics, value);
}
int Level::GetMetricsManual() {
    return Get(kMetricsManual);
}
void Level::SetMetricsManual(int value) {
    Set(kMetricsManual, value);
}
// A value set for the run wins over the store and is returned without a range check. Meanwhile
// `SetDeviceRange` still writes the store, but its effect shows here only once the override is
// empty.
int Level::GetDeviceRange() {
    if (device_range_for_run) {
        return *device_range_for_run;
    }
    return Get(kDeviceRange);
}
void Level::SetDeviceRange(int value) {
    Set(kDeviceRange, value);
}
int Level::GetDeviceRangeManual() {
    return Get(kDeviceRangeManual);
}
void Level::SetDeviceRangeManual(int value) {
    Set(kDeviceRangeManual, value);
}
// The one getter whose result may lie outside its table: a stored 5 comes back as 5, so the caller
// needs an answer for levels other than 0 to 2.
int Level::GetResolution() {
    return Get(kResolution);
}
void Level::SetResolution(int value) {
    Set(kResolution, value);
}
int Level::GetResolutionManual() {
    return Get(kResolutionManual);
}
void Level::SetResolutionManual(int value) {
    Set(kResolutionManual, value);
}
// 0 stands for a missing size as well as a negative one, so it must not be used as a width.
int Level::GetDeviceResolutionX() {
    return Get(kDeviceResolutionX);
}
void Level::SetDeviceResolutionX(int value) {
    Set(kDeviceResolutionX, value);
}
int Level::GetDeviceResolutionY() {
    return Get(kDeviceResolutionY);
}
void Level::SetDeviceResolutionY(int value) {
    Set(kDeviceResolutionY, value);
}
std::string Level::GetLang() {
    return Get(kLang);
}
void Level::SetLang(std::string_view value) {
    Set(kLang, value);
}
float Level::GetMusicVolume() {
    return Get(kMusicVolume);
}
void Level::SetMusicVolume(float value) {
    Set(kMusicVolume, value);
}
float Level::GetTextSize() {
    return Get(kTextSize);
}
void Level::SetTextSize(float value) {
    Set(kTextSize, value);
}

int Level::GetJobsDone() {
    return Get(kJobsDone);
}
void Level::SetJobsDone(int value) {
    Set(kJobsDone, value);
}
int Level::GetTotalDistance() {
    return Get(kTotalDistance);
}
void Level::SetTotalDistance(int value) {
    Set(kTotalDistance, value);
}
// Uses the key "playtime", one letter short of the "playtimes" behind `GetPlayTimes`; the two
// values are unrelated in the store.
int Level::GetPlayTimeDone() {
    return Get(kPlayTime);
}
void Level::SetPlayTimeDone(int value) {
    Set(kPlayTime, value);
}

// Cargo 0 is both a real cargo and the answer when nothing is stored, so this getter alone cannot
// tell whether a job was saved. The same goes for destination city 0.
int Level::GetJobCargo() {
    return Get(kJobCargo);
}
void Level::SetJobCargo(int value) {
    Set(kJobCargo, value);
}
int Level::GetJobDestCity() {
    return Get(kJobDestCity);
}
void Level::SetJobDestCity(int value) {
    Set(kJobDestCity, value);
}
int Level::GetJobReward() {
    return Get(kJobReward);
}
void Level::SetJobReward(int value) {
    Set(kJobReward, value);
}
// A missing, negative, NaN or over-far distance comes back as 0, the mark for "none stored", so
// broken values are treated like absent ones.
float Level::GetJobDistance() {
    return Get(kJobDistance);
}
void Level::SetJobDistance(float value) {
    Set(kJobDistance, value);
}
int Level::GetCurrentStationId() {
    return Get(kCurrentStationId);
}
void Level::SetCurrentStationId(int value) {
    Set(kCurrentStationId, value);
}
int Level::GetCurrentXp() {
    return Get(kCurrentXp);
}
void Level::SetCurrentXp(int value) {
    Set(kCurrentXp, value);
}
int Level::GetPassagers() {
    return Get(kHasPassagers);
}
void Level::SetPassagers(int value) {
    Set(kHasPassagers, value);
}

int Level::GetFbLiked() {
    return Get(kFbLike);
}
void Level::SetFbLiked(int value) {
    Set(kFbLike, value);
}
int Level::GetInstagram() {
    return Get(kInstagram);
}
void Level::SetInstagram(int value) {
    Set(kInstagram, value);
}
int Level::GetYoutube() {
    return Get(kYoutube);
}
void Level::SetYoutube(int value) {
    Set(kYoutube, value);
}
int Level::GetFbShared() {
    return Get(kFbShared);
}
void Level::SetFbShared(int value) {
    Set(kFbShared, value);
}
int Level::GetFbLogin() {
    return Get(kFbLogin);
}
void Level::SetFbLogin(int value) {
    Set(kFbLogin, value);
}

// Separate from the coins: it has its own key and reads 5000 when nothing is stored, where
// `GetTotalCoins` reads 0.
int Level::GetMoney() {
    return Get(kMoney);
}
void Level::SetMoney(int value) {
    Set(kMoney, value);
}
int Level::GetLevel() {
    return Get(kLevel);
}
void Level::SetLevel(int value) {
    Set(kLevel, value);
}
float Level::GetGameTime() {
    return Get(kGameTime);
}
void Level::SetGameTime(float value) {
    Set(kGameTime, value);
}
int Level::GetGraphics() {
    return Get(kGraphics);
}
void Level::SetGraphics(int value) {
    Set(kGraphics, value);
}
float Level::GetSensitivity() {
    return Get(kSensitivity);
}
void Level::SetSensitivity(float value) {
    Set(kSensitivity, value);
}
int Level::GetGameRated() {
    return Get(kGameRated);
}
void Level::SetGameRated(int value) {
    Set(kGameRated, value);
}
int Level::GetGoogleLogin() {
    return Get(kGoogleLogin);
}
void Level::SetGoogleLogin(int value) {
    Set(kGoogleLogin, value);
}
int Level::GetFbScoreShared() {
    return Get(kFbScoreShared);
}
void Level::SetFbScoreShared(int value) {
    Set(kFbScoreShared, value);
}
int Level::GetGooglePlusOne() {
    return Get(kGooglePlusOne);
}
void Level::SetGooglePlusOne(int value) {
    Set(kGooglePlusOne, value);
}
int Level::GetPlayTimes() {
    return Get(kPlayTimes);
}
void Level::SetPlayTimes(int value) {
    Set(kPlayTimes, value);
}
int Level::GetDrivingPopup() {
    return Get(kDrivingPopup);
}
void Level::SetDrivingPopup(int value) {
    Set(kDrivingPopup, value);
}
int Level::GetShareFbUnlockVehicle() {
    return Get(kShareFbUnlockVehicle);
}
void Level::SetShareFbUnlockVehicle(int value) {
    Set(kShareFbUnlockVehicle, value);
}
int Level::GetJobDestCompany() {
    return Get(kJobDestCompany);
}
void Level::SetJobDestCompany(int value) {
    Set(kJobDestCompany, value);
}
// Missing components read as 0, as for a vehicle, but there is no counterpart to `HasVehiclePose`
// for these keys.
Vector3 Level::GetVagonsPos(int n) {
    return Get(kVagonsPos, n);
}
void Level::SetVagonsPos(int n, float x, float y, float z) {
    Set(kVagonsPos, n, x, y, z);
}
Vector3 Level::GetVagonsRot(int n) {
    return Get(kVagonsRot, n);
}
void Level::SetVagonsRot(int n, float x, float y, float z) {
    Set(kVagonsRot, n, x, y, z);
}

std::string Level::GetPromotionSite() {
    return Get(kPromotionSite);
}
void Level::SetPromotionSite(std::string_view value) {
    Set(kPromotionSite, value);
}
std::string Level::GetPrivacyPolicyUrl() {
    // Bypasses the text `Get`, whose fallback is empty, so that a save without this key still
    // yields the default address.
    return Store().GetString(kPrivacyPolicyUrl.key, kDefaultPrivacyPolicyUrl);
}
void Level::SetPrivacyPolicyUrl(std::string_view value) {
    Set(kPrivacyPolicyUrl, value);
}
int Level::GetAnalyticsOptOut() {
    return Get(kAnalyticsOptOut);
}
void Level::SetAnalyticsOptOut(int value) {
    Set(kAnalyticsOptOut, value);
}

// An id that cannot form a key reads as locked, without a warning or a look at the store. For
// valid ids the flag range applies, so a stored 7 reads as 1.
int Level::GetAchievementUnlocked(std::string_view ach_id) {
    if (!IsKeyName(ach_id)) {
        return 0;
    }
    return Get(fmt::format("{}{}", kAchievementPrefix, ach_id), Flag());
}
void Level::SetAchievementUnlocked(std::string_view ach_id, int value) {
    // The same test guards reading and writing, so a refused id stays locked instead of being
    // stored under a key the getter would not read.
    if (!IsKeyName(ach_id)) {
        Log::Warning("Achievement id '{}' names no stored value; not recorded", ach_id);
        return;
    }
    Store().SetInt(fmt::format("{}{}", kAchievementPrefix, ach_id), value);
}

// "banner.2" gives "promo_banner.2", while a name with a space or a slash gives an empty key. That
// empty key may be passed on: the counter getter answers 0 for it and the setter refuses it.
std::string Level::PromotionCounterKey(std::string_view fetched_name) {
    return IsKeyName(fetched_name) ? fmt::format("{}{}", kPromotionPrefix, fetched_name) : std::string();
}
// Expects the full key from `PromotionCounterKey`, not the bare name, which would read as 0. The
// check also keeps callers from reading unrelated entries such as "coins" through this method.
int Level::GetPromotionCounter(std::string_view counter_key) {
    if (!IsPromotionCounterKey(counter_key)) {
        return 0;
    }
    return Get(counter_key, NonNegative());
}
// The key is checked but the number is not: a count of -3 is stored and later reads as 0.
void Level::SetPromotionCounter(std::string_view counter_key, int value) {
    if (!IsPromotionCounterKey(counter_key)) {
        Log::Warning("'{}' is not a promotion counter key; not written", counter_key);
        return;
    }
    Store().SetInt(counter_key, value);
}

} // namespace rh
