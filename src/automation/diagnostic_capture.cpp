/*
 * Takes a diagnostic of a failed printer run within one time budget. After classifying the failure
 * and redacting the log, it gives the page a little time to finish loading, then holds it still
 * and lists its frames. A redaction script runs in each frame, work frame first, and a screenshot
 * is kept only when every frame was redacted and the frame list is unchanged afterwards. Each
 * browser step takes its timeout from the same Budget. A step failing for any reason but a closed
 * or crashed browser is recorded in not_taken or screenshot_note; a closed or crashed browser
 * passes on. Everything kept from the page is also passed through redacted() in C++.
 */
#include "automation/diagnostic_capture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "automation/diagnostic_file.h"
#include "automation/failure_class.h"
#include "automation/timeouts.h"
#include "browser/errors.h"
#include "common/email_addresses.h"
#include "common/version.h"

namespace automation {

namespace {

using Clock = std::chrono::steady_clock;
using FrameDocument = browser::Page::FrameDocument;

// Set when the page changed between redaction and its picture, so the picture is dropped.
constexpr const char* changed_text = "화면이 바뀌어 사진을 넣지 않았습니다";

// Runs in every frame's isolated world before the screenshot, so that the picture and the HTML
// hold what the file may: no value of any field (hidden ones included), no credential in any
// spelling redacted() knows (the ID where it stands alone), no address but the run's own (the one
// definition of common/email_addresses.h, over each run of text a reader sees as one). Gives back
// the frame's title and its document's HTML, which redacted() goes over once more.
constexpr std::string_view redact_frame_template = R"JS((arg) => {
    const addresses = @ADDRESSES@;
    const keep = new Set(arg.own);
    const lower = (c) => (c >= 'A' && c <= 'Z' ? c.toLowerCase() : c);
    const hexValue = (c) => (c !== undefined && /^[0-9A-Fa-f]$/.test(c) ? parseInt(c, 16) : -1);
    const isEscape = (text, at) => text[at] === '%' && hexValue(text[at + 1]) >= 0 && hexValue(text[at + 2]) >= 0;
    const escaped = (text, at) => String.fromCharCode(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2]));

    // Where one character of a secret, spelt as it may be from `at`, ends: as redacted() does.
    const references = {'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'};
    const encoder = new TextEncoder();
    const percentEnd = (text, at, ch) => {
        let p = at;
        for (const byte of encoder.encode(ch)) {
            if (!isEscape(text, p) || escaped(text, p).charCodeAt(0) !== byte) return 0;
            p += 3;
        }
        return p;
    };
    const spellingsEnd = (text, at, ch, ends) => {
        if (at >= text.length) return;
        if (text.startsWith(ch, at) || (ch.length === 1 && lower(text[at]) === lower(ch))) ends.push(at + ch.length);
        if (ch === ' ' && text[at] === '+') ends.push(at + 1);
        const percent = percentEnd(text, at, ch);
        if (percent) ends.push(percent);
        if (references[ch] && text.startsWith(references[ch], at)) ends.push(at + references[ch].length);
    };
    const matchEnd = (text, at, form) => {
        const c = text[at];
        if (lower(c) !== lower(form[0]) && c !== '%' && c !== '&' && c !== '+') return 0;
        let now = [at];
        for (const ch of form) {
            const next = [];
            for (const position of now) spellingsEnd(text, position, ch, next);
            if (!next.length) return 0;
            now = [...new Set(next)].sort((a, b) => a - b);
        }
        return now[now.length - 1];
    };

    // The ID counts only as a token of its own, as redacted() decides it.
    const isIdCharacter = (c) => c !== undefined && /^[A-Za-z0-9_]$/.test(c);
    const joins = (c) => c === '.' || c === '-';
    const escapeAt = (text, at) => at + 2 < text.length && isEscape(text, at);
    const before = (text, at) => (at >= 3 && escapeAt(text, at - 3) ? {byte: escaped(text, at - 3), spelt: 3}
                                                                    : {byte: at > 0 ? text[at - 1] : ' ', spelt: 1});
    const after = (text, end) => (escapeAt(text, end) ? {byte: escaped(text, end), spelt: 3}
                                                      : {byte: end < text.length ? text[end] : ' ', spelt: 1});
    const standsAlone = (text, start, end) => {
        const left = before(text, start);
        const right = after(text, end);
        if (isIdCharacter(left.byte) || isIdCharacter(right.byte)) return false;
        if (joins(left.byte) && start >= left.spelt && isIdCharacter(before(text, start - left.spelt).byte)) return false;
        return !(joins(right.byte) && isIdCharacter(after(text, end + right.spelt).byte));
    };
    // Every spelling of every form as one pattern, broader than the search below (either case of
    // everything): most texts hold none, and the pattern says so at the speed of the page's own
    // regular expressions.
    const escapeForPattern = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const spellingPattern = (ch) => {
        const spellings = [escapeForPattern(ch), Array.from(encoder.encode(ch), (b) => '%' + (b < 16 ? '0' : '') +
            b.toString(16)).join('')];
        if (ch === ' ') spellings.push('\\+');
        if (references[ch]) spellings.push(references[ch]);
        return '(?:' + spellings.join('|') + ')';
    };
    const forms = arg.password.concat(arg.id);
    const anySecret = forms.length ? new RegExp(forms.map((f) => Array.from(f, spellingPattern).join('')).join('|'), 'i')
                                   : null;
    const withoutSecrets = (input) => {
        const text = String(input);
        if (!anySecret || !anySecret.test(text)) return text;
        let out = '';
        for (let at = 0; at < text.length;) {
            let end = 0;
            for (const form of arg.password) end = Math.max(end, matchEnd(text, at, form));
            for (const form of arg.id) {
                const idEnd = matchEnd(text, at, form);
                if (idEnd > end && standsAlone(text, at, idEnd)) end = idEnd;
            }
            if (end > at) {
                out += arg.hidden;
                at = end;
            } else {
                out += text[at++];
            }
        }
        return out;
    };
    const redact = (text) => addresses.mask(withoutSecrets(text), keep);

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

    // Text nodes with only inline elements between them read as one text ("kim<wbr>@corp.kr").
    const isInline = (node) => node.nodeType === Node.ELEMENT_NODE && addresses.inlineTags.has(node.localName);
    const closesOnlyInline = (from, to) => {
        for (let e = from.parentNode; e && !e.contains(to); e = e.parentNode) if (!isInline(e)) return false;
        return true;
    };
    const runs = [];
    let run = [];
    let joinable = false;
    const walker = document.createTreeWalker(
        document, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.nodeType === Node.ELEMENT_NODE) {
            if (!isInline(node)) joinable = false;
        } else if (node.nodeType === Node.COMMENT_NODE) {
            node.nodeValue = redact(node.nodeValue);
        } else {
            if (run.length && joinable && closesOnlyInline(run[run.length - 1], node)) {
                run.push(node);
            } else {
                if (run.length) runs.push(run);
                run = [node];
            }
            joinable = true;
        }
    }
    if (run.length) runs.push(run);
    for (const nodes of runs) {
        const texts = addresses.maskRuns(nodes.map((n) => withoutSecrets(n.nodeValue)), keep);
        nodes.forEach((n, i) => {
            if (n.nodeValue !== texts[i]) n.nodeValue = texts[i];
        });
    }

    // Only what redaction changes is set again, and never what would load something anew (setting
    // a frame's src, even to itself, reloads it): no picture shows those, and the HTML kept is
    // redacted afterwards either way.
    const loading = new Set(['src', 'srcset', 'srcdoc', 'poster']);
    const loads = (element, name) => loading.has(name) ||
        (name === 'data' && element.localName === 'object') || (name === 'href' && element.localName === 'link') ||
        element.localName === 'meta' || element.localName === 'base';
    for (const element of document.querySelectorAll('*')) {
        for (const name of element.getAttributeNames()) {
            if (loads(element, name)) continue;
            const value = element.getAttribute(name);
            const masked = redact(value);
            if (masked !== value) element.setAttribute(name, masked);
        }
    }
    return {title: redact(document.title), html: document.documentElement ? document.documentElement.outerHTML : ''};
})JS";

// The script is built once: the address-matching code from email_addresses_js replaces the single
// @ADDRESSES@ placeholder. In each frame it empties field values, unselects selects and strips
// option values. It masks secrets and foreign addresses in text runs, comments and attributes,
// leaving untouched the attributes that would reload something, and returns the title and
// outerHTML.
const std::string& redact_frame_js() {
    static const std::string js = [] {
        std::string text(redact_frame_template);
        const std::string_view slot = "@ADDRESSES@";
        // find must locate the placeholder; if it did not, find would give npos and replace would
        // throw std::out_of_range. Only the first occurrence is replaced.
        return text.replace(text.find(slot), slot.size(), common::email_addresses_js());
    }();
    return js;
}

// Resolves once every document of the page (frames within frames included) has loaded, so that
// the picture is not of a page its own scripts have yet to draw, as the browser's error page is.
constexpr const char* loaded_js = R"JS(() => new Promise((resolve) => {
    const documents = (view, out) => {
        try {
            out.push(view.document);
        } catch (e) {}
        for (let i = 0; i < view.frames.length; ++i) documents(view.frames[i], out);
        return out;
    };
    const check = () => (documents(window, []).every((d) => d.readyState === 'complete') ? resolve(true)
                                                                                            : setTimeout(check, 20));
    check();
}))JS";

// In the script, password forms are hidden wherever they match in any spelling: percent escapes,
// "+" for a space, the four HTML references, or single ASCII letters in either case. ID forms are
// hidden only where standsAlone finds no neighbouring identifier character. Own addresses are
// normalised so the script's kept set compares like its matches.
nlohmann::json redaction_arg(const DiagnosticSecrets& secrets) {
    const HiddenForms forms = hidden_forms(secrets);
    std::vector<std::string> own;
    for (const std::string& address : secrets.own_emails) own.push_back(common::normalised_address(address));
    return {
        {"password", forms.password}, {"id", forms.id}, {"own", own}, {"hidden", std::string(hidden_text)}};
}

class Budget {
public:
    // The deadline is fixed at construction; every step shares it rather than getting its own
    // timeout.
    explicit Budget(int ms) : until_(Clock::now() + std::chrono::milliseconds(ms)) {}
    browser::TimeoutOptions left() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until_ - Clock::now()).count();
        // Never below 1 ms. With a 5000 ms budget, 4990 ms used gives 10, and 6000 ms used gives
        // -1000, clamped to 1, so late steps fail fast instead of getting a zero or negative
        // timeout.
        return {.timeout_ms = static_cast<int>(std::max<long long>(ms, 1))};
    }

private:
    Clock::time_point until_;
};

bool browser_gone(const browser::Error& e) {
    // Only a closed or crashed browser counts as gone; then nothing more can be taken, so callers
    // pass the error on.
    return e.kind() == browser::ErrorKind::closed || e.kind() == browser::ErrorKind::crashed;
}

// What a step that gave up says in the file.
std::string why_not(const browser::Error& e, const char* verb, const DiagnosticSecrets& secrets) {
    if (e.kind() == browser::ErrorKind::timeout) return std::string("시간 안에 ") + verb + "지 못했습니다";
    // The error text is redacted too, as it may quote what the page or its address held.
    return std::string(verb) + "지 못했습니다 (" + redacted(e.what(), secrets) + ")";
}

// The work frame first: where the run failed, and what a maintainer reads first.
std::vector<std::size_t> capture_order(const std::vector<FrameDocument>& frames) {
    // Two passes keep document order within each group; every frame named "work" comes first.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].name == "work") order.push_back(i);
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].name != "work") order.push_back(i);
    return order;
}

// Every frame redacted in the page, as it is kept; none when one of them could not be (the
// picture would show it unredacted).
struct RedactedFrames {
    // Indexed like the input frame list, not like capture order, so the kept frames stay in
    // document order.
    std::vector<std::optional<Diagnostic::Frame>> frames;
    bool all = true;
};

RedactedFrames redact_frames(browser::Page& page, const std::vector<FrameDocument>& frames,
                             const DiagnosticSecrets& secrets, const Budget& budget,
                             std::vector<std::string>& not_taken) {
    // Pre-sized so frames[i] lines up with the input; a frame that could not be redacted stays
    // nullopt.
    RedactedFrames out{.frames = std::vector<std::optional<Diagnostic::Frame>>(frames.size()), .all = true};
    const nlohmann::json arg = redaction_arg(secrets);
    for (std::size_t i : capture_order(frames)) {
        // Redacted before the try, so the failure message below can name the frame's address too.
        const std::string url = redacted(frames[i].url, secrets);
        try {
            const nlohmann::json value =
                page.evaluate_in_frame(frames[i].frame_id, redact_frame_js(), arg, budget.left());
            // A result that is not an object gives an empty title and HTML rather than a failure.
            const auto text = [&](const char* key) {
                return value.is_object() ? value.value(key, std::string()) : std::string();
            };
            out.frames[i] =
                Diagnostic::Frame{url, redacted(text("title"), secrets), redacted(text("html"), secrets)};
        } catch (const browser::Error& e) {
            if (browser_gone(e)) throw;
            // One frame left unredacted rules out the screenshot, since the picture would show it
            // as the printer drew it.
            out.all = false;
            // Frames are numbered from 1 in document order, not in capture order.
            not_taken.push_back("프레임 " + std::to_string(i + 1) + " (" + url +
                                ")의 HTML: " + why_not(e, "읽", secrets));
        }
    }
    return out;
}

// The picture of the page as redacted, if nothing in it changed meanwhile; else why there is none.
void take_screenshot(browser::Page& page, const std::vector<FrameDocument>& redacted_frames,
                     const Budget& budget, Diagnostic& d) {
    try {
        std::string shot = page.screenshot(budget.left());
        // The picture is taken before re-listing frames, and is kept only if the list equals the
        // one taken before redaction; a frame that navigated or reloaded meanwhile drops it.
        if (page.frame_documents(budget.left()) == redacted_frames)
            d.screenshot_png = std::move(shot);
        else
            d.screenshot_note = changed_text;
    } catch (const browser::Error& e) {
        if (browser_gone(e)) throw;
        d.screenshot_note =
            e.kind() == browser::ErrorKind::timeout ? "시간 안에 찍지 못했습니다" : "찍지 못했습니다";
    }
}

}  // namespace

Diagnostic capture_diagnostic(browser::Browser& browser, browser::Page& page, const std::string& printer,
                              const std::exception_ptr& failure, const std::vector<std::string>& log,
                              const DiagnosticSecrets& secrets) {
    // One budget for the whole capture; a slow early step leaves less time for the later ones.
    const Budget budget(timeouts::diagnostic_capture);
    const ClassifiedFailure classified = classify_failure(failure);
    Diagnostic d;
    d.printer = printer;
    d.at = std::chrono::system_clock::now();
    d.kind = classified.kind_text;
    // Uses the same secrets as the page redaction, so the failure text and log lines hold no
    // credential either.
    d.failure = redacted(classified.text, secrets);
    d.program_version = common::program_version();
    for (const std::string& line : log) d.log.push_back(redacted(line, secrets));

    // A page still loading gets a little of the time to finish; a page that never does is held
    // as it is.
    try {
        // The loading wait gets at most a fifth of the budget, or what is left if less. With a
        // 10000 ms budget it waits up to 2000 ms; a timeout is ignored and the page is taken as it
        // is.
        page.locator("html").evaluate(
            loaded_js, nullptr,
            {.timeout_ms = std::min(timeouts::diagnostic_capture / 5, budget.left().timeout_ms)});
    } catch (const browser::Error& e) {
        if (browser_gone(e)) throw;
    }
    // The page holds still from here to its picture: a page that refreshes itself, a frame that
    // navigates, would otherwise be pictured as the printer drew it rather than as redacted.
    std::unique_ptr<browser::PageHold> hold;
    try {
        // hold may stay null; the comparison after the screenshot still drops a changed picture.
        hold = page.hold_still(budget.left());
    } catch (const browser::Error& e) {
        // The comparison after the picture still sees what changed.
        if (browser_gone(e)) throw;
    }
    std::vector<FrameDocument> frames;
    try {
        // On failure frames stays empty, so no frame is redacted and no screenshot is taken; the
        // reason goes both to the screenshot note and to not_taken.
        frames = page.frame_documents(budget.left());
    } catch (const browser::Error& e) {
        if (browser_gone(e)) throw;
        d.screenshot_note = "프레임 목록을 " + why_not(e, "읽", secrets);
        d.not_taken.push_back("프레임: " + why_not(e, "읽", secrets));
    }
    if (!frames.empty()) {
        RedactedFrames taken = redact_frames(page, frames, secrets, budget, d.not_taken);
        if (taken.all)
            take_screenshot(page, frames, budget, d);
        else
            d.screenshot_note = "가리지 못한 프레임이 있어 사진을 넣지 않았습니다";
        // Frames that could not be redacted are left out of the diagnostic entirely.
        for (auto& frame : taken.frames)
            if (frame) d.frames.push_back(std::move(*frame));
    }
    // The page is released once HTML and picture are taken; the browser version does not need a
    // still page.
    hold.reset();
    try {
        d.browser_version = browser.version();
    } catch (const browser::Error& e) {
        if (browser_gone(e)) throw;
        d.not_taken.push_back("브라우저 버전: " + why_not(e, "읽", secrets));
    }
    // The screenshot's reason goes first in not_taken. After a failed frame list, the entries read
    // "화면 사진: …" then "프레임: …".
    if (!d.screenshot_note.empty())
        d.not_taken.insert(d.not_taken.begin(), "화면 사진: " + d.screenshot_note);
    return d;
}

}  // namespace automation
