// Other people's e-mail addresses in what a diagnostic keeps (automation/diagnostic_file.h): no
// address survives the masking, whatever text surrounds it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "automation/diagnostic_file.h"
#include "fuzz_support.h"

namespace {

// An address as the masking looks for one, read plainly: ASCII letters, digits and "._%+-"
// before the "@" (a sentence's dots in front are not part of it), and after it a domain of
// letters, digits, hyphens and dots with a dot inside, neither starting nor ending with one.
bool is_local(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("._%+-", c));
}
bool is_domain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The first address in `text`, or an empty view.
std::string_view first_address(std::string_view text) {
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        std::size_t start = at;
        while (start > 0 && is_local(text[start - 1])) --start;
        while (start < at && text[start] == '.') ++start;
        std::size_t end = at + 1;
        while (end < text.size() && is_domain(text[end])) ++end;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
        const std::string_view domain = text.substr(at + 1, end - at - 1);
        const bool dotted = domain.find('.') != std::string_view::npos && domain.front() != '.' &&
                            domain.find("..") == std::string_view::npos;
        if (start < at && dotted) return text.substr(start, end - start);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string masked = automation::redacted(text, automation::DiagnosticSecrets{});
    const std::string_view survivor = first_address(masked);
    fuzz::require(survivor.empty(), "no address survives the masking", std::string(text) + " -> " + masked);
    return 0;
}
