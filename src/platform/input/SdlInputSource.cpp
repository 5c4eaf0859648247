/*
 * Translates SDL's window events into engine input events and queues them in `pending_` until
 * `Gather` hands them over. `HandleEvent` may run many times between two gathers, and it converts
 * positions on arrival, with the window size and pixel scale of that moment. What it does not
 * handle itself goes to the gamepads, which append to the same queue, so events of all devices
 * keep their order of arrival.
 */
#include "platform/input/SdlInputSource.h"

#include "platform/input/SdlKeyMap.h"
#include "platform/render/NativeEvent.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

namespace rh {

SdlInputSource::SdlInputSource(Window* window) : window_(window) {
    if (window_ != nullptr) {
        // The listener captures `this`, so the destructor has to remove it before the object goes
        // away.
        listener_ = window_->AddEventListener([this](const NativeEvent& event) { HandleEvent(event); });
    }
}

SdlInputSource::~SdlInputSource() {
    if (window_ != nullptr) {
        window_->RemoveEventListener(listener_);
    }
}

void SdlInputSource::SetScreen(Vector2 window_size, float pixel_scale) {
    // Sizes below 1 and scales that are not positive are replaced, so the conversions below work
    // with usable numbers.
    window_size_ = glm::max(window_size, Vector2(1.0f));
    pixel_scale_ = pixel_scale > 0.0f ? pixel_scale : 1.0f;
}

Vector2 SdlInputSource::WindowSize() const {
    if (window_ == nullptr) {
        return window_size_;
    }
    const Vector2 size(static_cast<float>(window_->width()), static_cast<float>(window_->height()));
    return glm::max(size, Vector2(1.0f));
}

float SdlInputSource::PixelScale() const {
    if (window_ == nullptr) {
        return pixel_scale_;
    }
    const int width = window_->width();
    const int drawable_width = window_->drawableWidth();
    // A window 1280 units wide with a 2560 pixel drawable gives 2.0. A width of zero on either
    // side falls back to 1 instead of dividing by it or scaling everything to 0.
    return width > 0 && drawable_width > 0 ? static_cast<float>(drawable_width) / static_cast<float>(width) : 1.0f;
}

Vector2 SdlInputSource::ToScreen(float x, float y) const {
    // The centre of the pixel SDL names, so a click on the top row still lies inside a widget at the top edge.
    const Vector2 size = WindowSize();
    // In a window 720 high at scale 2, SDL's point (0, 0) becomes (1, 1439): half a unit in from
    // the left and top edges, then scaled to pixels.
    return Vector2(x + 0.5f, size.y - y - 0.5f) * PixelScale();
}

void SdlInputSource::HandleEvent(const NativeEvent& native) {
    const SDL_Event& event = native.sdl;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        // SDL marks mouse events it makes from touches with this id; the finger events for the
        // same touch are handled further down.
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        const float scale = PixelScale();
        pending_.push_back(InputEvent::MouseMove(
            ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
            Vector2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)) * scale));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const KeyCode key = sdl_key_map::FromMouseButton(event.button.button);
        if (event.button.which == SDL_TOUCH_MOUSEID || key == KeyCode::None) {
            return;
        }
        // Where the button went, first: the mouse touch begins and ends at the cursor.
        pending_.push_back(InputEvent::MouseMove(
            ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), Vector2(0.0f)));
        pending_.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // The precise fields keep the fractions of a step that touchpads and smooth wheels report.
        Vector2 steps(event.wheel.preciseX, event.wheel.preciseY);
        // Flipped means the system has reversed the scroll direction, so negating gives the same
        // sign as an unflipped wheel.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            steps = Vector2(0.0f) - steps; // not -steps: an unturned axis stays +0
        }
        pending_.push_back(InputEvent::MouseWheel(steps));
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return;
        }
        // Finger positions come as fractions of the window.
        const Vector2 size = WindowSize() * PixelScale();
        // SDL's fractions run from the top, hence the 1 - y: 0.25 in a window 1440 pixels high
        // becomes 0.75 * 1440 = 1080 from the bottom.
        const Vector2 position(event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y);
        const std::int64_t finger = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            pending_.push_back(InputEvent::TouchDown(finger, position));
        } else if (event.type == SDL_FINGERMOTION) {
            pending_.push_back(InputEvent::TouchMove(finger, position));
        } else {
            pending_.push_back(InputEvent::TouchUp(finger, position));
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const KeyCode key = sdl_key_map::FromKeycode(event.key.keysym.sym);
        // Auto-repeat is dropped, so a key held down yields one `KeyDown`.
        if (key == KeyCode::None || event.key.repeat != 0) {
            return;
        }
        pending_.push_back(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
        return;
    }
    case SDL_WINDOWEVENT:
        // Minimizing can bring both of these events, in which case `FocusLost` is queued twice.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            pending_.push_back(InputEvent::FocusLost());
        }
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        pending_.push_back(InputEvent::FocusLost());
        return;
    default:
        gamepads_.HandleEvent(native, pending_);
        return;
    }
}

void SdlInputSource::Gather(std::int64_t frame, std::vector<InputEvent>& out) {
    (void)frame;
    // Appending keeps what earlier sources put in `out`. The frame number is not needed, because
    // device events belong to whichever frame gathers them first.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

} // namespace rh
