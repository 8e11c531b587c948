#include "automation/printer_screen.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "automation/page_text.h"
#include "automation/timeouts.h"
#include "browser/errors.h"

namespace automation {

namespace {

// The line a failure on the printer's pages ends with.
constexpr const char* printer_screen_prefix = "복합기 화면: ";

}  // namespace

void rethrow_with_printer_screen(const browser::FrameLocator& work_frame, const DiagnosticSecrets& secrets) {
    const std::string screen = visible_text(work_frame.locator("html"), secrets, timeouts::screen_read);
    if (screen.empty()) throw;
    const auto with_screen = [&](const char* what) {
        return std::string(what) + "\n" + printer_screen_prefix + screen;
    };
    // Rebuilt as the type it was, for callers catch by type (a time-out, a navigation failure)
    // and the classes decide by it; a type derived from std::runtime_error elsewhere would lose
    // what it is as a plain one, and goes on unchanged.
    try {
        throw;
    } catch (const browser::TimeoutError& e) {
        throw browser::TimeoutError(with_screen(e.what()));
    } catch (const browser::NavigationError& e) {
        throw browser::NavigationError(with_screen(e.what()), e.net_error());
    } catch (const browser::Error& e) {
        throw browser::Error(with_screen(e.what()), e.kind());
    } catch (const std::runtime_error& e) {
        if (typeid(e) != typeid(std::runtime_error)) throw;
        throw std::runtime_error(with_screen(e.what()));
    }
}

}  // namespace automation
