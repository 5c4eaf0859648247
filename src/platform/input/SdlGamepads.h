#pragma once

#include "platform/input/InputSource.h"

#include <cstdint>
#include <vector>

namespace rh {

struct NativeEvent;

/// The game controllers SDL knows, opened as they are plugged in and closed as they go. The game reads one pad:
/// the first one plugged in that is still there. When it goes, everything it held is released (buttons up, axes
/// back to 0) and the next pad takes over.
class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// Starts SDL's controller subsystem (which then reports the pads already plugged in as added); false with a
    /// logged reason when SDL cannot.
    bool Start();
    /// Closes every pad and stops the subsystem if `Start` started it.
    void Stop();

    /// Handles controller events (others are ignored) and appends what they mean for the game's pad.
    void HandleEvent(const NativeEvent& event, std::vector<InputEvent>& out);

    int Count() const { return static_cast<int>(pads_.size()); }
    /// SDL's instance id of the pad the game reads, or -1.
    std::int32_t ActiveInstance() const { return pads_.empty() ? -1 : pads_.front().instance; }

private:
    struct Pad {
        void* controller; // SDL's handle of the open pad, opaque outside the source file
        std::int32_t instance;
    };

    void Add(int device_index);
    void Remove(std::int32_t instance, std::vector<InputEvent>& out);
    void ReleaseAll(std::vector<InputEvent>& out);

    std::vector<Pad> pads_;
    std::vector<GamepadButton> held_;
    std::vector<GamepadAxis> deflected_;
    bool started_ = false;
};

} // namespace rh
