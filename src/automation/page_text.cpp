#include "automation/page_text.h"

#include "browser/errors.h"
#include "common/outside_text.h"

namespace automation {

namespace {

// Characters are counted as a person counts them (code points), not as UTF-16 units.
constexpr const char* visible_text_js = R"JS((el, limit) => {
    const doc = el.ownerDocument;
    const root = doc.body || doc.documentElement;
    const text = String(root.innerText || '').replace(/\s+/g, ' ').trim();
    const chars = Array.from(text);
    return chars.length > limit ? chars.slice(0, limit - 1).join('') + '…' : text;
})JS";

}  // namespace

std::string visible_text(const browser::Locator& root, int timeout_ms) {
    try {
        const auto text = root.evaluate(visible_text_js, visible_text_limit, {.timeout_ms = timeout_ms});
        return text.is_string() ? common::outside_text(text.get<std::string>()) : std::string();
    } catch (const browser::Error&) {
        // Not there in time, or the browser has gone: the failure it explains goes on without it.
        return {};
    }
}

}  // namespace automation
