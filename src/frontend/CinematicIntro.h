#pragma once

#include "frontend/IntroSession.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widget.h"

namespace rh {

class CameraControl;
class Station;

/// Directs the main camera through the scripted shots of the gameplay scene: the first-run introduction, the shot
/// of the wagons when a job is taken, and the stop at a station or halt. Each shot is entered behind a fade to
/// black and left by a fade back; `status` numbers the shots 0 to 9. Hooks: Update.
class CinematicIntro : public Component {
public:
    /// The current shot; -1 before the introduction or any request.
    int status = -1;
    /// Game time at which the current shot began.
    float last_update_status = 0.0f;
    /// The next shot was requested and its fade to black is under way.
    bool change_status_sent = false;
    InterfaceRef<IntroSession> main;
    /// The camera that the shots move.
    Ref<Camera> main_camera;
    /// Camera poses of shots 0, 1 and 2 and of the return to the exterior view.
    Ref<Transform> cam_pos_0;
    Ref<Transform> cam_pos_1;
    Ref<Transform> cam_pos_2;
    Ref<Transform> cam_pos_3;

    void Update() override;

    /// Starts the first-run introduction.
    void Initiate();
    /// Shows the first job's load point.
    void ShowPoint();
    /// Shows the wagons of the job just taken.
    void ShowTrailer();
    /// Starts the stop sequence at a station or halt.
    void TrainStationCamera();
    /// Requests shot `s` by starting a fade sequence.
    void ChangeStatus(int s);
    /// Fades `w` to black over `durationInSeconds`, enters `next_status` (at the pose `p`, if any), then fades back
    /// over the same time.
    Sequence FadeInOut(Ref<Widget> w, float durationInSeconds, Ref<Transform> p, int next_status);

private:
    /// The actions on entering shot `s`, behind the black screen.
    Sequence EnterShot(int s);
    /// After the last shot of a stop: the halt bonus, and the removal of a stop that served one job only.
    Sequence EndOfStop(Ref<Station> station);
    CameraControl* Switcher() const;
    void SetExteriorScript(bool enabled);
    void PlaceCamera(const Transform* pose);
    void FrameFromAbove(const Vector3& point, const Vector3& offset);
};

} // namespace rh
