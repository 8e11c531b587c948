#pragma once

#include <string>

#include "browser/page.h"

namespace automation {

// Opens the printer's main page at `url` and makes sure it is a printer's admin page (a frame set
// with the frame titled "머리글 영역"). What stops it is told in the administrator's terms, with
// what to do: a printer that cannot be reached (browser::NavigationError), one that does not
// answer (browser::TimeoutError), an address that serves something else (std::runtime_error).
// Every frame of it on the printer's own host (any port) then, or a PrinterRefused (refusal.h)
// naming the first that is not.
void open_main_page(browser::Page& page, const std::string& ip, const std::string& url);

// The page's address and every frame's are on the printer's host (`ip` as the run was given it),
// or on none (about:blank); else PrinterRefused, naming the other host.
void expect_printer_host(browser::Page& page, const std::string& ip);

// The text of each, for a caller that shows or compares them. `net_error` is the browser's name
// for the network failure ("net::ERR_CONNECTION_REFUSED"), `reason` why a page is not the
// printer's ("HTTP 404").
std::string unreachable_message(const std::string& ip, const std::string& net_error);
std::string no_answer_message(const std::string& ip, int timeout_ms);
std::string not_a_printer_message(const std::string& ip, const std::string& reason);

}  // namespace automation
