#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "browser/locator.h"
#include "browser/options.h"

namespace browser {

namespace protocol {
class PageSession;
struct DialogState;
}  // namespace protocol

// A JavaScript dialog the page opened (alert, confirm, prompt, beforeunload). The answer is
// sent when the handler returns. Dismissing a beforeunload dialog keeps the page, so the
// navigation that asked is cancelled (an action that caused it returns).
class Dialog {
public:
    std::string type() const;  // "alert", "confirm", "prompt" or "beforeunload"
    std::string message() const;
    void accept(const std::string& prompt_text = {});
    void dismiss();

    explicit Dialog(std::shared_ptr<protocol::DialogState> state);

private:
    std::shared_ptr<protocol::DialogState> state_;
};

class Keyboard {
public:
    // A key by its name ("Tab", "Enter", "Escape", "Backspace", "Delete", "Arrow…", "Home",
    // "End", "PageUp", "PageDown", "F1"…"F12", a letter or digit), optionally with modifiers
    // ("Shift+Tab"), as real key-down and key-up events to the focused element. Like a click,
    // it returns only once a navigation it started (Enter in a form) has loaded, also in the
    // frame that holds the focused element.
    void press(const std::string& key) const;

    explicit Keyboard(std::shared_ptr<protocol::PageSession> session);

private:
    std::shared_ptr<protocol::PageSession> session_;
};

// What opening a page came to.
struct Response {
    // The document's HTTP status; 0 when no HTTP answer made it (about:blank, data:, a file, a
    // change of the fragment only).
    int status = 0;
};

// While it lives, the page it was made for stops running its own scripts (its timers and handlers
// included); made after the page stopped loading. Our isolated world still runs. Ending it lets
// the page's scripts run again.
class PageHold {
public:
    explicit PageHold(std::shared_ptr<protocol::PageSession> session);
    ~PageHold();
    PageHold(const PageHold&) = delete;
    PageHold& operator=(const PageHold&) = delete;

private:
    std::shared_ptr<protocol::PageSession> session_;
};

class Page {
public:
    // Opens `url` and waits for the new document's DOMContentLoaded. A server's answer is a
    // Response whatever its status (404 included, with or without a page of its own). A
    // navigation that fails on the network fails at once with NavigationError
    // ("페이지를 열지 못했습니다: http://127.0.0.1:1/ (net::ERR_CONNECTION_REFUSED)"); one that ends
    // without a document (cancelled, a download, 204) fails with Error of kind navigation; a
    // change of the fragment only returns at once. The time-out reads
    // "시간 초과(30000 ms): 페이지 열기 {url}".
    Response goto_url(const std::string& url, TimeoutOptions options = {});
    // The main frame's address, as last reported by the browser.
    std::string url() const;
    // The certificate the main frame's document came with over HTTPS: the server's own (the first
    // of its chain), DER in base64; "" when the document did not come over HTTPS or the browser
    // keeps none for its origin.
    std::string server_certificate(TimeoutOptions options = {}) const;
    // Returns once no frame of the page is on its way to a new document: each has reached
    // DOMContentLoaded, or its navigation failed or was cancelled. For a page an action began to
    // open that outlasted the action's time-out (PageLoadTimeoutError). The time-out reads
    // "시간 초과(30000 ms): 페이지 로딩 대기".
    void wait_for_load_state(TimeoutOptions options = {}) const;

    // The handler sees every dialog as it opens and must accept or dismiss it; a dialog the
    // handler leaves unanswered is dismissed. Without a handler dialogs are dismissed.
    // The handler runs on the connection's reader thread, since the page stalls until the
    // dialog is answered: it must only look at the dialog and answer it. Other browser calls
    // made from it fail with Error, and an exception it throws dismisses the dialog.
    void on_dialog(std::function<void(Dialog&)> handler);

    Keyboard keyboard() const;

    Locator locator(const std::string& selector) const;
    Locator get_by_role(const std::string& role, const std::string& name = {}) const;
    Locator get_by_text(const std::string& text) const;
    Locator get_by_text(const Regex& regex) const;
    Locator get_by_title(const std::string& title) const;
    FrameLocator frame_locator(const std::string& selector) const;

    // What the page shows now (its viewport), as a PNG image, base64-encoded.
    std::string screenshot(TimeoutOptions options = {}) const;

    // One frame of the page, and what a script gave back in it.
    struct FrameValue {
        std::string url;
        nlohmann::json value;
    };
    // Calls `js` (a function of one argument, given `arg`) in every frame of the page, the top
    // document first, then its frames in document order, each in the isolated world the page's
    // own scripts do not see; a frame whose document is replaced meanwhile is asked again.
    std::vector<FrameValue> evaluate_in_frames(const std::string& js, const nlohmann::json& arg = nullptr,
                                               TimeoutOptions options = {}) const;

    // The address of every frame of the page the browser reports (Page.getFrameTree), the top
    // document first; nothing is run in them, so a frame no query reaches does not hold it up.
    std::vector<std::string> frame_urls(TimeoutOptions options = {}) const;

    // The page stops loading and running its scripts, so that what is read of it and its picture
    // show one and the same page.
    [[nodiscard]] std::unique_ptr<PageHold> hold_still(TimeoutOptions options = {}) const;

    // Each frame of the page as the browser lists it now, the top document first, then its frames
    // in document order: its id, the id of the load that made its document (a new document has a
    // new one), its name and address.
    struct FrameDocument {
        std::string frame_id, loader_id, name, url;
        bool operator==(const FrameDocument&) const = default;
    };
    std::vector<FrameDocument> frame_documents(TimeoutOptions options = {}) const;

    // Calls `js` as evaluate_in_frames does, in the one frame `frame_id`; fails with Error of kind
    // navigation when that frame is no longer there.
    nlohmann::json evaluate_in_frame(const std::string& frame_id, const std::string& js,
                                     const nlohmann::json& arg = nullptr, TimeoutOptions options = {}) const;

    // Closes the page; later calls on it fail with Error.
    void close();

    explicit Page(std::shared_ptr<protocol::PageSession> session);

private:
    std::shared_ptr<protocol::PageSession> session_;
};

}  // namespace browser
