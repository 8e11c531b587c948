#include "automation/main_page.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "automation/printer_navigation.h"
#include "automation/printer_url.h"
#include "automation/refusal.h"
#include "automation/timeouts.h"
#include "browser/errors.h"
#include "common/web_origin.h"

namespace automation {

namespace {

bool starts_with_any(const std::string& text, const std::array<const char*, 2>& prefixes) {
    for (const char* prefix : prefixes) {
        if (text.starts_with(prefix)) return true;
    }
    return false;
}

// What stands between the PC and the printer, by the browser's name for the failure.
std::string what_to_check(const std::string& net_error) {
    if (starts_with_any(net_error, {"net::ERR_PROXY_", "net::ERR_TUNNEL_"}))
        return "PC의 프록시 설정이 프린터와의 연결을 막고 있습니다. 프록시 예외에 프린터 주소를 "
               "넣어 달라고 IT 담당자에게 요청하세요.";
    if (starts_with_any(net_error, {"net::ERR_CERT_", "net::ERR_SSL_"}))
        return "프린터와 HTTPS 연결을 맺지 못했습니다(인증서 또는 암호화 설정). 프린터의 웹 관리 설정에서 "
               "인증서를 확인하세요.";
    return "프린터의 전원과 네트워크 연결, IP 주소를 확인하세요.";
}

}  // namespace

std::string unreachable_message(const std::string& ip, const std::string& net_error) {
    return "프린터에 연결하지 못했습니다: " + ip + "\n" + what_to_check(net_error) + " (" + net_error + ")";
}

std::string no_answer_message(const std::string& ip, int timeout_ms) {
    return "프린터가 응답하지 않습니다: " + ip + " (" + std::to_string(timeout_ms) +
           " ms)\n프린터의 전원과 네트워크 연결을 확인하세요.";
}

std::string not_a_printer_message(const std::string& ip, const std::string& reason) {
    return "이 주소에서 복합기 웹 관리 페이지를 찾지 못했습니다: " + ip + " (" + reason +
           ")\n프린터 IP가 맞는지 확인하세요.";
}

void open_main_page(browser::Page& page, const std::string& ip, const std::string& url) {
    browser::Response response;
    try {
        response = page.goto_url(url, {.timeout_ms = timeouts::main_page});
    } catch (const browser::NavigationError& e) {
        throw browser::NavigationError(unreachable_message(ip, e.net_error()), e.net_error());
    } catch (const browser::TimeoutError&) {
        throw browser::TimeoutError(no_answer_message(ip, timeouts::main_page));
    }
    if (response.status >= 400)
        throw std::runtime_error(not_a_printer_message(ip, "HTTP " + std::to_string(response.status)));
    // The document is there (DOMContentLoaded), and with it a frame set's frame elements.
    expect_printer_host(page, ip);
    if (page.locator(header_frame_host).count() == 0)
        throw std::runtime_error(not_a_printer_message(ip, "'머리글 영역' 프레임 없음"));
}

void expect_printer_host(browser::Page& page, const std::string& ip) {
    const std::string host = printer_url(ip).host;
    // Each frame's own address and, since a frame of another site runs where the browser may not
    // report it yet, where each frame element of the frame set leads. Nothing is run in the frames:
    // one of another site would hold the check up until its time-out.
    std::vector<std::string> urls = page.frame_urls({.timeout_ms = timeouts::main_page});
    const nlohmann::json sources = page.locator("html").evaluate(
        "() => Array.from(document.querySelectorAll('frame, iframe'), (f) => f.src)", nullptr,
        {.timeout_ms = timeouts::main_page});
    for (const nlohmann::json& src : sources)
        if (src.is_string()) urls.push_back(src.get<std::string>());
    for (const std::string& url : urls) {
        const auto origin = common::web_origin(url);
        if (origin && origin->host != host) throw PrinterRefused(other_host_text(origin->authority));
    }
}

}  // namespace automation
