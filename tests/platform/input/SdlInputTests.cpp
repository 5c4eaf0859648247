/*
 * Checks the way from raw SDL events to what the game reads. The first tests hand events to an
 * SdlInputSource and look at the engine events it gathers; later ones register the source with the
 * input state, so that a scene step turns the same events into touches, keys, axes and clicks on
 * interface controls. One test sends events through a real window's pump, and the last uses a
 * virtual game pad. An event handled by the source waits there until the next gather, so a test
 * must send first and step or gather afterwards.
 */
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/LsanSuppressions.h"
#include "platform/render/NativeEvent.h"
#include "platform/render/Window.h"
#include "platform/render/XvfbDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "support/TestScene.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The window test loads the GL driver, whose keep-for-good allocations the leak checker is told of.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its exact name, so the name and the C linkage must stay as
    // they are.
    return rh::test::GlLeakSuppressionText();
}

namespace rh {
namespace {

// A 640×360 window on a screen of two pixels per window unit: the interface works in 1280×720 pixels.
constexpr Vector2 kWindow{640.0f, 360.0f};
// SetScreen receives this with kWindow, and MouseAt divides by it to get back from pixels to
// window units.
constexpr float kPixelScale = 2.0f;

// The `which` field names the mouse the event comes from. With 0 it counts as a real mouse;
// SDL_TOUCH_MOUSEID marks the copy SDL makes of a touch, which the source has to drop.
SDL_Event MouseButton(bool down, int x, int y, std::uint32_t which = 0, std::uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Position and relative motion are separate fields in SDL and nothing here keeps them in step, so
// a caller has to pass a pair that fits. Both have y growing downwards.
SDL_Event MouseMotion(int x, int y, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

// Fills the whole-number and the precise amount alike; the cast drops fractions, so 0.5 would
// leave 0 in the first. For a flipped wheel the amount keeps its sign and the direction field
// alone tells that it is reversed.
SDL_Event Wheel(float y, bool flipped) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = static_cast<int>(y);
    event.wheel.preciseY = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, with y downwards. The type
// is passed in as it is, so one helper serves press, motion and lift. The device tells a real
// touch screen from SDL_MOUSE_TOUCHID, the mark of a mouse copied as a touch.
SDL_Event Finger(std::uint32_t type, std::int64_t finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Sets the key symbol and no scancode, so a translation that looked at scancodes would not pass
// these tests.
SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// SDL keeps the kind of window event in a single byte, hence the cast.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<std::uint8_t>(id);
    return event;
}

// `pad` is a joystick instance id, which SDL keeps for as long as the device is attached, and not
// a device index.
SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<std::uint8_t>(button);
    return event;
}

/// One event in a form that compares and prints.
std::string Describe(const InputEvent& event) {
    using Type = InputEvent::Type;
    // std::to_string writes six decimals, so 21 becomes "21.000000" and smaller differences
    // vanish. Events that reach the default case show their type number alone: two of them with
    // different contents would compare equal.
    const auto at = [](Vector2 v) { return "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")"; };
    switch (event.type) {
    case Type::TouchDown:
        return "touch-down " + std::to_string(event.finger) + " " + at(event.position);
    case Type::TouchMove:
        return "touch-move " + std::to_string(event.finger) + " " + at(event.position);
    case Type::TouchUp:
        return "touch-up " + std::to_string(event.finger) + " " + at(event.position);
    case Type::KeyDown:
        return "key-down " + std::to_string(static_cast<int>(event.key));
    case Type::KeyUp:
        return "key-up " + std::to_string(static_cast<int>(event.key));
    case Type::MouseMove:
        return "mouse " + at(event.position) + " by " + at(event.delta);
    case Type::MouseWheel:
        return "wheel " + at(event.delta);
    case Type::FocusLost:
        return "focus-lost";
    default:
        return "other " + std::to_string(static_cast<int>(event.type));
    }
}

// Comparing the resulting lists checks number and order of the events as well as their contents,
// and a failure prints readable text.
std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
    std::vector<std::string> out;
    for (const InputEvent& event : events) {
        out.push_back(Describe(event));
    }
    return out;
}

TEST(SdlInputSourceTest, DeviceEventsBecomeEngineEventsInScreenPixels) {
    // The expected events are in order: a button press first moves the mouse to its place and then
    // presses the key, so the press acts where the pointer is. An empty list means the event is
    // dropped.
    struct Case {
        const char* what;
        SDL_Event event;
        std::vector<InputEvent> expected;
    };
    // Motion deltas and fingers get no half-pixel shift: a delta of (3, 4) becomes (6, −8), and a
    // finger at (0.25, 0.25) becomes (0.25 × 1280, 0.75 × 720) = (320, 540).
    const Case cases[] = {
        // Pixel centres, y flipped, times the pixel scale: (10.5 × 2, (360 − 20.5) × 2).
        {"left button",
         MouseButton(true, 10, 20),
         {InputEvent::MouseMove({21, 679}, {0, 0}), InputEvent::KeyDown(KeyCode::Mouse0)}},
        {"right button up",
         MouseButton(false, 0, 359, 0, SDL_BUTTON_RIGHT),
         {InputEvent::MouseMove({1, 1}, {0, 0}), InputEvent::KeyUp(KeyCode::Mouse1)}},
        {"motion", MouseMotion(100, 50, 3, 4), {InputEvent::MouseMove({201, 619}, {6, -8})}},
        {"wheel", Wheel(1, false), {InputEvent::MouseWheel({0, 1})}},
        {"flipped wheel", Wheel(1, true), {InputEvent::MouseWheel({0, -1})}},
        {"finger", Finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f), {InputEvent::TouchDown(42, {320, 540})}},
        {"finger lifted", Finger(SDL_FINGERUP, 42, 1.0f, 1.0f), {InputEvent::TouchUp(42, {1280, 0})}},
        {"letter", Key(true, SDLK_w), {InputEvent::KeyDown(KeyCode::W)}},
        {"digit", Key(false, SDLK_3), {InputEvent::KeyUp(KeyCode::Alpha3)}},
        {"back key", Key(true, SDLK_AC_BACK), {InputEvent::KeyDown(kBackKey)}},
        {"escape", Key(true, SDLK_ESCAPE), {InputEvent::KeyDown(KeyCode::Escape)}},
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {InputEvent::FocusLost()}},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {InputEvent::FocusLost()}},
        // Dropped: SDL's mirrors of touches and mouse, auto-repeat, keys the game does not read, pads not open.
        {"touch mirrored as mouse", MouseButton(true, 10, 20, SDL_TOUCH_MOUSEID), {}},
        {"mouse mirrored as touch", Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), {}},
        {"key repeat", Key(true, SDLK_w, true), {}},
        {"unread key", Key(true, SDLK_CAPSLOCK), {}},
        {"unread mouse button", MouseButton(true, 1, 1, 0, SDL_BUTTON_X1), {}},
        {"pad that is not open", PadButton(7, SDL_CONTROLLER_BUTTON_A, true), {}},
        {"window resized", WindowEvent(SDL_WINDOWEVENT_RESIZED), {}},
    };
    for (const Case& test_case : cases) {
        // A fresh source for each case, so no pointer place or held key carries over from the case
        // before.
        SdlInputSource source;
        source.SetScreen(kWindow, kPixelScale);
        source.HandleEvent(NativeEvent{test_case.event});
        std::vector<InputEvent> events;
        source.Gather(1, events);
        EXPECT_EQ(Describe(events), Describe(test_case.expected)) << test_case.what;
        // Emptied first, so that whatever is in the list afterwards can have come from the second
        // gather alone.
        events.clear();
        source.Gather(2, events);
        EXPECT_TRUE(events.empty()) << test_case.what << ": delivered once";
    }
}

TEST(SdlInputSourceTest, ASourceOnAWindowHearsItsPumpUntilItGoes) {
    // Static, so the display is set up when the test first gets here and stays up until the
    // program ends.
    static test::XvfbDisplay display;
    if (!display.ok()) {
        GTEST_SKIP() << "no X server for the window test: " << display.reason();
    }
    WindowConfig config;
    config.hidden = true;
    config.resizable = false;
    config.width = 320;
    config.height = 180;
    WindowOpenResult opened = Window::Open(config);
    if (!opened.window) {
        GTEST_SKIP() << "no window: " << opened.error;
    }
    Window& window = *opened.window;
    // Clears the queue of what opening the window put there, before the source starts to listen.
    window.PumpEvents();
    {
        // Given a window, the source hooks itself to that window's pump and needs no SetScreen
        // call. The inner block ends its life while the window is still open.
        SdlInputSource source(&window);
        SDL_Event press = MouseButton(true, 10, 20);
        // Goes through SDL's own queue instead of straight to HandleEvent, so the pump has to pass
        // it on.
        SDL_PushEvent(&press);
        EXPECT_TRUE(window.PumpEvents());
        std::vector<InputEvent> events;
        source.Gather(1, events);
        // Sized by the window: 180 units high at one pixel each.
        EXPECT_EQ(Describe(events),
                  Describe({InputEvent::MouseMove({10.5f, 159.5f}, {0, 0}), InputEvent::KeyDown(KeyCode::Mouse0)}));
    }
    // The source has left the pump: under the address sanitizer a listener left behind fails here.
    SDL_Event release = MouseButton(false, 10, 20);
    SDL_PushEvent(&release);
    EXPECT_TRUE(window.PumpEvents());
}

// Joins a source to a running scene: Send leaves an event with the source, and the next
// scene.Step() makes it visible through Input. The input state is handed a plain pointer to the
// source, so the destructor takes it out again before the member is destroyed.
struct SdlInputStateTest : ::testing::Test {
    TestScene scene;
    SdlInputSource source;
    InputState& input = Input::State();

    SdlInputStateTest() {
        source.SetScreen(kWindow, kPixelScale);
        input.AddSource(&source);
    }
    ~SdlInputStateTest() override { input.RemoveSource(&source); }

    void Send(const SDL_Event& event) { source.HandleEvent(NativeEvent{event}); }
};

TEST_F(SdlInputStateTest, MouseIsOneTouchWithPhaseDeltaAndDoubleTap) {
    // (100.5 × 2, (360 − 100.5) × 2) gives the position (201, 519) checked below.
    Send(MouseButton(true, 100, 100));
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(201, 519));

    Send(MouseMotion(110, 100, 10, 0));
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f) << "20 pixels at 0.1 per pixel";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);

    Send(MouseButton(false, 110, 100));
    scene.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // Two units right and one down of the release, about 4.5 pixels away. The first click had
    // moved 20 pixels while held and still counts as a tap.
    Send(MouseButton(true, 112, 101));
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2) << "a second click on the same spot is a double tap";
    EXPECT_TRUE(Input::GetMouseButton(0));

    // 49 units down are 98 pixels, and at 0.1 per pixel the axis reads −9.8.
    Send(MouseMotion(112, 150, 0, 49));
    scene.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -9.8f) << "SDL's y grows downwards, the axis upwards";
}

TEST_F(SdlInputStateTest, FingersAreSeparateTouchesAndFocusLossCancelsThem) {
    Send(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 2002, 0.75f, 0.5f));
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(960, 360));

    // From 0.5 to 0.25 is a quarter of the height upwards: 0.25 × 720 = 180 pixels.
    Send(Finger(SDL_FINGERMOTION, 2002, 0.75f, 0.25f));
    Send(Finger(SDL_FINGERUP, 1001, 0.25f, 0.5f));
    scene.Step();
    // A lifted finger keeps its place in the list for the frame it ends in, so the other one is
    // still at index 1.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(0, 180));

    Send(Key(true, SDLK_LEFT));
    scene.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    // No key-up event is sent here; losing focus alone has to let the arrow key go.
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow)) << "nothing stays held when the window loses focus";
}

/// A point of the interface (pixels, y up) as the window coordinates SDL reports.
SDL_Event MouseAt(bool down, Vector2 screen) {
    // The casts drop fractions and the source aims at pixel centres, so a point can come back up
    // to a pixel off: {20, 700} becomes window point (10, 10) and arrives as (21, 699).
    return MouseButton(down, static_cast<int>(screen.x / kPixelScale),
                       static_cast<int>(kWindow.y - screen.y / kPixelScale));
}

TEST_F(SdlInputStateTest, ClicksReachButtonsAndSlidersThroughTheInterface) {
    UiSystem& ui = Engine::Current().Service<UiSystem>();
    // The same size in pixels as kWindow times kPixelScale; otherwise clicks and controls would
    // not meet.
    ui.SetScreen({1280, 720}, 160);
    GameObject& root_object = scene.Create("UI Root");
    root_object.AddComponent<UiRoot>();
    GameObject& horn_object = scene.Create("Horn", &root_object.transform());
    horn_object.transform().SetLocalPosition({-300, 0, 0});
    Button& horn = horn_object.AddComponent<Button>();
    horn.width = 100;
    horn.height = 100;
    GameObject& power_object = scene.Create("Power", &root_object.transform());
    power_object.transform().SetLocalPosition({200, 0, 0});
    Slider& power = power_object.AddComponent<Slider>();
    power.width = 400;
    power.height = 40;

    // Callbacks write here in the order they fire, so comparing the whole journal also catches a
    // call that should not have come, such as a click after sliding off.
    std::vector<std::string> journal;
    horn.on_press.Add([&journal](bool down) { journal.push_back(down ? "horn down" : "horn up"); });
    horn.on_click.Add([&journal] { journal.push_back("horn click"); });
    power.on_change.Add([&journal] { journal.push_back("power change"); });
    power.on_drag_finished.Add([&journal] { journal.push_back("power released"); });
    // Gives the new components a frame to run before their screen rectangles are read.
    scene.Step();

    const Vector2 horn_centre = horn.ScreenRect().Center();
    Send(MouseAt(true, horn_centre));
    scene.Step();
    EXPECT_TRUE(horn.IsPressed());
    // Held while the pointer slides off and is lifted elsewhere: the release still arrives, without a click.
    Send(MouseMotion(10, 10, -50, -50));
    scene.Step();
    Send(MouseAt(false, {20, 700}));
    scene.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"horn down", "horn up"}));

    // Pressing the bar at three quarters sets the value at once, without a drag. Letting go on the
    // same spot changes nothing more, so one change and one release are expected; the tolerance
    // takes up the rounding in MouseAt.
    journal.clear();
    const UiRect bar = power.ScreenRect();
    Send(MouseAt(true, {bar.min.x + bar.Width() * 0.75f, bar.Center().y}));
    scene.Step();
    Send(MouseAt(false, {bar.min.x + bar.Width() * 0.75f, bar.Center().y}));
    scene.Step(2);
    EXPECT_NEAR(power.value(), 0.75f, 0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"power change", "power released"}));
}

/// SDL's virtual joystick stands in for a plugged-in pad; the test pumps SDL's queue as the window would.
struct SdlGamepadTest : ::testing::Test {
    SdlInputSource source;
    std::vector<InputEvent> events;

    // The hint has to be set before the controller subsystem starts, as SDL reads it when it sets
    // up its joystick drivers. A skip here leaves out the test body, but TearDown still runs, so
    // Stop() is also called after a failed start.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        if (!source.Gamepads().Start()) {
            GTEST_SKIP() << "SDL's controller subsystem is not available here: " << SDL_GetError();
        }
    }
    void TearDown() override { source.Gamepads().Stop(); }

    // SDL_JoystickUpdate reads the pads and queues what changed, the loop hands the queue to the
    // source, and the gather fills events. The list is cleared each time, so it holds the outcome
    // of the latest pump.
    void Pump() {
        SDL_JoystickUpdate();
        NativeEvent event{};
        while (SDL_PollEvent(&event.sdl) != 0) {
            source.HandleEvent(event);
        }
        events.clear();
        source.Gather(0, events);
    }
};

TEST_F(SdlGamepadTest, PadsComeAndGoAndAGonePadReleasesWhatItHeld) {
    // Describes a pad with the full set of controller axes and buttons, so that SDL can treat it
    // as a game controller and not as a bare joystick.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Attaching returns a device index, while SDL's later events and lookups go by instance id.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
    // Delivers SDL's notice of the new device, upon which the source opens the pad.
    Pump();
    if (source.Gamepads().Count() == 0) {
        // Detached before the skip, so the virtual pad does not linger for later tests.
        SDL_JoystickDetachVirtual(device);
        GTEST_SKIP() << "SDL gives its virtual joystick no controller mapping here";
    }
    EXPECT_EQ(source.Gamepads().ActiveInstance(), instance);

    // SDL finds joysticks by instance id among the opened ones, so a result here also shows that
    // the source has opened the pad.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance);
    ASSERT_NE(joystick, nullptr);
    // Virtual values are merely stored until the next SDL_JoystickUpdate, which Pump calls. SDL's
    // stick y is negative upwards, so −32768 is the stick pushed fully up and should arrive as +1.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Pump();
    std::vector<std::string> seen;
    for (const InputEvent& event : events) {
        if (event.type == InputEvent::Type::GamepadButtonDown) {
            seen.push_back("down " + std::to_string(static_cast<int>(event.gamepad_button)));
        } else if (event.type == InputEvent::Type::GamepadAxisMoved && event.gamepad_axis == GamepadAxis::LeftY) {
            seen.push_back("left y " + std::to_string(event.value));
        }
    }
    // Sorted because the order of button and axis events within one pump is not what is tested.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"down " + std::to_string(static_cast<int>(GamepadButton::South)),
                                              "left y " + std::to_string(1.0f)}))
        << "stick pushed up reads +1";

    // Unplugged with no last events from the system (SDL usually sends them; not every driver does).
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = instance;
    source.HandleEvent(NativeEvent{removed});
    events.clear();
    source.Gather(0, events);
    EXPECT_EQ(source.Gamepads().Count(), 0);
    std::vector<std::string> released;
    // Records axis events whatever their axis, so a release for a stick that was not pushed would
    // fail the comparison.
    for (const InputEvent& event : events) {
        if (event.type == InputEvent::Type::GamepadButtonUp) {
            released.push_back("up " + std::to_string(static_cast<int>(event.gamepad_button)));
        } else if (event.type == InputEvent::Type::GamepadAxisMoved) {
            released.push_back("axis " + std::to_string(static_cast<int>(event.gamepad_axis)) + " " +
                               std::to_string(event.value));
        }
    }
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"axis " + std::to_string(static_cast<int>(GamepadAxis::LeftY)) + " " +
                                                      std::to_string(0.0f),
                                                  "up " + std::to_string(static_cast<int>(GamepadButton::South))}))
        << "the pad's pushed stick and held button are let go when it is unplugged";
    // Now SDL reports the removal itself, for a pad the source has already closed; that second
    // notice must produce nothing.
    SDL_JoystickDetachVirtual(device);
    Pump();
    EXPECT_TRUE(events.empty()) << "a closed pad reports nothing";
}

} // namespace
} // namespace rh
