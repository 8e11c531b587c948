/*
 * Finds the IPv4 addresses of installed network printers by running a system program under a time
 * limit and filtering its text. On Windows the system PowerShell lists printer port host
 * addresses. Elsewhere `lpstat -v` lists each queue's device URI, and the host part of every
 * network URI is pulled out first. Either output then goes through printer_ips_from_output, which
 * keeps only the lines that are an address once trimmed, sorted and without repeats. An empty run
 * result, a nonzero exit status or any exception gives an empty list.
 */
#include "platform/printer_discovery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>

#include "common/text.h"
#include "platform/run_captured.h"
#include "platform/text_decoding.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace platform {

namespace {

template <typename F>
void for_each_line(std::string_view text, F&& f) {
    while (!text.empty()) {
        // Either \r or \n ends a line, so "a\r\nb" gives "a", "" and "b"; callers skip the empty
        // line, since it has no ": " and matches no address.
        const std::size_t end = text.find_first_of("\r\n");
        f(text.substr(0, end));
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

std::vector<std::string> discover(std::chrono::milliseconds time_limit) {
    const std::filesystem::path powershell = system_powershell();
    if (powershell.empty()) return {};
    const auto run = platform::run_captured(
        powershell,
        {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
         R"ps(Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match '^(\d{1,3}\.){3}\d{1,3}$' } | Select-Object -ExpandProperty PrinterHostAddress)ps"},
        time_limit);
    // An empty result from run_captured or a nonzero exit status gives the empty list, whatever
    // output there was.
    if (!run || run->exit_status != 0) return {};
    return printer_ips_from_output(run->output);
}

#else

// CUPS holds the queues here; each queue's device URI names the printer's host.
std::vector<std::string> discover(std::chrono::milliseconds time_limit) {
    const auto run = platform::run_captured("lpstat", {"-v"}, time_limit);
    if (!run || run->exit_status != 0) return {};
    return printer_ips_from_output(device_hosts_from_lpstat(run->output));
}

#endif

}  // namespace

std::vector<std::string> printer_ips_from_output(std::string_view raw_output) {
    // Matched against the whole trimmed line, so an address inside other text, as in a URI, is not
    // taken.
    static const std::regex address(R"((\d{1,3}\.){3}\d{1,3})");
    std::set<std::string> found;  // std::string orders bytewise: "10.0.0.10" before "10.0.0.2"
    const std::string text = drop_invalid_utf8(raw_output);
    for_each_line(text, [&](std::string_view line) {
        const std::string candidate = common::trim(line);
        if (std::regex_match(candidate, address)) found.insert(candidate);
    });
    return {found.begin(), found.end()};
}

std::string device_hosts_from_lpstat(std::string_view lpstat_output) {
    std::string hosts;
    for_each_line(lpstat_output, [&](std::string_view line) {
        // "device for NAME: URI", or the same in the user's language: the URI follows the first ": ".
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return;
        const std::string uri = common::trim(line.substr(colon + 2));
        const std::string_view host = host_of_device_uri(uri);
        if (host.empty()) return;
        hosts.append(host);
        hosts += '\n';
    });
    return hosts;
}

#ifdef _WIN32

// From the system folder itself: a search by name would also look in the current folder, where
// a planted powershell.exe would run instead.
std::filesystem::path system_powershell() {
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // 0 means the call failed, and n >= MAX_PATH is the size the buffer would have needed; neither
    // gives a usable path.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::filesystem::path(std::wstring(dir, n)) / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";
}

#endif

std::vector<std::string> get_installed_printer_ips_within(std::chrono::milliseconds time_limit) {
    // Any exception from running or parsing becomes the empty list.
    try {
        return discover(time_limit);
    } catch (...) {
        return {};
    }
}

std::vector<std::string> get_installed_printer_ips() {
    return get_installed_printer_ips_within(printer_discovery_time_limit);
}

}  // namespace platform
