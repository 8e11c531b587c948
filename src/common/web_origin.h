#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

// Where an http or https URL leads, as a browser writes one: "https://127.0.0.2:8443/a?b" has the
// scheme "https", the host "127.0.0.2" and the authority "127.0.0.2:8443" (the host with the port
// as written, any user part left out). Nothing for a URL of another scheme (about:blank, data:,
// chrome-error:) or one without a host.
struct WebOrigin {
    std::string scheme;
    std::string host;
    std::string authority;

    // "https://127.0.0.2:8443".
    std::string origin() const { return scheme + "://" + authority; }
};

std::optional<WebOrigin> web_origin(std::string_view url);

}  // namespace common
