#pragma once

// A printer's address as a run is given it, typed: "HOST[:PORT]" (which means http://),
// "http://HOST[:PORT]" or "https://HOST[:PORT]". The address is checked before a run
// (user_list::printer_address_problem); this only takes it apart.

#include <string>
#include <string_view>

namespace automation {

struct PrinterUrl {
    std::string scheme;     // "http" or "https"
    std::string host;       // the IPv4 address, without the port
    std::string authority;  // the host with the port as typed: what goes into its URLs
    int port = 80;          // as typed, else the scheme's own
};

PrinterUrl printer_url(std::string_view printer);

// "http://{authority}/web/guest/ko/websys/webArch/mainFrame.cgi", or https.
std::string main_page_url(std::string_view printer);

// What a confirmed certificate is stored under: "{scheme}://{host}:{port}", the port always
// written, so that "10.0.0.5", "http://10.0.0.5" and "http://10.0.0.5:80" are one printer.
std::string printer_key(std::string_view printer);

}  // namespace automation
