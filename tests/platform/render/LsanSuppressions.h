#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace rh::test {

/// The leak sanitizer's suppressions for processes with a window (tests/lsan_gl.supp), as its environment option.
/// Child processes started afterwards inherit it; an option the caller already set is kept.
inline void UseGlLeakSuppressions() {
    setenv("LSAN_OPTIONS", "suppressions=" RH_LSAN_GL_SUPPRESSIONS, 0);
}

/// The same file's text, for the test process itself (the sanitizer asks for it before `main`).
inline const char* GlLeakSuppressionText() {
    static const std::string text = [] {
        std::ifstream file(RH_LSAN_GL_SUPPRESSIONS);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }();
    return text.c_str();
}

} // namespace rh::test
