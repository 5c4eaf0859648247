/*
 * Collects the windowless figures from sysconf, SDL and the environment, with a fallback for each
 * reading that fails.
 */
#include "platform/device/MachineProbe.h"

#include <SDL_locale.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace rh {

namespace {

int SystemMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) {
        return 0;
    }
    // Widened before multiplying, because `long` may have 32 bits: 1048576 pages of 4096 bytes
    // would overflow it, yet come to 4096 MB.
    return static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
}

int ProcessorCount() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) {
        return static_cast<int>(online);
    }
    // hardware_concurrency may return 0 for an unknown count, so 1 is the floor.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string PreferredLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string first = locales[0].language != nullptr ? locales[0].language : "";
        // The name is copied first, since freeing the list also frees its strings.
        SDL_free(locales);
        if (!first.empty()) {
            // A language outside the table ends here as "Unknown"; later locales and the
            // environment are not tried.
            return LanguageOfLocale(first);
        }
    }
    // POSIX order of precedence for messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocale(value);
        }
    }
    return "English";
}

} // namespace

DeviceFigures ProbeMachine() {
    DeviceFigures figures;
    figures.system_memory_mb = SystemMemoryMb();
    figures.processor_count = ProcessorCount();
    // Needs the system memory read above; if that failed with 0, the estimate is 256.
    figures.graphics_memory_mb = EstimatedGraphicsMemoryMb(figures.system_memory_mb);
    figures.system_language = PreferredLanguage();
    return figures;
}

} // namespace rh
