// What the browser knows of the certificates of the pages it opened.
#include "browser/driver.h"
#include "browser/errors.h"
#include "browser/page.h"
#include "browser/protocol/browser_process.h"
#include "browser/protocol/page_session.h"
#include "browser/protocol/trace.h"
#include "common/web_origin.h"

namespace browser {

std::string Page::server_certificate(TimeoutOptions options) const {
    const auto origin = common::web_origin(url());
    if (!origin || origin->scheme != "https") return {};
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "인증서 읽기 " + origin->origin());
    const protocol::TraceScope trace(deadline.what);
    std::uint64_t before = 0;
    {
        std::lock_guard lock(session_->connection().mutex());
        before = session_->security_states();
    }
    // Turned on, the Security domain says at once what the page's connection is; it is turned off
    // again, as a run needs none of its events.
    session_->call("Security.enable", nlohmann::json::object(), deadline);
    nlohmann::json state;
    {
        std::unique_lock lock(session_->connection().mutex());
        session_->wait(
            lock, [&] { return session_->security_states() > before; }, deadline);
        state = session_->visible_security_state();
    }
    session_->send("Security.disable", nlohmann::json::object());
    const nlohmann::json chain = state.value("certificateSecurityState", nlohmann::json::object())
                                     .value("certificate", nlohmann::json::array());
    if (!chain.is_array() || chain.empty() || !chain.front().is_string()) return {};
    return chain.front().get<std::string>();
}

CertificateLook Browser::look_at_certificate(const std::string& url, TimeoutOptions options) {
    const auto created = process_->call("Target.createBrowserContext", {{"disposeOnDetach", true}});
    const std::string context_id = created.value("browserContextId", std::string());
    struct Dispose {
        protocol::BrowserProcess& browser;
        const std::string& id;
        ~Dispose() {
            try {
                if (browser.connected())
                    browser.call("Target.disposeBrowserContext", {{"browserContextId", id}});
            } catch (const Error&) {
                // Gone with the browser.
            }
        }
    } dispose{*process_, context_id};
    process_->call("Browser.setDownloadBehavior", {{"behavior", "deny"}, {"browserContextId", context_id}});
    auto session = protocol::PageSession::open(process_, context_id);
    // This page's alone: the run's pages keep the browser's own judgement and their pins.
    session->call("Security.setIgnoreCertificateErrors", {{"ignore", true}});
    Page page(session);
    page.goto_url(url, options);
    return {page.url(), page.server_certificate(options)};
}

}  // namespace browser
