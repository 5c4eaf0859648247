#include "platform/ui/ImGuiUiBackend.h"

#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/ImGuiWidgetPainter.h"
#include "platform/ui/Label.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>

namespace rh {

namespace {

/// The atlas is baked in steps of this many pixels, so a slightly larger label does not rebake it.
constexpr float kBakeStep = 8.0f;
constexpr float kMinBake = 16.0f;
constexpr float kMaxBake = 96.0f;

/// Makes the backend's GUI context current for one call and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

} // namespace

ImGuiUiBackend::ImGuiUiBackend(const Window& window, const ImGuiUiBackendConfig& config)
    : window_(window), config_(config) {}

std::unique_ptr<ImGuiUiBackend> ImGuiUiBackend::Create(Window& window, const ImGuiUiBackendConfig& config,
                                                       std::string& error) {
    std::string reason;
    if (!window.MakeContextCurrent(reason)) {
        error = "cannot make the OpenGL context current: " + reason;
        return nullptr;
    }
    std::unique_ptr<ImGuiUiBackend> backend(new ImGuiUiBackend(window, config));
    IMGUI_CHECKVERSION();
    backend->context_ = ImGui::CreateContext();
    ContextScope scope(backend->context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The GUI takes no input and sets no cursor: presses reach the widgets through the input service. Its SDL
    // platform backend is not used for the same reason: it grabs and lets go of the mouse every frame, which would
    // lose the release of a button held while the pointer leaves the window.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendPlatformName = "railhaul";
    if (!ImGui_ImplOpenGL3_Init(config.glsl_version.c_str())) {
        error = "the interface cannot start its OpenGL 3 renderer";
        return nullptr;
    }
    backend->gl_backend_ = true;
    if (!backend->BuildAtlas(error)) {
        return nullptr;
    }
    return backend;
}

ImGuiUiBackend::~ImGuiUiBackend() {
    if (context_ == nullptr) {
        return;
    }
    {
        ContextScope scope(context_);
        if (gl_backend_) {
            ImGui_ImplOpenGL3_Shutdown();
        }
    }
    ImGui::DestroyContext(context_);
}

bool ImGuiUiBackend::ReadFontFile(FontFile& font, std::string& error) const {
    std::ifstream file(config_.font_file, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "the interface font " + config_.font_file.string() + " is missing (package fonts-noto-cjk)";
        return false;
    }
    const auto size = static_cast<std::streamoff>(file.tellg());
    if (size <= 0 || size > std::numeric_limits<int>::max()) {
        error = "the interface font " + config_.font_file.string() + " is empty or too large";
        return false;
    }
    // Allocated the way the atlas frees it, so the atlas takes the bytes over instead of copying them.
    font.size = static_cast<int>(size);
    font.data = ImGui::MemAlloc(static_cast<std::size_t>(font.size));
    file.seekg(0);
    file.read(static_cast<char*>(font.data), size);
    if (!file) {
        ImGui::MemFree(font.data);
        font = {};
        error = "the interface font " + config_.font_file.string() + " cannot be read";
        return false;
    }
    return true;
}

void ImGuiUiBackend::SetTextScale(float scale) {
    text_scale_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, 1.0f, 1.6f);
}

void ImGuiUiBackend::PreloadText(std::string_view utf8) {
    glyphs_.AddText(utf8);
}

int ImGuiUiBackend::PreloadJsonFiles(const std::filesystem::path& directory) {
    return glyphs_.AddJsonFiles(directory);
}

Vector2 ImGuiUiBackend::AtlasSize() const {
    ContextScope scope(context_);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    return Vector2(static_cast<float>(atlas.TexWidth), static_cast<float>(atlas.TexHeight));
}

bool ImGuiUiBackend::BuildAtlas(std::string& error) {
    ContextScope scope(context_);
    const auto started = std::chrono::steady_clock::now();
    // The font collection is about 20 MB, needed only while glyphs are rasterised: it is read for each bake and
    // freed with the atlas's other inputs once the bake is done. A file that went missing keeps the old atlas.
    FontFile font;
    if (!ReadFontFile(font, error)) {
        return false;
    }
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (gl_backend_ && atlas_builds_ > 0) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
    }
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    baked_pixels_ = std::max(baked_pixels_, 32.0f);
    ranges_ = glyphs_.Ranges();

    ImFontConfig font_config;
    font_config.FontNo = config_.font_face;
    font_config.FontDataOwnedByAtlas = true;
    const ImFont* added = atlas.AddFontFromMemoryTTF(font.data, font.size, baked_pixels_, &font_config,
                                                     reinterpret_cast<const ImWchar*>(ranges_.data()));
    static_assert(sizeof(ImWchar) == sizeof(std::uint16_t));
    if (added == nullptr || !atlas.Build()) {
        error = "cannot build the interface font from " + config_.font_file.string();
        atlas.Clear();
        return false;
    }
    // The first bake also makes the GUI's shaders and buffers: left to the first frame, making them would upload
    // the font again from pixels that are gone by then.
    const bool uploaded = !gl_backend_ || (atlas_builds_ == 0 ? ImGui_ImplOpenGL3_CreateDeviceObjects()
                                                              : ImGui_ImplOpenGL3_CreateFontsTexture());
    if (!uploaded) {
        error = "cannot upload the interface font texture";
        return false;
    }
    ++atlas_builds_;
    baked_glyphs_ = glyphs_.Size();
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    Log::Info("Interface font: {} glyphs at {} px in a {}x{} atlas, {:.1f} ms", glyphs_.Size(), baked_pixels_,
              atlas.TexWidth, atlas.TexHeight, elapsed.count());
    // The texture is on the GPU and the glyph metrics are in the font: the file and the pixels can go.
    if (gl_backend_) {
        atlas.ClearTexData();
    }
    atlas.ClearInputData();
    return true;
}

bool ImGuiUiBackend::NeedsRebuild(const std::vector<UiDrawItem>& items) {
    bool rebuild = false;
    float wanted = baked_pixels_;
    for (const UiDrawItem& item : items) {
        const auto* label = dynamic_cast<const Label*>(item.widget);
        if (label == nullptr || label->text().empty()) {
            continue;
        }
        rebuild = glyphs_.AddText(label->text()) || rebuild;
        wanted = std::max(wanted, label->font_size * item.scale * text_scale_);
    }
    // Texts preloaded since the last bake count too.
    rebuild = rebuild || glyphs_.Size() != baked_glyphs_;
    // Grows only: baking a smaller atlas when large text goes away would rebake back and forth.
    wanted = std::clamp(std::ceil(wanted / kBakeStep) * kBakeStep, kMinBake, kMaxBake);
    if (wanted > baked_pixels_) {
        baked_pixels_ = wanted;
        rebuild = true;
    }
    return rebuild;
}

void ImGuiUiBackend::Draw(const std::vector<UiDrawItem>& items) {
    if (NeedsRebuild(items)) {
        std::string error;
        if (!BuildAtlas(error)) {
            Log::Error("{}", error);
            // Tried once for these glyphs: the next try waits for new text instead of failing every frame.
            baked_glyphs_ = glyphs_.Size();
        }
    }
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    if (io.Fonts->Fonts.empty()) {
        frame_pending_ = false;
        return;
    }
    const int width = window_.width();
    const int height = window_.height();
    const int drawable_width = window_.drawableWidth();
    const int drawable_height = window_.drawableHeight();
    if (width <= 0 || height <= 0 || drawable_width <= 0 || drawable_height <= 0) {
        frame_pending_ = false;
        return;
    }
    const float pixels_per_unit = static_cast<float>(drawable_width) / static_cast<float>(width);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale =
        ImVec2(pixels_per_unit, static_cast<float>(drawable_height) / static_cast<float>(height));
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    io.DeltaTime = last_counter_ != 0
                       ? std::max(static_cast<float>(static_cast<double>(now - last_counter_) * 1e-9), 1e-4f)
                       : 1.0f / 60.0f;
    last_counter_ = now;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    ImGuiWidgetPainter painter(list, *io.Fonts->Fonts[0], static_cast<float>(drawable_height), pixels_per_unit,
                               text_scale_, sprite_resolver_);
    for (const UiDrawItem& item : items) {
        painter.Paint(item);
    }
    ImGui::Render();
    frame_pending_ = true;
}

void ImGuiUiBackend::Present() {
    if (!frame_pending_) {
        return;
    }
    frame_pending_ = false;
    ContextScope scope(context_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace rh
