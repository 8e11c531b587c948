/*
 * Splits a printer address into scheme, host, authority and port, and builds its main page URL and
 * its certificate key from those parts.
 */
#include "automation/printer_url.h"

#include <charconv>

namespace automation {

PrinterUrl printer_url(std::string_view printer) {
    PrinterUrl url{.scheme = "http", .host = {}, .authority = {}, .port = 80};
    if (printer.starts_with("http://")) {
        printer.remove_prefix(7);
    } else if (printer.starts_with("https://")) {
        url.scheme = "https";
        printer.remove_prefix(8);
    }
    // The scheme's default, replaced below only when a port is typed.
    url.port = url.scheme == "https" ? 443 : 80;
    url.authority = std::string(printer);
    const std::size_t colon = printer.find(':');
    // Without a colon, substr(0, npos) keeps the whole text as the host.
    url.host = std::string(printer.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view port = printer.substr(colon + 1);
        std::from_chars(port.data(), port.data() + port.size(), url.port);
    }
    return url;
}

std::string main_page_url(std::string_view printer) {
    const PrinterUrl url = printer_url(printer);
    return url.scheme + "://" + url.authority + "/web/guest/ko/websys/webArch/mainFrame.cgi";
}

std::string printer_key(std::string_view printer) {
    const PrinterUrl url = printer_url(printer);
    return url.scheme + "://" + url.host + ":" + std::to_string(url.port);
}

}  // namespace automation
