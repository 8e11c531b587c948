// The filter every text from outside passes before it is shown (common/outside_text.h), held to
// its contract: what comes out is UTF-8, holds none of the characters the filter exists to stop,
// keeps a line break only where the caller keeps them, lets plain text through as it is, and a
// second filtering of it stops nothing more.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/outside_text.h"
#include "fuzz_support.h"

namespace {

using common::LineBreaks;

// What the filter exists to stop: what a terminal obeys (C0 controls, DEL, C1 controls) and what
// makes one line look like another (the bidi controls, the Unicode line and paragraph breaks).
// A filter that stops more still passes; one that lets any of these through does not.
bool stopped(char32_t c, LineBreaks breaks) {
    if (c == U'\n') return breaks == LineBreaks::escape;
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// Text no filter of outside text has a reason to touch: printable ASCII but the backslash (which
// an escape may begin with), Hangul syllables and the common CJK ideographs.
bool plain(char32_t c) {
    return (c >= 0x20 && c < 0x7F && c != U'\\') || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0x4E00 && c <= 0x9FFF);
}

std::size_t count_of(char32_t wanted, const std::u32string& text) {
    std::size_t n = 0;
    for (const char32_t c : text) n += c == wanted;
    return n;
}

void holds_to_contract(std::string_view text, LineBreaks breaks) {
    const std::string once = common::outside_text(text, breaks);
    fuzz::require(fuzz::is_utf8(once), "what comes out is UTF-8", text);
    const std::u32string out = fuzz::code_points_of(once);
    for (const char32_t c : out)
        fuzz::require(!stopped(c, breaks), "nothing the filter stops comes out", text);

    const bool valid = fuzz::is_utf8(text);
    if (valid && breaks == LineBreaks::keep) {
        fuzz::require(count_of(U'\n', out) == count_of(U'\n', fuzz::code_points_of(text)),
                      "every line break is kept when the caller keeps them", text);
    }
    if (valid) {
        bool all_plain = true;
        for (const char32_t c : fuzz::code_points_of(text)) all_plain = all_plain && plain(c);
        if (all_plain) fuzz::require(once == text, "plain text passes as it is", text);
    }

    const std::string twice = common::outside_text(once, breaks);
    const std::u32string again = fuzz::code_points_of(twice);
    for (const char32_t c : again)
        fuzz::require(!stopped(c, breaks), "a second filtering stops nothing", text);
    // An escape's own backslash may be escaped again; short of that, nothing changes.
    if (once.find('\\') == std::string::npos)
        fuzz::require(twice == once, "filtering twice changes nothing", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    holds_to_contract(text, LineBreaks::escape);
    holds_to_contract(text, LineBreaks::keep);
    return 0;
}
