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
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rh {

namespace {

/// The atlas is baked in steps of this many pixels, so a slightly larger label does not rebake it.
constexpr float kBakeStep = 8.0f;
constexpr float kMinBake = 16.0f;
// Labels that need more than this are drawn enlarged from the 96 pixel glyphs, which bounds the
// atlas size.
constexpr float kMaxBake = 96.0f;

/// Makes the backend's GUI context current for one call and puts the previous one back.
class ContextScope {
public:
    // Scopes nest: `BuildAtlas` opens one inside that of `Create`, and each puts back the context
    // it found.
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

/// The font file for one bake, mapped read-only where the system can: the rasteriser reads the few tables and
/// outlines it needs straight from the page cache, so the 20 MB collection is neither copied nor left behind in
/// the heap when the bake is done.
class FontFileView {
public:
    FontFileView() = default;
    ~FontFileView() {
#if defined(__unix__) || defined(__APPLE__)
        if (mapped_ != nullptr) {
            ::munmap(mapped_, static_cast<std::size_t>(size_));
        }
#endif
    }
    FontFileView(const FontFileView&) = delete;
    FontFileView& operator=(const FontFileView&) = delete;

    bool Open(const std::filesystem::path& path, std::string& error) {
        const std::string missing = "the interface font " + path.string() + " is missing (package fonts-noto-cjk)";
        const std::string unusable = "the interface font " + path.string() + " is empty or cannot be read";
#if defined(__unix__) || defined(__APPLE__)
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            error = missing;
            return false;
        }
        struct stat status {};
        const bool sized =
            ::fstat(file, &status) == 0 && status.st_size > 0 && status.st_size <= std::numeric_limits<int>::max();
        void* mapped = sized
                           ? ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0)
                           : MAP_FAILED;
        ::close(file);
        if (mapped == MAP_FAILED) {
            error = unusable;
            return false;
        }
        mapped_ = mapped;
        size_ = static_cast<int>(status.st_size);
        return true;
#else
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file) {
            error = missing;
            return false;
        }
        const auto size = static_cast<std::streamoff>(file.tellg());
        if (size > 0 && size <= std::numeric_limits<int>::max()) {
            copy_.resize(static_cast<std::size_t>(size));
            file.seekg(0);
            file.read(reinterpret_cast<char*>(copy_.data()), size);
        }
        if (!file || copy_.empty()) {
            error = unusable;
            return false;
        }
        size_ = static_cast<int>(size);
        return true;
#endif
    }

    void* data() {
        return mapped_ != nullptr ? mapped_ : copy_.data();
    }
    int size() const {
        return size_;
    }

private:
    void* mapped_ = nullptr;
    std::vector<unsigned char> copy_;
    int size_ = 0;
};

// The atlas frees the font data it owns when it is cleared; the view's bytes are taken back from it first.
void DetachFontData(ImFontAtlas& atlas, const void* data) {
    for (ImFontConfig& font_config : atlas.ConfigData) {
        if (font_config.FontData == data) {
            font_config.FontData = nullptr;
            font_config.FontDataOwnedByAtlas = false;
        }
    }
}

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
        // The renderer keeps its state in the GUI context, so it shuts down while that context is
        // current and before it is destroyed.
        ContextScope scope(context_);
        if (gl_backend_) {
            ImGui_ImplOpenGL3_Shutdown();
        }
    }
    ImGui::DestroyContext(context_);
}

void ImGuiUiBackend::SetTextScale(float scale) {
    // The finite test comes first because a clamp would let NaN through. So 0.5 and NaN both give
    // 1.0, and 2.0 gives 1.6. Larger labels then reach the atlas through the next `Draw`.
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
    // The font collection is about 20 MB, needed only while glyphs are rasterised: it is opened for each bake and
    // let go once the bake is done. A file that went missing keeps the old atlas.
    FontFileView font;
    if (!font.Open(config_.font_file, error)) {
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
    // Owned, so that the atlas does not take a copy of its own; the view takes the bytes back after the build.
    font_config.FontDataOwnedByAtlas = true;
    const ImFont* added = atlas.AddFontFromMemoryTTF(font.data(), font.size(), baked_pixels_, &font_config,
                                                     reinterpret_cast<const ImWchar*>(ranges_.data()));
    static_assert(sizeof(ImWchar) == sizeof(std::uint16_t));
    // Small text drawn from the large bake loses its thin horizontal strokes (the bar of a T falls between the
    // texels the screen samples), so captions get a bake of their own near their size.
    const ImFont* small = atlas.AddFontFromMemoryTTF(font.data(), font.size(), kSmallTextPixels, &font_config,
                                                     reinterpret_cast<const ImWchar*>(ranges_.data()));
    const bool built = added != nullptr && small != nullptr && atlas.Build();
    DetachFontData(atlas, font.data());
    if (!built) {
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
    // The texture is on the GPU and the glyph metrics are in the font: the inputs and the pixels can go.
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
        // `AddText` stands left of the `||` so that it runs for each label with text. The other
        // way round, the first new glyph would keep the characters of later labels out of this
        // bake.
        rebuild = glyphs_.AddText(label->text()) || rebuild;
        // The size is in drawable pixels: font size 24 at item scale 1.5 and text scale 1.6 asks
        // for 57.6, which the rounding below turns into 64.
        wanted = std::max(wanted, label->font_size * item.scale * text_scale_);
    }
    // Texts preloaded since the last bake count too.
    rebuild = rebuild || glyphs_.Size() != baked_glyphs_;
    // Grows only: baking a smaller atlas when large text goes away would rebake back and forth.
    wanted = std::clamp(std::ceil(wanted / kBakeStep) * kBakeStep, kMinBake, kMaxBake);
    // `wanted` began at the baked size, so it is equal here when no label outgrew that size or the
    // cap is already reached.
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
    ImFont& small_font = io.Fonts->Fonts.size() > 1 ? *io.Fonts->Fonts[1] : *io.Fonts->Fonts[0];
    ImGuiWidgetPainter painter(list, *io.Fonts->Fonts[0], small_font, static_cast<float>(drawable_height),
                               pixels_per_unit, text_scale_, sprite_resolver_);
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
    // The draw data belongs to the GUI context and stays valid until the next `NewFrame`, so it
    // can wait here while the 3D view is drawn.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace rh
