/*
 * Turns the power slider into the locomotive's power command and keeps the dashboard current.
 * LateUpdate drives it all: labels, colours, markers and power are refreshed at every late step,
 * while distance, XP and driving time advance in UpdateEverySecond, about once per second of game
 * time. The control methods change the slider, the train or a flag, and the next late step picks
 * that up. The remaining methods fill the statistics panel, book totals into the store and aim the
 * exterior camera at a vehicle.
 */
#include "cameras/CameraControl.h"
#include "cameras/CarCameras.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/Station.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PlayerUnits.h"
#include "session/SetShown.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <cmath>
#include <string>

namespace rh {

namespace {

// PowerFromSlider compares the slider with this value for equality, so every reset to neutral has
// to write this same constant.
constexpr float kNeutralNotch = 0.15f;
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Interpolation the short way round, as for angles.
float LerpAngle(float from, float to, float t) {
    // fmod keeps the sign of the difference, so a negative one is lifted by a full turn before the
    // shorter way is chosen. From 350 to 10: -340 becomes 20, and the blend runs up to 370. The
    // result is not wrapped back into 0 to 360.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0.0f) {
        delta += 360.0f;
    }
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return from + delta * Mathf::Clamp01(t);
}

void SetLabel(const Ref<Label>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

} // namespace

void MainGameplay::LateUpdate() {
    // The flag is raised further down in this method, so the fade starts one late step after the
    // sound comes up. Clearing it at once keeps a second fade from starting.
    if (fade_to_transparent) {
        if (load_transition) {
            StartSequence(FadeOuter(load_transition, 1.0f));
        }
        fade_to_transparent = false;
    }
    // Sound and picture come up half a second into the session.
    if (Time::time() - initial_last_update > 0.5f && !doneOnce) {
        doneOnce = true;
        AudioListener::SetPause(false);
        AudioListener::SetVolume(Level::GetVolume());
        Engine::Current().Service<AudioMixer>().music_volume = Level::GetMusicVolume();
        fade_to_transparent = true;
    }
    if (currentTrack && volume_slider) {
        currentTrack->volume = volume_slider->value();
    }
    // SetGameplayTime books play time from this sample and does not read the clock itself.
    start_gameplay_time = Time::fixedTime();

    if (Time::time() >= nextUpdate) {
        // Aims at the next whole second: a step at 12.3 sets 13, one at 13.02 sets 14. After a
        // long frame the block runs once, and the seconds skipped are not made up.
        nextUpdate = std::floor(Time::time()) + 1.0f;
        UpdateEverySecond();
        if (train && val_speed) {
            val_speed->SetText(PlayerUnits::SpeedNumber(train->speed, PlayerUnits::MilesShown()));
        }
        if (cam_slider) {
            const bool wagons_coupled = train && train->vagons_attached;
            // Only camera 0 with coupled wagons offers a choice of vehicle. UpdateCameraSlider
            // ignores its input while the slider is hidden, so this line also decides when the
            // choice works.
            cam_slider->gameObject().SetActive(wagons_coupled && main_camera && main_camera->m_currCamera == 0);
        }
    }

    if (current_job && train && train->vagons_attached) {
        SetLabel(destinationDistance_txt, PlayerUnits::Distance(distance, PlayerUnits::MilesShown()));
    }

    // Speed is in miles per hour; the limit is compared unconverted in both unit settings.
    if (train) {
        const bool over_limit = train->speed > static_cast<float>(speedLimit);
        if (val_speed) {
            val_speed->color = over_limit ? kRed : kGreen;
        }
        SetShown(speed_warning, over_limit);
    }
    // The limit is set in miles per hour and shown in the speedometer's unit.
    SetLabel(val_limit, PlayerUnits::LimitNumber(speedLimit, PlayerUnits::MilesShown()));

    if (cloud_parent && main_camera) {
        cloud_parent->SetPosition(main_camera->transform().Position());
    }
    MoveMinimapMarkers();

    // Has to come before PowerFromSlider, so that the power command of this same step already
    // reads the reset slider.
    if (get_to_init_slider) {
        Log::Debug("init");
        if (power_slider) {
            power_slider->SetValue(kNeutralNotch);
        }
        get_to_init_slider = false;
    }
    PowerFromSlider();

    if (rpm_img && train) {
        // Each step closes a share of the gap to the target: at 60 frames per second 3/60, or 5
        // percent. A power of 750 aims at a fill of 0.5, so a gauge at 0 moves to 0.025 first.
        rpm_img->SetFillAmount(LerpAngle(rpm_img->fillAmount(), train->power / 1500.0f, Time::deltaTime() * 3.0f));
    }

    // Passengers need 7 s with the doors open; a boarding platform then moves the job on to its destination.
    if (doors_open && Time::time() - last_update_status > 7.0f) {
        // At a final stop or a halt only the doors cycle ends; the job's next phase is left alone.
        Station* stop = train ? train->current_train_station.Get() : nullptr;
        if (stop != nullptr && !stop->final_stop && !stop->isHalta) {
            UpdateInterestPointsPhase2();
        }
        finish_open_doors = true;
        doors_open = false;
    }

    HighSpeedSound();
    TutorialArrow();
    CountUpFinishFigures();
}

void MainGameplay::MoveMinimapMarkers() {
    if (!train || !minimap) {
        return;
    }
    const Vector3 locomotive = train->transform().Position();
    const float yaw = train->transform().EulerAngles().y;
    for (const Ref<Transform>& marker : {minimap->gps_train, minimap->gps_train2}) {
        if (marker) {
            // The markers keep their own height and follow the locomotive only across the ground.
            marker->SetPosition(Vector3(locomotive.x, marker->Position().y, locomotive.z));
            marker->SetEulerAngles(Vector3(0.0f, yaw - 180.0f, 0.0f));
        }
    }
}

void MainGameplay::PowerFromSlider() {
    if (!train || !power_slider) {
        return;
    }
    TrainController& locomotive = *train;
    const float max_torque = locomotive.Max_Torque;
    if (locomotive.vagons_attached) {
        // Three traction bands with the wagons; exactly 0.5 or 0.85 falls between them and keeps the command.
        float v = power_slider->value();
        // Power and rate jump from band to band. At 0.4 the power is 0.4 * 0.2 * 1.2 = 0.096 of
        // the maximum torque with rate 2; at 0.6 it is 0.36 with rate 9; at 0.9 it is 1.62 with
        // rate 22.5.
        if (v > kNeutralNotch && v < 0.5f) {
            locomotive.power = v * 0.2f * max_torque * 1.2f;
            locomotive.Accelerate_Rate = v * 5.0f;
        }
        v = power_slider->value();
        if (v > 0.5f && v < 0.85f) {
            locomotive.power = v * 0.4f * max_torque * 1.5f;
            locomotive.Accelerate_Rate = v * 15.0f;
        }
        v = power_slider->value();
        if (v > 0.85f) {
            locomotive.power = v * max_torque * 1.8f;
            locomotive.Accelerate_Rate = v * 25.0f;
        } else if (v < kNeutralNotch) {
            // The brake command is the same at every position below the notch, and Accelerate_Rate
            // keeps its last value.
            locomotive.power = -1.0f;
        } else if (v == kNeutralNotch) {
            locomotive.power = 0.0f;
        }
        return;
    }
    const float v = power_slider->value();
    if (v > kNeutralNotch) {
        // Without wagons one continuous curve serves the whole range: at 0.5 the power is half the
        // maximum torque and the rate 0.25 / 50 = 0.005. The brake command is weaker as well,
        // -0.15 against -1.
        locomotive.power = v * max_torque;
        locomotive.Accelerate_Rate = v * v / 50.0f;
    } else if (v < kNeutralNotch) {
        locomotive.power = -0.15f;
    } else {
        locomotive.power = 0.0f;
    }
}

void MainGameplay::ResetPower() {
    if (power_slider) {
        // Moves only the slider; the train's power follows when PowerFromSlider next runs.
        power_slider->SetValue(kNeutralNotch);
    }
}

void MainGameplay::PowerSlider() {
    // A release just above the notch snaps back to neutral at the next late step.
    if (power_slider && power_slider->value() < 0.17f) {
        // The test also covers the brake range: a slider let go at 0.05 returns to neutral as
        // well.
        get_to_init_slider = true;
    }
}

void MainGameplay::Accelerate() {
    if (train) {
        // Holds until PowerFromSlider next derives the power from the slider; the same goes for
        // Braking and Idle.
        train->power = train->Max_Torque * 0.3f;
    }
}

void MainGameplay::Braking() {
    if (train) {
        train->power = -0.6f;
    }
}

void MainGameplay::Idle() {
    if (train) {
        train->power = 0.0f;
    }
}

void MainGameplay::ChangeDirection() {
    if (!train) {
        return;
    }
    // Whatever is not exactly 1 counts as reverse and turns to forward. Icon, arrows and camera
    // change along with the direction, so they have to stay together in both branches.
    if (train->direction != 1.0f) {
        train->direction = 1.0f;
        if (icon_plane) {
            icon_plane->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
        }
        SetShown(dir_back, false);
        SetShown(dir_forward, true);
        if (main_camera) {
            main_camera->ExteriorCamera();
        }
    } else {
        train->direction = -1.0f;
        if (icon_plane) {
            icon_plane->SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
        }
        SetShown(dir_back, true);
        SetShown(dir_forward, false);
        if (main_camera) {
            main_camera->ExteriorCameraFront();
        }
    }
}

void MainGameplay::HeadlightsPhase() {
    // Cycles 0, 1, 2, 0. The phase advances even without a train.
    headlights_phase = (headlights_phase + 1) % 3;
    if (train) {
        train->Headlights(headlights_phase);
    }
}

void MainGameplay::UpdateEverySecond() {
    const float speed = train ? train->speed : 0.0f;
    // The distance is in metres and the speed in miles per hour: one second covers speed / kSpeedPerUnit metres,
    // whatever unit is shown.
    distance = distance - static_cast<double>(speed) / TrainController::kSpeedPerUnit;
    // Stops at zero, so a train that runs on past its destination never shows a negative distance.
    if (distance <= 0.0) {
        distance = 0.0;
    }
    // Standing still neither earns nor loses XP, and does not count as driving time.
    if (speed > 1.0f) {
        // Driving exactly at the limit still earns. With a limit of 30, ten seconds at 25 give 50
        // XP and ten at 35 take them away again; the job's XP may fall below zero.
        if (speed <= static_cast<float>(speedLimit)) {
            xp_per_job = SaturatingAdd(xp_per_job, 5);
            if (xp_txt) {
                xp_txt->color = kGreen;
            }
        } else {
            xp_per_job = SaturatingAdd(xp_per_job, -5);
            if (xp_txt) {
                xp_txt->color = kRed;
            }
        }
        SetLabel(xp_txt, std::to_string(xp_per_job));
        time_per_job = SaturatingAdd(time_per_job, 1);
    }
    // Read afresh from the store, so payments booked elsewhere reach the dashboard and the garage
    // within about a second.
    const std::string coins = std::to_string(Level::GetTotalCoins());
    const std::string xp = std::to_string(Level::GetTotalXP());
    SetLabel(total_coins, coins);
    SetLabel(total_xp, xp);
    SetLabel(coins_garage, coins);
    SetLabel(xp_garage, xp);
}

void MainGameplay::UpdateDashbaord() {
    std::string destination;
    if (current_job) {
        destination = CityName(current_job->dest_station_id);
    }
    // The city lookup's "Null" is a placeholder and must not reach the screen; the label then
    // stays empty, as it does without a job.
    if (destination == "Null") {
        destination.clear();
    }
    SetLabel(destination_txt, destination);
    SetLabel(xp_txt, std::to_string(xp_per_job));
}

void MainGameplay::ResetDashboard() {
    SetLabel(destinationDistance_txt, PlayerUnits::Distance(0.0, PlayerUnits::MilesShown()));
    SetLabel(destination_txt, "");
    SetLabel(time_txt, "00:00");
    // The job's time and XP are lost here, so whoever still needs them has to read them before
    // this call. The distance field itself is kept; only its label goes to zero.
    time_per_job = 0;
    xp_per_job = 0;
    SetLabel(xp_txt, "0");
}

void MainGameplay::ShowStats() {
    SetLabel(total_jobs_stats, std::to_string(Level::GetJobsDone()));
    // "totaldistance" is in metres and "playtime" in seconds.
    const bool miles = PlayerUnits::MilesShown();
    SetLabel(total_distance_stats, PlayerUnits::LongDistanceNumber(Level::GetTotalDistance(), miles));
    SetLabel(total_distance_units, Localization::Get(PlayerUnits::LongUnitWord(miles)));
    SetLabel(total_time_stats, PlayerUnits::HoursMinutes(Level::GetPlayTimeDone()));
    // The labels are filled before the panel comes up, so it opens with current figures.
    HideOtherPanelsThan(Panel_Stats.Get());
    if (minimap && minimap->unused_top_isometric_camera) {
        minimap->unused_top_isometric_camera->gameObject().SetActive(false);
    }
}

void MainGameplay::SetTotalJobs() {
    Level::SetJobsDone(SaturatingAdd(Level::GetJobsDone(), 1));
}

void MainGameplay::SetTotalDistance() {
    // The job's full distance, not what is left of it.
    if (current_job) {
        // Needs the job still set, so it has to run before current_job is cleared. The fraction is
        // dropped: 1234.9 metres add 1234.
        Level::SetTotalDistance(SaturatingAdd(Level::GetTotalDistance(), static_cast<int>(current_job->distance)));
    }
}

void MainGameplay::SetGameplayTime() {
    // Each booking adds only the time since the previous one, so finished jobs do not count the clock again.
    // A new engine starts its clock at 0.
    if (booked_clock_ != &Engine::Current() || start_gameplay_time < booked_gameplay_time_) {
        booked_clock_ = &Engine::Current();
        booked_gameplay_time_ = 0.0f;
    }
    // Only whole seconds are booked, and the rest waits for the next call. At clock 100.7 with
    // nothing booked, 100 is added and the mark moves to 100; at 130.9 another 30 follow.
    const int seconds = static_cast<int>(start_gameplay_time - booked_gameplay_time_);
    booked_gameplay_time_ += static_cast<float>(seconds);
    Level::SetPlayTimeDone(SaturatingAdd(Level::GetPlayTimeDone(), seconds));
}

bool MainGameplay::IsNight() const {
    if (!weather) {
        return false;
    }
    const float hour = weather->hour();
    // The bounds are excluded, so exactly 6 or 20 counts as day.
    return (hour > 0.0f && hour < 6.0f) || (hour > 20.0f && hour < 24.0f);
}

int MainGameplay::GetIndexFromSlider() const {
    if (!cam_slider) {
        return 1;
    }
    const int n = cam_slider->numberOfSteps();
    // The lowest two steps share index 1. With 5 steps the slider values 0, 0.25, 0.5, 0.75 and 1
    // give t from 1 to 5 and the indices 1, 1, 2, 3 and 4.
    const int t = static_cast<int>(Mathf::Lerp(1.0f, static_cast<float>(n), cam_slider->value()));
    return t == 1 ? 1 : t - 1;
}

void MainGameplay::UpdateCameraSlider() {
    if (!main_camera || main_camera->m_currCamera != 0 || !cam_slider ||
        !cam_slider->gameObject().activeInHierarchy()) {
        return;
    }
    const int n = cam_slider->numberOfSteps();
    const int i = GetIndexFromSlider();
    // The top step is the locomotive: with 5 steps, index 4.
    if (i == n - 1) {
        if (main_camera->m_targetCams && main_camera->m_targetCams->CameraLookAtPoint) {
            main_camera->UpdateTarget(main_camera->m_targetCams->CameraLookAtPoint.Get());
        }
        return;
    }
    // Steps count from the last wagon towards the locomotive.
    const int wagon_index = n - i - 2;
    // With 5 steps, indices 1, 2 and 3 select wagons 2, 1 and 0, so the step count has to be the
    // number of wagons plus 2. An index outside the list leaves the camera on its present target.
    if (!vagoane || wagon_index < 0 || wagon_index >= static_cast<int>(vagoane->vagoane.size())) {
        return;
    }
    const Ref<Vagon>& wagon = vagoane->vagoane[static_cast<std::size_t>(wagon_index)];
    if (wagon && wagon->CameraLookAt) {
        main_camera->UpdateTarget(wagon->CameraLookAt.Get());
    }
}

} // namespace rh
