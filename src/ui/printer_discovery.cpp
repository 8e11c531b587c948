/*
 * Lists the IPv4 addresses of printers installed on this PC by running a system tool and filtering
 * its output. On Windows it runs PowerShell from the system folder to print each printer port's
 * host address that looks like IPv4. Elsewhere it runs `lpstat -v`, takes the host from each
 * network device URI, and passes one host per line on. printer_ips_from_output drops bytes that
 * are not valid UTF-8, trims each line, and keeps only lines that are exactly a dotted quad,
 * deduplicated and sorted. get_installed_printer_ips turns any exception into the empty list.
 */
#include "ui/printer_discovery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>

#include "common/text.h"
#include "platform/run_captured.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace ui {

namespace {

// Length of the well-formed UTF-8 sequence at the front of `s`, 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view s) {
    // byte() does no bounds check. Index 0 is read only for a non-empty view, and later indexes
    // only after the size test below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Example: E2 82 AC has lead 3, second byte 0x82 in 80..BF and third 0xAC a continuation, so
    // it gives 3. A truncated E2 82 at the end gives 0.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

std::string drop_invalid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = utf8_sequence_length(bytes);
        if (n > 0) text.append(bytes.substr(0, n));
        // An invalid byte is dropped alone and scanning resumes at the next one. Example: FF 41
        // becomes "A".
        bytes.remove_prefix(n > 0 ? n : 1);
    }
    return text;
}

template <typename F>
void for_each_line(std::string_view text, F&& f) {
    while (!text.empty()) {
        // CR and LF each end a line. A CRLF pair therefore yields an empty line between them,
        // which both callers skip: it trims to nothing here and has no ": " in lpstat parsing.
        const std::size_t end = text.find_first_of("\r\n");
        f(text.substr(0, end));
        // A last line without a newline is still passed. A trailing newline empties the text, so
        // no extra empty line follows.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string_view host_of_device_uri(std::string_view uri) {
    static constexpr std::array<std::string_view, 6> network_schemes{"socket", "ipp",  "ipps",
                                                                     "lpd",    "http", "https"};
    const std::size_t sep = uri.find("://");
    if (sep == std::string_view::npos) return {};
    std::string scheme(uri.substr(0, sep));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::find(network_schemes.begin(), network_schemes.end(), scheme) == network_schemes.end()) return {};
    std::string_view authority = uri.substr(sep + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) return {};  // an IPv6 literal
    return authority.substr(0, authority.find(':'));
}

#ifdef _WIN32

// From the system folder itself: a search by name would also look in the current folder, where
// a planted powershell.exe would run instead.
std::filesystem::path system_powershell() {
    // GetSystemDirectoryW returns 0 on failure and a size of at least MAX_PATH when the path does
    // not fit. Either way no path is returned, and discovery finds nothing.
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::filesystem::path(std::wstring(dir, n)) / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";
}

std::vector<std::string> discover() {
    const std::filesystem::path powershell = system_powershell();
    if (powershell.empty()) return {};
    // -NoProfile keeps profile scripts from running. The command's own match is repeated by
    // printer_ips_from_output below.
    const auto run = platform::run_captured(
        powershell,
        {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
         R"ps(Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match '^(\d{1,3}\.){3}\d{1,3}$' } | Select-Object -ExpandProperty PrinterHostAddress)ps"});
    // A failed start or a non-zero exit gives the empty list rather than partial output.
    if (!run || run->exit_status != 0) return {};
    return printer_ips_from_output(run->output);
}

#else

// CUPS holds the queues here; each queue's device URI names the printer's host.
std::vector<std::string> discover() {
    const auto run = platform::run_captured("lpstat", {"-v"});
    if (!run || run->exit_status != 0) return {};
    // Hosts given as names rather than addresses reach the filter and are dropped there.
    return printer_ips_from_output(device_hosts_from_lpstat(run->output));
}

#endif

}  // namespace

std::vector<std::string> printer_ips_from_output(std::string_view raw_output) {
    static const std::regex address(R"((\d{1,3}\.){3}\d{1,3})");
    std::set<std::string> found;  // std::string orders bytewise: "10.0.0.10" before "10.0.0.2"
    const std::string text = drop_invalid_utf8(raw_output);
    for_each_line(text, [&](std::string_view line) {
        const std::string candidate = common::trim(line);
        // The set removes repeats, so a printer with two ports appears once.
        if (std::regex_match(candidate, address)) found.insert(candidate);
    });
    return {found.begin(), found.end()};
}

std::string device_hosts_from_lpstat(std::string_view lpstat_output) {
    std::string hosts;
    for_each_line(lpstat_output, [&](std::string_view line) {
        // "device for NAME: URI", or the same in the user's language: the URI follows the first ": ".
        const std::size_t colon = line.find(": ");
        // Lines without ": " are skipped.
        if (colon == std::string_view::npos) return;
        const std::string uri = common::trim(line.substr(colon + 2));
        const std::string_view host = host_of_device_uri(uri);
        if (host.empty()) return;
        // Each host ends in a newline, so the result reads as one address per line for
        // printer_ips_from_output.
        hosts.append(host);
        hosts += '\n';
    });
    return hosts;
}

std::vector<std::string> get_installed_printer_ips() {
    try {
        // Any exception from discovery becomes the empty list, keeping the promise of never
        // failing.
        return discover();
    } catch (...) {
        return {};
    }
}

}  // namespace ui
