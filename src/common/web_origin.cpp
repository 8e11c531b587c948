/*
 * Splits an http or https URL into the scheme, host and authority of a WebOrigin, lowering the
 * scheme and the host.
 */
#include "common/web_origin.h"

#include <algorithm>
#include <cctype>

namespace common {

std::optional<WebOrigin> web_origin(std::string_view url) {
    WebOrigin origin;
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    origin.scheme = std::string(url.substr(0, colon));
    std::transform(origin.scheme.begin(), origin.scheme.end(), origin.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Cuts from the last '@': anything before it is user information, not part of the authority.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with('[')) {
        // Without a closing ']', find gives npos and npos + 1 wraps to 0, so the host is empty and
        // rejected below.
        host = host.substr(0, host.find(']') + 1);  // an IPv6 address, its colons its own
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return std::nullopt;
    origin.authority = std::string(authority);
    origin.host = std::string(host);
    std::transform(origin.host.begin(), origin.host.end(), origin.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

}  // namespace common
