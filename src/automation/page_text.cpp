#include "automation/page_text.h"

#include "automation/diagnostic_file.h"
#include "browser/errors.h"
#include "common/outside_text.h"
#include "common/text.h"

namespace automation {

namespace {

// Read beyond the limit by more than an address or a spelt credential takes, so that what is
// cut off at the page's end never leaves a piece of one in what is kept.
constexpr std::size_t read_beyond_limit = 400;

// Characters are counted as a person counts them (code points), not as UTF-16 units. An invisible
// U+FEFF is no blank: it stays inside the address it may sit in.
constexpr const char* visible_text_js = R"JS((el, limit) => {
    const doc = el.ownerDocument;
    const root = doc.body || doc.documentElement;
    const text = String(root.innerText || '').replace(/[^\S\uFEFF]+/g, ' ').replace(/^ | $/g, '');
    return Array.from(text).slice(0, limit).join('');
})JS";

}  // namespace

std::string visible_text(const browser::Locator& root, const DiagnosticSecrets& secrets, int timeout_ms) {
    nlohmann::json text;
    try {
        text = root.evaluate(visible_text_js, visible_text_limit + read_beyond_limit,
                             {.timeout_ms = timeout_ms});
    } catch (const browser::Error&) {
        // Not there in time, or the browser has gone: the failure it explains goes on without it.
        return {};
    }
    if (!text.is_string()) return {};
    return common::outside_text(
        common::cut_to(redacted(text.get<std::string>(), secrets), visible_text_limit));
}

}  // namespace automation
