// The credentials and other people's e-mail addresses out of what a diagnostic holds.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "automation/diagnostic_file.h"
#include "common/email_addresses.h"
#include "common/text.h"

namespace automation {

namespace {

std::string base64(std::string_view bytes, const char* alphabet, bool padded) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned value = 0;
        for (std::size_t k = 0; k < 3; ++k)
            value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k <= n; ++k) out += alphabet[value >> (18 - 6 * k) & 63];
        if (padded) out.append(3 - n, '=');
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where in `text` one byte of a secret, spelt as it may be from `at`, ends: the byte itself,
// percent-encoded (either case of hex), "+" for a space as a form post has it, or the character
// reference the HTML serialiser writes. Several ends when several spellings fit.
void spellings_end(std::string_view text, std::size_t at, char byte, std::vector<std::size_t>& ends) {
    if (at >= text.size()) return;
    if (lower(text[at]) == lower(byte)) ends.push_back(at + 1);
    if (text[at] == '+' && byte == ' ') ends.push_back(at + 1);
    if (text[at] == '%' && at + 2 < text.size()) {
        const int high = hex_value(text[at + 1]), low = hex_value(text[at + 2]);
        if (high >= 0 && low >= 0 && static_cast<char>(high * 16 + low) == byte) ends.push_back(at + 3);
    }
    static constexpr std::pair<char, std::string_view> references[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
    for (const auto& [c, reference] : references)
        if (c == byte && text.substr(at, reference.size()) == reference)
            ends.push_back(at + reference.size());
}

// The end of the longest spelling of `form` that starts at `at`, or 0.
std::size_t match_end(std::string_view text, std::size_t at, std::string_view form) {
    const char c = text[at];
    if (lower(c) != lower(form.front()) && c != '%' && c != '&' && c != '+')
        return 0;  // most places: at once
    std::vector<std::size_t> now{at}, next;
    for (char byte : form) {
        next.clear();
        for (std::size_t position : now) spellings_end(text, position, byte, next);
        if (next.empty()) return 0;
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        now.swap(next);
    }
    return now.back();
}

bool escape_at(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == '%' && hex_value(text[at + 1]) >= 0 &&
           hex_value(text[at + 2]) >= 0;
}

// The character next to a match as a page means it (a percent escape decoded) and how many
// characters spell it; a blank beyond either end of the text.
struct Neighbour {
    char byte = ' ';
    std::size_t spelt = 1;
};

Neighbour escaped(std::string_view text, std::size_t at) {
    return {static_cast<char>(hex_value(text[at + 1]) * 16 + hex_value(text[at + 2])), 3};
}
Neighbour before(std::string_view text, std::size_t at) {
    if (at >= 3 && escape_at(text, at - 3)) return escaped(text, at - 3);
    return at > 0 ? Neighbour{text[at - 1], 1} : Neighbour{};
}
Neighbour after(std::string_view text, std::size_t end) {
    if (escape_at(text, end)) return escaped(text, end);
    return end < text.size() ? Neighbour{text[end], 1} : Neighbour{};
}

bool is_id_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool joins(char c) { return c == '.' || c == '-'; }

// Whether what stands from `start` to `end` is a token of its own: no letter, digit or "_" on
// either side, nor a "." or "-" that joins it to one ("adminTop.cgi", "ops-admin", "admin.js").
bool stands_alone(std::string_view text, std::size_t start, std::size_t end) {
    const Neighbour left = before(text, start);
    const Neighbour right = after(text, end);
    if (is_id_character(left.byte) || is_id_character(right.byte)) return false;
    if (joins(left.byte) && start >= left.spelt && is_id_character(before(text, start - left.spelt).byte))
        return false;
    return !(joins(right.byte) && is_id_character(after(text, end + right.spelt).byte));
}

std::string without_secrets(std::string_view text, const DiagnosticSecrets& secrets) {
    const HiddenForms forms = hidden_forms(secrets);
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = 0;
        for (const std::string& form : forms.password) end = std::max(end, match_end(text, at, form));
        for (const std::string& form : forms.id) {
            const std::size_t id_end = match_end(text, at, form);
            if (id_end > end && stands_alone(text, at, id_end)) end = id_end;
        }
        if (end > at) {
            out += hidden_text;
            at = end;
        } else {
            out += text[at++];
        }
    }
    return out;
}

}  // namespace

HiddenForms hidden_forms(const DiagnosticSecrets& secrets) {
    const auto forms_of = [](const std::string& secret) -> std::vector<std::string> {
        if (secret.empty()) return {};
        static const char standard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        static const char url_safe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        return {secret, base64(secret, standard, true), base64(secret, standard, false),
                base64(secret, url_safe, true), base64(secret, url_safe, false)};
    };
    // A one-letter ID would blank that letter wherever it stands alone.
    return {.password = forms_of(secrets.admin_pw),
            .id = common::code_points(secrets.admin_id) >= 2 ? forms_of(secrets.admin_id)
                                                             : std::vector<std::string>{}};
}

std::string redacted(std::string_view text, const DiagnosticSecrets& secrets) {
    return common::mask_email_addresses(without_secrets(text, secrets), secrets.own_emails);
}

std::string masked_email(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos) return "***";
    if (at == 0) return "***" + std::string(address);
    std::size_t first = 1;  // the whole of a first character that takes several bytes
    while (first < at && (static_cast<unsigned char>(address[first]) & 0xC0) == 0x80) ++first;
    return std::string(address.substr(0, first)) + "***" + std::string(address.substr(at));
}

}  // namespace automation
