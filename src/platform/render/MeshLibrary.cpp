/*
 * Keeps meshes and textures by name, and paints a handful of textures itself in code. An added
 * mesh is stored with its box, index count and a fresh generation number, and its name can be
 * queued for a consumer to take. Once a mesh is uploaded its vertex data may be dropped, while the
 * box and count stay in the entry. Textures are painted the first time their name is asked for and
 * cached from then on.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

using Image = MeshLibrary::Image;

Image Blank(int size) {
    Image image;
    image.width = size;
    image.height = size;
    image.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u, 255u);
    return image;
}

// Values are clamped and rounded to the nearest byte, so 0.5 becomes 128. The position is not
// checked: x and y must lie inside the image.
void Put(Image& image, int x, int y, float r, float g, float b, float a = 1.0f) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4u;
    const float channels[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) {
        image.rgba[at + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

// A small hash noise: the textures must not depend on the game's random generator, whose sequence they would shift.
float Noise(std::uint32_t seed, int x, int y) {
    // Unsigned arithmetic wraps, so the same seed and pixel give the same value on every run. The
    // low 16 bits are scaled to 0..1, both ends included.
    std::uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

} // namespace

MeshLibrary& MeshLibrary::Get() {
    return Engine::Current().Service<MeshLibrary>();
}

std::shared_ptr<const MeshData> MeshLibrary::AddMesh(std::string name, MeshData mesh) {
    return AddMesh(std::move(name), std::make_shared<const MeshData>(std::move(mesh)));
}

std::shared_ptr<const MeshData> MeshLibrary::AddMesh(std::string name, std::shared_ptr<const MeshData> mesh) {
    // The name must be queued before the map insertion below moves it away.
    if (track_added_) {
        added_.push_back(name);
    }
    // Adding under a known name overwrites that entry. A null mesh is accepted and gets an empty
    // box and no indices.
    Entry& entry = meshes_[std::move(name)];
    entry.data = mesh;
    entry.low = mesh ? mesh->BoundsMin() : Vector3(0.0f);
    entry.high = mesh ? mesh->BoundsMax() : Vector3(0.0f);
    entry.index_count = mesh ? mesh->indices.size() : 0;
    // The number tells a replacement from the mesh it replaced, which ReleaseUploaded relies on.
    entry.generation = ++generations_;
    return mesh;
}

const MeshLibrary::Entry* MeshLibrary::FindEntry(std::string_view name) const {
    const auto found = meshes_.find(name);
    return found == meshes_.end() ? nullptr : &found->second;
}

void MeshLibrary::ReleaseUploaded(std::string_view name, std::uint64_t generation) {
    const auto found = meshes_.find(name);
    // If generation 5 was uploaded while the name was re-added as 6, releasing 5 leaves the new
    // data alone.
    if (release_after_upload_ && found != meshes_.end() && found->second.generation == generation) {
        // Only the library's own reference goes; other holders keep the mesh alive. From here
        // FindMesh returns null for this name, though FindEntry still finds the box.
        found->second.data.reset();
    }
}

// Hands out names oldest first; on an empty queue `name` is left untouched.
bool MeshLibrary::TakeAddedMesh(std::string& name) {
    if (added_.empty()) {
        return false;
    }
    name = std::move(added_.front());
    added_.pop_front();
    return true;
}

std::shared_ptr<const MeshData> MeshLibrary::FindMesh(std::string_view name) const {
    const auto found = meshes_.find(name);
    return found == meshes_.end() ? nullptr : found->second.data;
}

std::shared_ptr<const MeshLibrary::Image> MeshLibrary::AddTexture(std::string name, Image image) {
    auto shared = std::make_shared<const Image>(std::move(image));
    textures_[std::move(name)] = shared;
    return shared;
}

std::shared_ptr<const MeshLibrary::Image> MeshLibrary::FindTexture(std::string_view name) {
    // A texture already added under a built-in name wins over the painted one.
    const auto found = textures_.find(std::string(name));
    if (found != textures_.end()) {
        return found->second;
    }
    if (name == "windows") {
        return AddTexture(std::string(name), WindowsTexture());
    }
    if (name == "sleepers") {
        return AddTexture(std::string(name), SleepersTexture());
    }
    if (name == "asphalt") {
        return AddTexture(std::string(name), AsphaltTexture());
    }
    if (name == "grass") {
        return AddTexture(std::string(name), GrassTexture());
    }
    if (name == "dash") {
        return AddTexture(std::string(name), DashTexture());
    }
    return nullptr;
}

MeshLibrary::Image MeshLibrary::WindowsTexture(int size) {
    Image image = Blank(size);
    // At size 64 a cell is 16 pixels, and its pane covers columns 4 to 12 and rows 5 to 13.
    const int cell = std::max(size / 4, 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cx = x % cell;
            const int cy = y % cell;
            const bool pane = cx > cell / 5 && cx < cell - cell / 5 && cy > cell / 4 && cy < cell - cell / 8;
            // Sampled per cell rather than per pixel, so a whole pane is either lit or dark.
            const bool lit = Noise(3, x / cell, y / cell) > 0.7f;
            if (pane) {
                // The lit colour has to pass the WindowGlow test in the lit fragment shader (red
                // at least 0.8, blue at most 0.62) to shine at night. Dark panes fail on red and
                // walls on blue, so changing these colours can change what glows.
                Put(image, x, y, lit ? 0.95f : 0.25f, lit ? 0.85f : 0.3f, lit ? 0.55f : 0.4f);
            } else {
                const float wall = 0.75f + 0.05f * Noise(5, x, y);
                Put(image, x, y, wall, wall * 0.95f, wall * 0.9f);
            }
        }
    }
    return image;
}

MeshLibrary::Image MeshLibrary::SleepersTexture(int size) {
    Image image = Blank(size);
    // One sleeper across the middle of the tile on ballast; the track's uv repeats it along the rails.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float v = static_cast<float>(y) / static_cast<float>(size);
            // At size 64 the sleeper fills rows 20 to 44 and columns 5 to 59, leaving ballast on
            // all sides.
            const bool sleeper = v > 0.3f && v < 0.7f && x > size / 16 && x < size - size / 16;
            const float n = Noise(13, x, y);
            if (sleeper) {
                const float grain = 0.35f + 0.08f * std::sin(static_cast<float>(x) * 0.8f) + 0.05f * n;
                Put(image, x, y, grain, grain * 0.75f, grain * 0.5f);
            } else {
                const float stone = 0.35f + 0.25f * n;
                Put(image, x, y, stone, stone * 0.97f, stone * 0.93f);
            }
        }
    }
    return image;
}

MeshLibrary::Image MeshLibrary::AsphaltTexture(int size, std::uint32_t seed) {
    Image image = Blank(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Fine grit per pixel plus fainter 4 x 4 blotches; the second seed keeps the two
            // patterns from matching.
            const float grit = 0.2f + 0.12f * Noise(seed, x, y) + 0.05f * Noise(seed + 1, x / 4, y / 4);
            // A dashed centre line, one dash per tile.
            const bool line = std::abs(x - size / 2) < std::max(size / 40, 1) && y < size / 2;
            // The line is one pixel wide at size 64 and five at 128. It stops halfway down the
            // tile, so repeating the tile makes the gaps.
            if (line) {
                Put(image, x, y, 0.9f, 0.9f, 0.85f);
            } else {
                Put(image, x, y, grit, grit, grit * 1.05f);
            }
        }
    }
    return image;
}

MeshLibrary::Image MeshLibrary::GrassTexture(int size, std::uint32_t seed) {
    Image image = Blank(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float blade = Noise(seed, x, y);
            // Shared by 8 x 8 pixels and used for red alone, so the patches shift the hue while
            // single blades vary green and blue.
            const float patch = Noise(seed + 1, x / 8, y / 8);
            Put(image, x, y, 0.2f + 0.1f * patch, 0.45f + 0.2f * blade, 0.15f + 0.05f * blade);
        }
    }
    return image;
}

MeshLibrary::Image MeshLibrary::DashTexture(int size) {
    Image image = Blank(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Plain white leaves the colour to the tint; alpha cuts the right half away, so the
            // dashes run along u.
            Put(image, x, y, 1.0f, 1.0f, 1.0f, x < size / 2 ? 1.0f : 0.0f);
        }
    }
    return image;
}

// Averages each 2 x 2 block into one pixel. A 1 x 1 image yields 1 x 1 again, so a caller building
// a chain must stop there itself.
Image MeshLibrary::HalfSize(const Image& image) {
    Image half;
    half.width = std::max(image.width / 2, 1);
    half.height = std::max(image.height / 2, 1);
    half.rgba.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * 4u);
    const auto at = [&image](int x, int y) {
        // The clamp matters for a side of 1, where the second read at index 1 falls back to 0.
        return (static_cast<std::size_t>(std::min(y, image.height - 1)) * static_cast<std::size_t>(image.width) +
                static_cast<std::size_t>(std::min(x, image.width - 1))) *
               4u;
    };
    std::size_t out = 0;
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            // An odd side folds its last row or column into the one before it by reading it twice.
            const std::size_t a = at(2 * x, 2 * y), b = at(2 * x + 1, 2 * y), c = at(2 * x, 2 * y + 1),
                              d = at(2 * x + 1, 2 * y + 1);
            for (std::size_t channel = 0; channel < 4; ++channel, ++out) {
                const unsigned sum = image.rgba[a + channel] + image.rgba[b + channel] + image.rgba[c + channel] +
                                     image.rgba[d + channel];
                // Adding 2 rounds to nearest: a sum of 3 gives 1, not 0. Four bytes sum to at most
                // 1020, so the result fits a byte.
                half.rgba[out] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

} // namespace rh
