/*
 * Builds the main menu's live backdrop in code and puts the interface in front of it. The build
 * runs in a fixed order: fog and sky, scenery, the station with its walkers, the camera, then the
 * interface, which needs the finished station. A page name can be left beforehand for the next
 * build; it waits in one static string, is taken and cleared by that build, and is shown by a
 * small component that acts once. The page table serves that lookup as well as the listing and
 * checking of names.
 */
#include "content/menu/MainMenuScene.h"

#include "content/menu/MainMenuBuild.h"
#include "content/scene/SceneMeshes.h"
#include "content/traffic/StopPeople.h"
#include "content/traffic/TrafficTable.h"
#include "frontend/MainMenu.h"
#include "frontend/MainMenu_Buttons.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/Pasager.h"
#include "railway/Station.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <memory>

namespace rh {

namespace {

// The station lies along +Z: the track on x = 0, the platform and its building on +x.
constexpr float kLength = 90.0f;
constexpr float kRailTop = 0.45f;
constexpr float kPlatformTop = 1.0f;
// The platform's edges across the track, as x values. They give a width of 7.4 - 2.2 = 5.2 and a
// middle at x = 4.8, and the walkers' lanes are measured from the near edge.
constexpr float kPlatformNear = 2.2f;
constexpr float kPlatformFar = 7.4f;
constexpr float kPlatformLength = 70.0f;

struct PageName {
    const char* name;
    int panel;
};
// The names are matched exactly, case included. A page added here is at once listed, accepted and
// openable by name.
constexpr PageName kPages[] = {
    {"main", MainMenu::kMainPage},    {"about", MainMenu::kAboutPage},       {"settings", MainMenu::kSettingsPage},
    {"reset", MainMenu::kResetPage},  {"quit", MainMenu::kQuitPage},         {"gift", MainMenu::kGiftPage},
    {"promotion", MainMenu::kAdPage}, {"controls", MainMenu::kControlsPage},
};

// The string is returned by reference, so the setter and the scene builder share one pending name.
// Being a local static, it is made on first use and does not depend on the order in which globals
// are set up.
std::string& OpeningPage() {
    static std::string page;
    return page;
}

/// Sways the menu camera gently about its place, so the station behind the menu is alive. Hooks: Update.
class MenuCameraDrift : public Component {
public:
    // The middle of the sway. Update works from this point and not from the last frame's position,
    // so the offsets do not add up and the camera stays near its place.
    Vector3 eye{0.0f};
    Vector3 subject{0.0f};
    void Update() override {
        const float t = Time::time();
        // The offsets reach 4 across and 0.6 up or down. Their periods, 2π/0.07 (about 90) and
        // 2π/0.05 (about 126), differ, so the combined path repeats only after about 628. At t = 0
        // both are zero and the camera stands on `eye`.
        transform().SetPosition(eye + Vector3(std::sin(t * 0.07f) * 4.0f, std::sin(t * 0.05f) * 0.6f, 0.0f));
        // Aimed after the move, because the direction to the subject depends on the new position.
        transform().LookAt(subject);
    }
};

/// Opens the page asked for on the command line once the menu has started, for a picture of it. Hooks: Update.
class MenuPageOpener : public Component {
public:
    Ref<MainMenu> menu;
    int panel = 0;
    void Update() override {
        if (MainMenu* shown = menu.Get()) {
            shown->SetPanel(panel);
        }
        // Switches itself off whether or not the menu was still there, so the page is set once and
        // does not override pages the player opens later.
        SetEnabled(false);
    }
};

std::shared_ptr<Material> MakeMaterial(const char* name, const char* texture) {
    auto material = std::make_shared<Material>(name);
    material->main_texture = texture;
    return material;
}

// The renderer finds its mesh by the prefixed name alone, so each name passed in must be distinct
// within the menu's scenery.
GameObject& AddMesh(Transform& parent, const std::string& name, MeshData mesh, std::shared_ptr<Material> material) {
    const std::string mesh_name = "menu_" + name;
    MeshLibrary::Get().AddMesh(mesh_name, std::move(mesh));
    GameObject& object = GameObject::Create(name, &parent);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh_name;
    renderer.isStatic = true;
    renderer.SetSharedMaterial(std::move(material));
    return object;
}

// The offset goes into the mesh itself. Several shifted shapes can therefore be joined into one
// mesh, while the object that carries it keeps its own place under the root.
MeshData Moved(MeshData mesh, const Vector3& offset) {
    MeshData moved;
    moved.Append(mesh, offset);
    return moved;
}

void BuildScenery(Transform& root) {
    using namespace scene_mesh;
    const Materials looks = Materials::Make();
    const Color grass(0.42f, 0.58f, 0.3f);
    AddMesh(root, "Ground", Moved(ProceduralMesh::Box(Vector3(400.0f, 1.0f, 400.0f), grass), Vector3(0, -0.5f, 0)),
            MakeMaterial("MenuGround", "grass"));

    // Ballast and rails straight along the station, past both ends of the view.
    std::vector<Vector3> line;
    // Gives 19 points from z = -90 to z = 90. The platform ends at 35 either way, so the track
    // runs 55 further at each end. The multiples of ten are exact in a float, so the last point is
    // not lost to rounding.
    for (float z = -kLength; z <= kLength; z += 10.0f) {
        line.emplace_back(0.0f, 0.3f, z);
    }
    // The section's heights are relative to the line, which lies at 0.3: the foot comes out at 0.3
    // - 0.3 = 0 on the ground and the top at 0.3. Its foot reaches x = 2.2, where the platform
    // begins.
    const std::vector<Vector2> bed = {{-2.2f, -0.3f}, {-1.6f, 0.0f}, {1.6f, 0.0f}, {2.2f, -0.3f}};
    AddMesh(root, "Ballast", ProceduralMesh::Extrude(bed, line, Color::White(), 2.0f),
            MakeMaterial("MenuBallast", "sleepers"));
    MeshData rails;
    // Each gauge value is the middle of one rail, 0.1 wide. Standing on the line at 0.3 and 0.15
    // high, the rail tops out at 0.45, the value of kRailTop. Both rails go into one mesh.
    for (float gauge : {-0.72f, 0.72f}) {
        const std::vector<Vector2> rail = {
            {gauge - 0.05f, 0.0f}, {gauge - 0.05f, 0.15f}, {gauge + 0.05f, 0.15f}, {gauge + 0.05f, 0.0f}};
        rails.Append(ProceduralMesh::Extrude(rail, line, Color(0.55f, 0.55f, 0.6f)));
    }
    AddMesh(root, "Rails", std::move(rails), looks.plain);

    // The platform, its canopy on posts, and the station hall behind it.
    MeshData platform;
    const float width = kPlatformFar - kPlatformNear;
    platform.Append(Moved(BaseBox(Vector3(width, kPlatformTop, kPlatformLength), Color(0.72f, 0.7f, 0.66f)),
                          Vector3(kPlatformNear + width * 0.5f, 0.0f, 0.0f)));
    // The canopy is 42 long and placed at 1.0 + 3.6 = 4.6, the height where the posts below it
    // end.
    platform.Append(Moved(BaseBox(Vector3(width - 0.6f, 0.25f, kPlatformLength * 0.6f), Color(0.55f, 0.22f, 0.18f)),
                          Vector3(kPlatformNear + width * 0.5f, kPlatformTop + 3.6f, 0.0f)));
    // Five posts, at z = -18, -9, 0, 9 and 18, which keeps them under the canopy's half length of
    // 21.
    for (float z = -18.0f; z <= 18.0f; z += 9.0f) {
        platform.Append(
            Moved(Pole(3.6f, 0.25f, Color(0.3f, 0.3f, 0.32f)), Vector3(kPlatformNear + width * 0.5f, kPlatformTop, z)));
    }
    AddMesh(root, "Platform", std::move(platform), looks.plain);
    Building hall;
    hall.position = Vector3(kPlatformFar + 6.0f, 0.0f, 0.0f);
    hall.size = Vector2(10.0f, 26.0f);
    hall.height = 9.0f;
    hall.color = Color(0.86f, 0.78f, 0.62f);
    hall.roof = RoofKind::Gabled;
    AddMesh(root, "StationHall", BuildingMesh(hall), looks.facade);

    // A few trees on both sides, fixed so every visit looks the same.
    MeshData trees;
    const Vector3 places[] = {{-9.0f, 0.0f, -20.0f}, {-11.0f, 0.0f, 6.0f}, {-8.0f, 0.0f, 30.0f}, {-14.0f, 0.0f, 48.0f},
                              {22.0f, 0.0f, -26.0f}, {24.0f, 0.0f, 18.0f}, {20.0f, 0.0f, 40.0f}, {-12.0f, 0.0f, -45.0f},
                              {27.0f, 0.0f, -6.0f},  {-18.0f, 0.0f, 22.0f}};
    int i = 0;
    for (const Vector3& place : places) {
        // Every third tree from the first is a conifer: places 0, 3, 6 and 9 of the ten.
        trees.Append(Moved(TreeMesh(i % 3 == 0 ? TreeKind::Conifer : TreeKind::Broadleaf), place));
        ++i;
    }
    AddMesh(root, "Trees", std::move(trees), looks.plain);
}

// People walk the platform's length both ways, and vanish at its ends as passengers do.
GameObject& BuildStation(Transform& root) {
    GameObject& stop = GameObject::Create("Station", &root);
    stop.SetTag("Station");
    auto& station = stop.AddComponent<Station>();
    // Loaded by the first build and kept for the life of the program, so later visits to the menu
    // read nothing again. A failed load is kept too and is not tried again.
    static const TrafficTableResult loaded = LoadTrafficTable();
    // Without walkers the stop is still returned with its Station component, which the interface
    // builder needs. The test for an empty list also protects the modulo by `looks.size()` further
    // down.
    if (!loaded.ok() || loaded.table.walkers.empty()) {
        Log::Error("The menu's station has no people: {}", loaded.error);
        return stop;
    }
    const auto& looks = loaded.table.walkers;
    // Half of 70 less 2 gives 33, so walks begin and end two units short of the platform's ends.
    const float half = kPlatformLength * 0.5f - 2.0f;
    constexpr int kPeople = 6;
    for (int n = 0; n < kPeople; ++n) {
        // Four lanes, at x = 3.4, 4.0, 4.6 and 5.2; the fifth and sixth walkers share the first
        // two.
        const float x = kPlatformNear + 1.2f + 0.6f * static_cast<float>(n % 4);
        const float start = -half + static_cast<float>(n) * 7.0f;
        const float end = n % 2 == 0 ? half : -half;
        // Even walkers head for +33 from -33, -19 and -5; odd ones head for -33 from 28, 18 and 8.
        // The staggered starts spread them out from the first frame.
        const float from = n % 2 == 0 ? start : half - static_cast<float>(n) * 5.0f;
        std::vector<Vector3> path;
        const int steps = 4;
        for (int s = 0; s <= steps; ++s) {
            const float z = from + (end - from) * static_cast<float>(s) / static_cast<float>(steps);
            // Five points at equal steps: walker 0 gets z = -33, -16.5, 0, 16.5 and 33. The sine
            // shifts each point sideways by at most 0.3, and adding `n` gives each walker another
            // weave without random numbers.
            path.emplace_back(x + 0.3f * std::sin(static_cast<float>(s + n)), kPlatformTop, z);
        }
        GameObject& person = stop_people::BuildPassenger(
            stop, "pasager" + std::to_string(n), looks[static_cast<std::size_t>(n) % looks.size()], path, false);
        station.pasageri.emplace_back(person.GetComponent<Pasager>());
    }
    return stop;
}

} // namespace

MainMenuObjects BuildMainMenuScene(Scene& scene) {
    // Declared before the first object is made and held until the function returns, so its scope
    // spans the whole build.
    ActivationBatch batch;
    MainMenuObjects built;
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(80.0f);
    RenderSettings::SetFogEndDistance(380.0f);

    GameObject& sky = scene.CreateGameObject("Sky");
    auto& weather = sky.AddComponent<WeatherSystem>();
    // The clock stands still at 17.5, half past five in the afternoon, so the light does not
    // change while the menu is open.
    weather.advance_time = false;
    weather.SetHour(17.5f);
    sky.AddComponent<Light>().shadows = LightShadows::Soft;

    GameObject& world = scene.CreateGameObject("MenuStation");
    BuildScenery(world.transform());
    built.station = &BuildStation(world.transform());

    GameObject& eye = scene.CreateGameObject("Main Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<Camera>();
    // Lies beyond the fog's end at 380, so the far plane cuts only what the fog already covers.
    camera.farClipPlane = 600.0f;
    eye.AddComponent<AudioListener>();
    auto& drift = eye.AddComponent<MenuCameraDrift>();
    // The camera stands across the track from the platform (x = -9) and looks along it to a point
    // above the platform (x = 5).
    drift.eye = Vector3(-9.0f, 4.2f, -34.0f);
    drift.subject = Vector3(5.0f, 2.2f, 4.0f);
    // The drift component places the camera only from its first Update; until then this is what
    // holds it in position.
    eye.transform().SetPosition(drift.eye);
    eye.transform().LookAt(drift.subject);
    built.camera = &eye;

    // The Station component exists on both ways out of BuildStation, so it can be dereferenced.
    // The call also fills in `built.menu`, which the page opener below relies on.
    built.ui = &menu_build::BuildInterface(scene, *built.station->GetComponent<Station>(), built.menu);

    // Taking the name also clears it, so the request holds for one build and the next menu starts
    // on its main page. A name that matches no entry has no effect.
    if (const std::string page = std::exchange(OpeningPage(), std::string()); !page.empty()) {
        for (const PageName& entry : kPages) {
            if (page == entry.name) {
                auto& opener = built.menu->gameObject().AddComponent<MenuPageOpener>();
                opener.menu = built.menu;
                opener.panel = entry.panel;
            }
        }
    }
    return built;
}

void RegisterMainMenuScene() {
    SceneManager::Register("MainMenu",
                           [](Scene& scene, const std::shared_ptr<const void>&) { BuildMainMenuScene(scene); });
}

std::vector<std::string> MenuPageNames() {
    std::vector<std::string> names;
    for (const PageName& entry : kPages) {
        names.emplace_back(entry.name);
    }
    return names;
}

bool IsMenuPageName(std::string_view name) {
    for (const PageName& entry : kPages) {
        if (name == entry.name) {
            return true;
        }
    }
    Log::Error("Unknown menu page '{}'; the pages are: {}", name, fmt::join(MenuPageNames(), ", "));
    return false;
}

// Stores the name unchecked and replaces one still waiting; IsMenuPageName is the check to make
// beforehand.
void SetMenuOpeningPage(std::string name) {
    OpeningPage() = std::move(name);
}

Button* MenuButton(const MainMenuObjects& objects, std::string_view flag) {
    if (objects.ui == nullptr) {
        return nullptr;
    }
    // Several pages have a back button: the one on screen is meant.
    Button* first = nullptr;
    for (MainMenu_Buttons* control : objects.ui->GetComponentsInChildren<MainMenu_Buttons>(true)) {
        auto* button = control->gameObject().GetComponent<Button>();
        if (control->FlagName() != flag || button == nullptr) {
            continue;
        }
        if (button->IsShown()) {
            return button;
        }
        // Keeps the first match that is not on screen as the answer in case no shown one turns up.
        first = first != nullptr ? first : button;
    }
    return first;
}

} // namespace rh
