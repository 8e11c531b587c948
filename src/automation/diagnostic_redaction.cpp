// The credentials and other people's e-mail addresses out of what a diagnostic holds.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "automation/diagnostic_file.h"
#include "common/text.h"

namespace automation {

namespace {

constexpr std::string_view hidden = "[숨김]";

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

// The forms a secret's bytes take in a page, a URL or a form post before the per-byte spellings
// below: as typed, and base64-encoded in either alphabet, with or without padding.
std::vector<std::string> forms_of(const std::string& secret) {
    static const char standard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const char url_safe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    return {secret, base64(secret, standard, true), base64(secret, standard, false),
            base64(secret, url_safe, true), base64(secret, url_safe, false)};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Where in `text` one byte of a secret, spelt as it may be from `at`, ends: the byte itself,
// percent-encoded (either case of hex), "+" for a space as a form post has it, or the character
// reference the HTML serialiser writes. Several ends when several spellings fit.
void spellings_end(std::string_view text, std::size_t at, char byte, std::vector<std::size_t>& ends) {
    if (at >= text.size()) return;
    if (text[at] == byte) ends.push_back(at + 1);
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
    if (c != form.front() && c != '%' && c != '&' && c != '+') return 0;  // most places: at once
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

std::string without_secrets(std::string_view text, const DiagnosticSecrets& secrets) {
    std::vector<std::string> forms;
    if (!secrets.admin_pw.empty()) forms = forms_of(secrets.admin_pw);
    // A one-letter ID would blank every such letter of the page.
    if (common::code_points(secrets.admin_id) >= 2)
        for (std::string& form : forms_of(secrets.admin_id)) forms.push_back(std::move(form));
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = 0;
        for (const std::string& form : forms) end = std::max(end, match_end(text, at, form));
        if (end > at) {
            out += hidden;
            at = end;
        } else {
            out += text[at++];
        }
    }
    return out;
}

bool is_local_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._%+-", c) != nullptr;
}
bool is_domain_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

std::string lower_trimmed(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Labels of letters, digits and hyphens, at least two of them.
bool is_domain(std::string_view domain) {
    if (domain.find('.') == std::string_view::npos) return false;
    return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string_view::npos;
}

std::string with_addresses_masked(const std::string& text, const std::vector<std::string>& own_emails) {
    std::vector<std::string> own;
    for (const std::string& address : own_emails) own.push_back(lower_trimmed(address));
    std::string out;
    std::size_t copied = 0;
    // Where a local part may begin: after the last address's "@", for an address written right
    // after another has its local part in the other's domain ("a@b.cokim@d.kr").
    std::size_t floor = 0;
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        std::size_t start = at;
        while (start > floor && is_local_char(text[start - 1])) --start;
        while (start < at && text[start] == '.') ++start;  // a sentence's dots are not the address's
        std::size_t end = at + 1;
        while (end < text.size() && is_domain_char(text[end])) ++end;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
        const std::string_view address(text.data() + start, end - start);
        if (start == at || !is_domain(address.substr(at + 1 - start))) continue;
        if (start < copied) {
            out.resize(out.size() - (copied - start));  // that domain's end, as it was copied
        } else {
            out.append(text, copied, start - copied);
        }
        const bool is_own = std::find(own.begin(), own.end(), lower_trimmed(address)) != own.end();
        out += is_own ? std::string(address) : masked_email(address);
        copied = end;
        floor = at + 1;
        at = end - 1;
    }
    out.append(text, copied);
    return out;
}

}  // namespace

std::string redacted(std::string_view text, const DiagnosticSecrets& secrets) {
    return with_addresses_masked(without_secrets(text, secrets), secrets.own_emails);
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
