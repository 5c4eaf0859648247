# The HUD for the phone build: the same widgets over Dear ImGui's OpenGL3 backend compiled for OpenGL ES 3, which
# calls libGLESv2 directly instead of loading desktop GL. Debian ships that backend only as source, with the
# examples; its definitions stand in for the desktop backend inside libimgui.a, whose copy is then never linked.
# Included by this folder's CMakeLists.txt after `rh_platform_ui_imgui` (it reuses PkgConfig::imgui).
set(RH_IMGUI_GLES_BACKEND /usr/share/doc/libimgui-dev/examples/backends/imgui_impl_opengl3.cpp)
if(NOT TARGET PkgConfig::glesv2)
    pkg_check_modules(glesv2 IMPORTED_TARGET GLOBAL glesv2)
endif()
if(EXISTS ${RH_IMGUI_GLES_BACKEND} AND TARGET PkgConfig::glesv2)
    rh_add_library(rh_platform_ui_imgui_gles
        SOURCES
            ImGuiUiBackend.cpp
            ImGuiWidgetPainter.cpp
            ${RH_IMGUI_GLES_BACKEND}
        DEPS
            rh_platform_ui
        PRIVATE_DEPS
            PkgConfig::imgui
            PkgConfig::glesv2
            rh_platform_window
    )
    target_compile_definitions(rh_platform_ui_imgui_gles PRIVATE IMGUI_IMPL_OPENGL_ES3)
    # The backend's header sits with the installed headers, not beside the source; the library's own code is not
    # held to our warning flags.
    target_include_directories(rh_platform_ui_imgui_gles PRIVATE /usr/include/imgui/backends)
    set_source_files_properties(${RH_IMGUI_GLES_BACKEND} TARGET_DIRECTORY rh_platform_ui_imgui_gles
                                PROPERTIES COMPILE_OPTIONS "-w")
else()
    message(STATUS "No OpenGL ES HUD: needs ${RH_IMGUI_GLES_BACKEND} (libimgui-dev) and glesv2 (libgles-dev)")
endif()
