/*
 * Runs scripted camera shots, one status number for each, with a fade through black between them.
 * Update waits for a shot's time or signal and calls ChangeStatus, which starts FadeInOut; at full
 * black that sets the new status, lets EnterShot arrange the scene and then fades back in.
 * change_status_sent is held from the request until EnterShot is done, so Update asks for each
 * change once. The chains are 0 to 3, 4 to 5, 6 to 7 and 8 to 9, begun by Initiate, ShowPoint,
 * ShowTrailer and TrainStationCamera.
 */
#include "frontend/CinematicIntro.h"

#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "railway/Station.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <string>

namespace rh {

// The first shot starts at once, without a fade. The time is stored because Update measures the
// shot's length from it.
void CinematicIntro::Initiate() {
    last_update_status = Time::time();
    status = 0;
    if (CameraControl* switcher = Switcher()) {
        switcher->DisableEverything();
    }
    PlaceCamera(cam_pos_0);
}

// The flag may be set after the fade has started, because FadeInOut waits at least one frame
// before it clears the flag. The next two methods rely on the same order.
void CinematicIntro::ShowPoint() {
    ChangeStatus(4);
    change_status_sent = true;
}

void CinematicIntro::ShowTrailer() {
    ChangeStatus(6);
    change_status_sent = true;
}

void CinematicIntro::TrainStationCamera() {
    ChangeStatus(8);
    change_status_sent = true;
}

// Shots 1 and 2 are just a camera pose, so it goes along with the fade; 3 to 9 pass none and are
// arranged by EnterShot. Any other number is ignored. Without a session the fade still runs its
// course, only with no widget to show it.
void CinematicIntro::ChangeStatus(int s) {
    IntroSession* session = main;
    const Ref<Widget> black = session != nullptr ? session->BlackTransition() : nullptr;
    if (s == 1) {
        StartSequence(FadeInOut(black, 1.0f, cam_pos_1, 1));
    } else if (s == 2) {
        StartSequence(FadeInOut(black, 1.0f, cam_pos_2, 2));
    } else if (s >= 3 && s <= 9) {
        StartSequence(FadeInOut(black, 1.0f, nullptr, s));
    }
}

void CinematicIntro::Update() {
    const float since_status = Time::time() - last_update_status;
    Camera* camera = main_camera;
    // Camera drifts are along the camera's own axes, in units per second.
    const auto drift = [camera](float right, float up) {
        if (camera != nullptr) {
            camera->transform().Translate(Vector3(right, up, 0.0f) * Time::deltaTime());
        }
    };
    // The store is read only while a timed shot of the introduction is on.
    const bool intro_shot = status == 0 || status == 1 || status == 2 || status == 4;
    // Shots 0, 1, 2 and 4 move on only while the stored flag is 0. Shots 6 and 8 below do not
    // depend on it.
    if (intro_shot && Level::GetFirstTimeTutorial() == 0) {
        if (status == 0) {
            // Drifts half a unit to the left in 2.5 s, and goes on during the fade-out, as status
            // stays 0 until the screen is black.
            drift(-0.2f, 0.0f);
            if (since_status > 2.5f && !change_status_sent) {
                Log::Debug("status 0");
                ChangeStatus(1);
                change_status_sent = true;
            }
        } else if (status == 1) {
            drift(-0.2f, 0.05f);
            // Counted from full black, so the fade-in of about 1 s is part of these 2 s.
            if (since_status > 2.0f && !change_status_sent) {
                Log::Debug("status 1");
                ChangeStatus(2);
                change_status_sent = true;
            }
        } else if (status == 2) {
            drift(0.2f, -0.05f);
            if (since_status > 2.0f && !change_status_sent) {
                Log::Debug("status 2");
                ChangeStatus(3);
                change_status_sent = true;
            }
        } else if (status == 4) {
            if (since_status > 3.0f && !change_status_sent) {
                ChangeStatus(5);
                change_status_sent = true;
            }
        }
    }
    if (status == 6 && since_status > 3.0f && !change_status_sent) {
        ChangeStatus(7);
        change_status_sent = true;
    }
    // Shot 8 has no time limit: it ends when the doors flag is raised. The flag is static and is
    // lowered here, or the next stop would end at once.
    if (status == 8 && SessionFlags::finish_open_doors && !change_status_sent) {
        ChangeStatus(9);
        change_status_sent = true;
        SessionFlags::finish_open_doors = false;
    }
}

// The widget and pose are fetched from their Refs again after each wait and tested for null, as
// they may be gone by then. The timing does not depend on them.
Sequence CinematicIntro::FadeInOut(Ref<Widget> w, float durationInSeconds, Ref<Transform> p, int next_status) {
    if (Widget* widget = w) {
        widget->gameObject().SetActive(true);
    }
    float elapsed = 0.0f;
    while (elapsed < durationInSeconds) {
        if (Widget* widget = w) {
            widget->SetAlpha(elapsed / durationInSeconds);
        }
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    if (Widget* widget = w) {
        // The loop leaves before alpha reaches 1: with frames of 0.4 s it sets 0, 0.4 and 0.8.
        // This makes the screen fully black before the cut.
        widget->SetAlpha(1.0f);
    }

    // Status, start time and camera change together under black, so the cut is not seen and the
    // new shot's time starts here.
    status = next_status;
    last_update_status = Time::time();
    if (Transform* pose = p) {
        PlaceCamera(pose);
    }
    // The screen stays black until EnterShot returns, including any wait inside it.
    co_await EnterShot(next_status);

    change_status_sent = false;
    // Read from the widget instead of taken as 1, so the fade-in starts from whatever alpha is
    // there now.
    const float start_alpha = w ? w->alpha() : 0.0f;
    elapsed = 0.0f;
    while (elapsed < durationInSeconds) {
        if (Widget* widget = w) {
            widget->SetAlpha(Mathf::Lerp(start_alpha, 0.0f, elapsed / durationInSeconds));
        }
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    if (Widget* widget = w) {
        widget->SetAlpha(0.0f);
        widget->gameObject().SetActive(false);
    }
}

// Sets up the scene for a shot while the screen is black. Shots 1 and 2 reach the default branch,
// as their pose is already in place. Only shot 9 can wait in here. Without a session it logs a
// warning and sets up nothing, though status has already moved on.
Sequence CinematicIntro::EnterShot(int s) {
    IntroSession* session = main;
    if (session == nullptr) {
        Log::Warning("CinematicIntro: no session controller");
        co_return;
    }
    CameraControl* switcher = Switcher();
    TrainController* locomotive = session->Train();
    Transform* camera = main_camera ? &main_camera->transform() : nullptr;
    switch (s) {
    case 3:
        Log::Debug("status 3");
        SetExteriorScript(true);
        PlaceCamera(cam_pos_3);
        session->HideLoadTransition();
        session->ShowOnlyPanel(IntroPanel::Tutorial0);
        break;
    case 4:
        Log::Debug("status 4");
        // The exterior camera's script is switched off for the framed shots 4 and 6, and on again
        // in 5 and 7.
        SetExteriorScript(false);
        if (Transform* marker = session->LoadJobMarker()) {
            FrameFromAbove(marker->Position(), Vector3(5.0f, 5.0f, -20.0f));
        }
        break;
    case 5:
        Log::Debug("status 5");
        SetExteriorScript(true);
        if (switcher != nullptr) {
            switcher->ExteriorCamera();
        }
        break;
    case 6:
        Log::Debug("status 6");
        SetExteriorScript(false);
        if (GameObject* load_point = session->LoadPoint()) {
            FrameFromAbove(load_point->transform().Position(), Vector3(25.0f, 15.0f, -25.0f));
        }
        session->ShowOnlyPanel(IntroPanel::None);
        if (locomotive != nullptr) {
            // The train is held for this shot and released in shot 7.
            locomotive->StopTrain(true);
        }
        session->ResetPower();
        break;
    case 7:
        Log::Debug("status 7");
        if (camera != nullptr) {
            // With no parent the camera is not carried along by another object's movement; shots 8
            // and 9 detach it as well.
            camera->SetParent(nullptr);
        }
        SetExteriorScript(true);
        PlaceCamera(cam_pos_3);
        if (switcher != nullptr) {
            switcher->UpdateTargets();
        }
        if (Level::GetFirstTimeTutorial() == 1) {
            session->ShowGameplayDash();
        } else {
            session->HideLoadTransition();
            session->ShowOnlyPanel(IntroPanel::Tutorial1);
        }
        if (locomotive != nullptr) {
            locomotive->StopTrain(false);
        }
        if (switcher != nullptr) {
            switcher->ExteriorCamera();
        }
        break;
    case 8: {
        if (camera != nullptr) {
            camera->SetParent(nullptr);
        }
        SetExteriorScript(true);
        if (switcher != nullptr) {
            switcher->UpdateTargets();
        }
        Vagoane* wagons = session->WagonSet();
        if (wagons != nullptr && wagons->isPersonal) {
            session->ShowOnlyPanel(IntroPanel::LeftDoors);
            if (switcher != nullptr) {
                switcher->TrainStationCamera();
            }
            // At a device range of 0 or less the crowd is left as it was.
            if (Level::GetDeviceRange() > 0) {
                for (const Ref<GameObject>& person : wagons->crowd) {
                    if (GameObject* shown = person) {
                        shown->SetActive(true);
                    }
                }
            }
        } else {
            // A freight set has no doors to open: the stop can end at once.
            SessionFlags::finish_open_doors = true;
            session->DoorsClosed();
        }
        session->ResetPower();
        if (locomotive != nullptr) {
            locomotive->StopTrain(true);
            locomotive->StopTrain(false);
        }
        break;
    }
    case 9: {
        if (camera != nullptr) {
            camera->SetParent(nullptr);
        }
        SetExteriorScript(true);
        PlaceCamera(cam_pos_3);
        if (switcher != nullptr) {
            switcher->UpdateTargets();
            switcher->ExteriorCamera();
        }
        // From here on Update no longer times the introduction's shots, and shot 7 opens the
        // gameplay dash instead of the tutorial panel.
        Level::SetFirstTimeTutorial(1);
        // Copied before the session calls below, so EndOfStop gets this stop even if the train's
        // current station changes meanwhile.
        const Ref<Station> stop = locomotive != nullptr ? locomotive->current_train_station : Ref<Station>();
        if (stop != nullptr && stop->final_stop) {
            session->FinishJob();
        } else {
            session->ShowGameplayDash();
        }
        co_await EndOfStop(stop);
        break;
    }
    default:
        break;
    }
}

// Clears away a station that has served its purpose. A temporary halt is hidden, shows its message
// for 5 s and earns 500 XP; a temporary station that is no halt is destroyed, and so is a final
// stop. Any other station stays.
Sequence CinematicIntro::EndOfStop(Ref<Station> station) {
    if (station == nullptr) {
        co_return;
    }
    if (station->temporaryLoadPassagersStation && station->isHalta) {
        station->gameObject().SetActive(false);
        if (IntroSession* session = main) {
            session->ShowHaltMessage(true);
        }
        // The screen stays black while the halt message is up.
        co_await WaitForSeconds(5.0f);
        // Fetched again because five seconds have passed; if the session is gone, no XP is added.
        if (IntroSession* still_there = main) {
            still_there->ShowHaltMessage(false);
            still_there->AddJobXp(500);
        }
    }
    if (Station* stop = station) {
        if (stop->temporaryLoadPassagersStation && !stop->isHalta) {
            Destroy(&stop->gameObject());
        }
        if (stop->final_stop) {
            Destroy(&stop->gameObject());
        }
    }
}

// Null without a session, so callers test the result before using it.
CameraControl* CinematicIntro::Switcher() const {
    const IntroSession* session = main;
    return session != nullptr ? session->MainCamera() : nullptr;
}

void CinematicIntro::SetExteriorScript(bool enabled) {
    if (CameraControl* switcher = Switcher()) {
        if (CamTouchExt* exterior = switcher->cam_exterior) {
            exterior->SetEnabled(enabled);
        }
    }
}

// Does nothing when the camera or the pose is missing, which lets callers pass the cam_pos fields
// untested.
void CinematicIntro::PlaceCamera(const Transform* pose) {
    if (Camera* camera = main_camera; camera != nullptr && pose != nullptr) {
        camera->transform().SetPositionAndRotation(pose->Position(), pose->Rotation());
    }
}

// The offset is in world axes, not the target's: (5, 5, -20) puts the camera about 21 units away.
// The position must be set before LookAt, which turns the camera from where it stands.
void CinematicIntro::FrameFromAbove(const Vector3& point, const Vector3& offset) {
    if (Camera* camera = main_camera) {
        camera->transform().SetPosition(point + offset);
        camera->transform().LookAt(point);
    }
}

} // namespace rh
