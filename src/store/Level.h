#pragma once

#include "platform/core/Math.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rh {

/// The only doorway to the preferences store: the save game and the settings. One getter and one setter per
/// stored value, each bound to one fixed key and one default; no other code builds these keys. Every getter
/// reads the store afresh (a value written by one component is seen by the next reader in the same frame) and
/// every setter writes at once. A stored value of the wrong kind or outside its key's range (a negative balance, an
/// id outside its table, a NaN position) reads as the default or the nearest valid value and is logged once per
/// key; it stays in the store until a setter replaces it. Flags are ints 0/1. Indexed keys are the prefix followed by N
/// in plain decimal
/// ("ownedvehicle" and 17 give "ownedvehicle17"); vehicle ids 0..15 are locomotives, 16..29 wagon sets.
/// Never instantiated; `loadGame` and `total_trains` live in memory for the whole process and are never stored.
class Level {
public:
    Level() = delete;

    /// Where the loading scene goes next: 1 the gameplay scene, anything else the main menu.
    static inline int loadGame = 0;
    /// Locomotives in the garage cycle (showroom indices 0..13).
    static inline int total_trains = 14;
    /// A device range for this run only (the command line's), read instead of "devicerange" and never stored.
    static inline std::optional<int> device_range_for_run;

    /// Erases the whole store in one operation (the main menu's reset); every getter then reads its default.
    static void DeleteAll();

    // Progress.
    static int GetTotalCoins(); // "coins", 0, never negative: the only currency
    static void SetTotalCoins(int value);
    static int GetTotalXP(); // "xppoints", 0: a job's XP may be negative, so this may be too
    static void SetTotalXP(int value);
    static int GetFirstTimeTutorial(); // "firsttime", 0: 1 once the first-run tutorial is done
    static void SetFirstTimeTutorial(int value);
    static int GetSavedOnce(); // "savedonce", 0
    static void SetSavedOnce(int value);

    // Rewarded video: "videorewarddone" is 1 while a reward was taken within the last 3 hours.
    static int GetVideoRewardDone(); // "videorewarddone", 0
    static void SetVideoRewardDone(int value);
    /// "videorewardtime", empty (never): local time of the last reward, e.g. "2026-12-22T21:17:02+01:00".
    static std::string GetVideoRewardTime();
    static void SetVideoRewardTime(std::string_view value);
    /// Writes "videorewardtime" as the local date-time text of `instant`, to the second.
    static void SetVideoRewardInstant(std::chrono::system_clock::time_point instant);
    /// The instant in "videorewardtime"; nullopt when it is empty or not a date-time text (logged), which
    /// readers treat as no reward taken.
    static std::optional<std::chrono::system_clock::time_point> GetVideoRewardInstant();

    // Saved vehicles, by vehicle id.
    /// "vehicle_pos_x"N, "vehicle_pos_y"N, "vehicle_pos_z"N, each 0: world position in metres. Here and in every
    /// pose family a component that is NaN, infinite or beyond ±1e6 reads as absent (0).
    static Vector3 GetVehiclePos(int n);
    static void SetVehiclePos(int n, float x, float y, float z);
    /// "vehicle_rot_x"N, "vehicle_rot_y"N, "vehicle_rot_z"N, each 0: Euler angles in degrees.
    static Vector3 GetVehicleRot(int n);
    /// Vehicle n's position and rotation are all stored and usable (finite, within the world).
    static bool HasVehiclePose(int n);
    static void SetVehicleRot(int n, float x, float y, float z);
    static int GetOwnedVehicle(int n); // "ownedvehicle"N, 0: 1 when vehicle N is in the world
    static void SetOwnedVehicle(int n, int value);

    // Garage.
    static int GetVehicle(); // "vehicle", 0: the locomotive bought or selected, 0..total_trains - 1
    static void SetVehicle(int value);
    static int GetTrainID(); // "trainid", 1: the showroom locomotive, 0..total_trains - 1
    static void SetTrainID(int value);
    static int GetPurchasedVehicle(int n); // "vehiclepurchased"N, 0: 1 once garage locomotive N is bought
    static void SetPurchasedVehicle(int n, int value);

    // Settings.
    static float GetVolume(); // "volume", 1.0: 0..1
    static void SetVolume(float value);
    static int GetSpeedMetrics(); // "speedmetrics", 0: 0 km/h, 1 mph
    static void SetSpeedMetrics(int value);
    static int GetMetricsManual(); // "metricsmanual", 0
    static void SetMetricsManual(int value);
    static int GetDeviceRange(); // "devicerange", 0: -1 very low .. 3 ultra; `device_range_for_run` when set
    static void SetDeviceRange(int value);
    static int GetDeviceRangeManual(); // "devicerangemanual", 0
    static void SetDeviceRangeManual(int value);
    static int GetResolution(); // "resolution", 0: level 0, 1 or 2
    static void SetResolution(int value);
    static int GetResolutionManual(); // "resolutionmanual", 0
    static void SetResolutionManual(int value);
    static int GetDeviceResolutionX(); // "deviceresolutionx", 0: native width in pixels
    static void SetDeviceResolutionX(int value);
    static int GetDeviceResolutionY(); // "deviceresolutiony", 0: native height in pixels
    static void SetDeviceResolutionY(int value);
    /// "lang", empty: the interface language chosen in the settings ("English", "Italian", ...).
    static std::string GetLang();
    static void SetLang(std::string_view value);
    static float GetMusicVolume(); // "musicvolume", 1.0: 0..1, the radio and menu music on top of "volume"
    static void SetMusicVolume(float value);
    static float GetTextSize(); // "textsize", 1.0: 1.0..1.6, multiplies the size of every label
    static void SetTextSize(float value);

    // Statistics.
    static int GetJobsDone(); // "jobsdone", 0
    static void SetJobsDone(int value);
    static int GetTotalDistance(); // "totaldistance", 0
    static void SetTotalDistance(int value);
    static int GetPlayTimeDone(); // "playtime", 0
    static void SetPlayTimeDone(int value);

    // The job under way.
    static int GetJobCargo(); // "job_cargo", 0: 0..13
    static void SetJobCargo(int value);
    static int GetJobDestCity(); // "job_dest_city", 0: a city id 0..7
    static void SetJobDestCity(int value);
    static int GetJobReward(); // "job_reward", 0
    static void SetJobReward(int value);
    static float GetJobDistance(); // "job_distance", 0: remaining distance, 0 when none is stored
    static void SetJobDistance(float value);
    static int GetCurrentStationId(); // "currentstationid", 0: a city id 0..7
    static void SetCurrentStationId(int value);
    static int GetCurrentXp(); // "currentXp", 0: may be negative
    static void SetCurrentXp(int value);
    static int GetPassagers(); // "haspassagers", 0
    static void SetPassagers(int value);

    // Social links.
    static int GetFbLiked(); // "fblike", 0
    static void SetFbLiked(int value);
    static int GetInstagram(); // "instagram", 0
    static void SetInstagram(int value);
    static int GetYoutube(); // "youtube", 0
    static void SetYoutube(int value);
    static int GetFbShared(); // "fbshared", 0
    static void SetFbShared(int value);
    static int GetFbLogin(); // "fblogin", 0
    static void SetFbLogin(int value);

    // Declared keys that nothing in the game reads or writes; "money" is not a second currency.
    static int GetMoney(); // "money", 5000
    static void SetMoney(int value);
    static int GetLevel(); // "level", 1
    static void SetLevel(int value);
    static float GetGameTime(); // "gametime", 7.0
    static void SetGameTime(float value);
    static int GetGraphics(); // "graphics", 0
    static void SetGraphics(int value);
    static float GetSensitivity(); // "sensitivity", 0.5
    static void SetSensitivity(float value);
    static int GetGameRated(); // "gamerated", 0
    static void SetGameRated(int value);
    static int GetGoogleLogin(); // "googlelogin", 0
    static void SetGoogleLogin(int value);
    static int GetFbScoreShared(); // "fbscoreshared", 0
    static void SetFbScoreShared(int value);
    static int GetGooglePlusOne(); // "googleplusone", 0
    static void SetGooglePlusOne(int value);
    static int GetPlayTimes(); // "playtimes", 0 (not "playtime")
    static void SetPlayTimes(int value);
    static int GetDrivingPopup(); // "drivingpopup", 0
    static void SetDrivingPopup(int value);
    static int GetShareFbUnlockVehicle(); // "sharefbunlockvehicle", 0
    static void SetShareFbUnlockVehicle(int value);
    static int GetJobDestCompany(); // "job_dest_company", 0
    static void SetJobDestCompany(int value);
    /// "vagons_pos_x"N, "vagons_pos_y"N, "vagons_pos_z"N, each 0. Wagon sets are saved as vehicles instead.
    static Vector3 GetVagonsPos(int n);
    static void SetVagonsPos(int n, float x, float y, float z);
    /// "vagons_rot_x"N, "vagons_rot_y"N, "vagons_rot_z"N, each 0.
    static Vector3 GetVagonsRot(int n);
    static void SetVagonsRot(int n, float x, float y, float z);

    // Outside services.
    /// "promosite", empty: the promotion site's address ("https://host/dir"); empty means it is never fetched.
    static std::string GetPromotionSite();
    static void SetPromotionSite(std::string_view value);
    /// "privacypolicyurl", kDefaultPrivacyPolicyUrl: the page the privacy-policy button opens.
    static std::string GetPrivacyPolicyUrl();
    static void SetPrivacyPolicyUrl(std::string_view value);
    static constexpr std::string_view kDefaultPrivacyPolicyUrl = "https://railhaul.example/privacy";
    static int GetAnalyticsOptOut(); // "analyticsoptout", 0: 1 keeps every analytics event unrecorded
    static void SetAnalyticsOptOut(int value);
    /// "achievement_" followed by the achievement's id, 0: 1 once it was unlocked. Ids are up to 40 of
    /// [A-Za-z0-9_.-]; any other id names no key and reads 0 (writes are refused, logged).
    static int GetAchievementUnlocked(std::string_view ach_id);
    static void SetAchievementUnlocked(std::string_view ach_id, int value);
    /// The promotion counter's key for a counter name the promotion site sent: "promo_" followed by the name, so a
    /// fetched name can never reach another stored value; empty when the name is not 1 to 40 of [A-Za-z0-9_.-].
    static std::string PromotionCounterKey(std::string_view fetched_name);
    /// The counter under a key made by `PromotionCounterKey`, 0: how often that promotion was offered. Any other
    /// key reads 0 and is never written (logged).
    static int GetPromotionCounter(std::string_view counter_key);
    static void SetPromotionCounter(std::string_view counter_key, int value);
};

} // namespace rh
