#include "automation/diagnostic_capture.h"

#include <algorithm>
#include <chrono>

#include "automation/diagnostic_file.h"
#include "automation/failure_class.h"
#include "automation/timeouts.h"
#include "common/version.h"

namespace automation {

namespace {

using Clock = std::chrono::steady_clock;

// Runs in every frame's isolated world before the screenshot, so that the picture and the HTML
// hold what the file may: no value of any field (hidden ones included), no address but the run's
// own (masked as masked_email does). Gives back the frame's title and its document's HTML.
constexpr const char* redact_frame_js = R"JS((own) => {
    const keep = new Set(own.map((e) => String(e).trim().toLowerCase()));
    const address = /[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g;
    const mask = (text) => String(text).replace(address, (found) => {
        if (keep.has(found.toLowerCase())) return found;
        const at = found.indexOf('@');
        return Array.from(found.slice(0, at)).slice(0, 1).join('') + '***' + found.slice(at);
    });
    const labels = ['button', 'submit', 'reset', 'image'];
    for (const field of document.querySelectorAll('input, textarea, select, option')) {
        const type = String(field.type || '').toLowerCase();
        if (field.tagName === 'INPUT' && labels.includes(type)) continue;
        if (field.tagName === 'SELECT') {
            field.selectedIndex = -1;
            continue;
        }
        if (field.tagName === 'OPTION') {
            field.removeAttribute('value');
            field.removeAttribute('selected');
            continue;
        }
        if (field.tagName === 'TEXTAREA') field.textContent = '';
        field.value = '';
        field.removeAttribute('value');
    }
    const walker = document.createTreeWalker(document, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) node.nodeValue = mask(node.nodeValue);
    // Only what masking changes is set again: setting a frame's src, even to itself, reloads it
    // (the text kept is masked afterwards either way).
    for (const element of document.querySelectorAll('*')) {
        const hosts_frame = element.tagName === 'FRAME' || element.tagName === 'IFRAME';
        for (const attribute of Array.from(element.attributes)) {
            const masked = mask(attribute.value);
            if (masked !== attribute.value && !(hosts_frame && attribute.name === 'src')) attribute.value = masked;
        }
    }
    return {title: mask(document.title), html: document.documentElement ? document.documentElement.outerHTML : ''};
})JS";

int remaining_ms(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 1));
}

}  // namespace

Diagnostic capture_diagnostic(browser::Browser& browser, browser::Page& page, const std::string& printer,
                              const std::exception_ptr& failure, const std::vector<std::string>& log,
                              const DiagnosticSecrets& secrets) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeouts::diagnostic_capture);
    const ClassifiedFailure classified = classify_failure(failure);
    Diagnostic d;
    d.printer = printer;
    d.at = std::chrono::system_clock::now();
    d.kind = classified.kind_text;
    d.failure = redacted(classified.text, secrets);
    d.program_version = common::program_version();

    const auto frames =
        page.evaluate_in_frames(redact_frame_js, secrets.own_emails, {.timeout_ms = remaining_ms(until)});
    d.screenshot_png = page.screenshot({.timeout_ms = remaining_ms(until)});
    d.browser_version = browser.version();
    for (const browser::Page::FrameValue& frame : frames) {
        const auto text = [&](const char* key) {
            return frame.value.is_object() ? frame.value.value(key, std::string()) : std::string();
        };
        d.frames.push_back({redacted(frame.url, secrets), redacted(text("title"), secrets),
                            redacted(text("html"), secrets)});
    }
    for (const std::string& line : log) d.log.push_back(redacted(line, secrets));
    return d;
}

}  // namespace automation
