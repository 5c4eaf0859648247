/*
 * Turns the exception being handled into one error line, getting its text by rethrowing it and
 * naming the subject from the component, system or plain text that the GuardSubject carries.
 */
#include "platform/core/Guard.h"

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <string>
#include <typeinfo>

namespace rh {

namespace {

std::string CurrentExceptionMessage() {
    try {
        // Rethrows the exception in flight, so the caller must be inside a catch block; with none
        // active this ends in std::terminate.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return {};
    }
}

std::string Describe(const Component* component, const EngineSystem* system, std::string_view what,
                     std::string_view hook) {
    if (component != nullptr) {
        return fmt::format("{}.{} on \"{}\"", component->TypeName(), hook, component->gameObject().Name());
    }
    if (system != nullptr) {
        return fmt::format("{}.{}", ReadableTypeName(typeid(*system)), hook);
    }
    if (what.empty()) {
        return std::string(hook);
    }
    // With the text "UI", an empty hook gives "UI" and the hook "Show" gives "UI.Show".
    return hook.empty() ? std::string(what) : fmt::format("{}.{}", what, hook);
}

} // namespace

void ReportFailure(GuardSubject who, std::string_view hook) {
    const std::string message = CurrentExceptionMessage();
    const std::string subject = Describe(who.component_, who.system_, who.what_, hook);
    if (message.empty()) {
        Log::Error("{} failed", subject);
    } else {
        Log::Error("{} failed: {}", subject, message);
    }
}

} // namespace rh
