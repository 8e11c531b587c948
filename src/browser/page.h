#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browser/locator.h"
#include "browser/options.h"

namespace browser {

namespace detail {
class PageSession;
struct DialogState;
}  // namespace detail

// A JavaScript dialog the page opened (alert, confirm, prompt, beforeunload).
class Dialog {
public:
    std::string type() const;  // "alert", "confirm", "prompt" or "beforeunload"
    std::string message() const;
    void accept(const std::string& prompt_text = {});
    void dismiss();

    explicit Dialog(std::shared_ptr<detail::DialogState> state);

private:
    std::shared_ptr<detail::DialogState> state_;
};

class Keyboard {
public:
    // A key by its name ("Tab", "Enter", "Escape", "a"), as real key events.
    void press(const std::string& key) const;

    explicit Keyboard(std::shared_ptr<detail::PageSession> session);

private:
    std::shared_ptr<detail::PageSession> session_;
};

class Page {
public:
    // Opens `url` and waits for the new document's DOMContentLoaded.
    void goto_url(const std::string& url, TimeoutOptions options = {});
    std::string url() const;

    // The handler sees every dialog as it opens and must accept or dismiss it; a dialog the
    // handler leaves unanswered is dismissed. Without a handler dialogs are dismissed.
    void on_dialog(std::function<void(Dialog&)> handler);

    Keyboard keyboard() const;

    Locator locator(const std::string& selector) const;
    Locator get_by_role(const std::string& role, const std::string& name = {}) const;
    Locator get_by_text(const std::string& text) const;
    Locator get_by_text(const Regex& regex) const;
    Locator get_by_title(const std::string& title) const;
    FrameLocator frame_locator(const std::string& selector) const;

    void close();

    explicit Page(std::shared_ptr<detail::PageSession> session);

private:
    std::shared_ptr<detail::PageSession> session_;
};

}  // namespace browser
