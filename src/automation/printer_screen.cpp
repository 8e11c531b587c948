#include "automation/printer_screen.h"

#include <stdexcept>
#include <typeinfo>

#include "automation/page_text.h"

namespace automation {

void rethrow_with_printer_screen(const browser::FrameLocator& work_frame) {
    const std::string screen = visible_text(work_frame.locator("html"), screen_read_ms);
    if (screen.empty()) throw;
    const auto with_screen = [&](const char* what) {
        return std::string(what) + "\n" + printer_screen_prefix + screen;
    };
    // Rebuilt as the type it was, for callers decide by type and kind; a type this does not know
    // how to rebuild goes on unchanged.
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
