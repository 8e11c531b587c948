#pragma once

#include <memory>

#include "browser/options.h"
#include "browser/page.h"

namespace browser {

namespace detail {
class BrowserProcess;
class ContextState;
}  // namespace detail

class BrowserContext {
public:
    Page new_page();
    void close();

    BrowserContext(std::shared_ptr<detail::BrowserProcess> browser,
                   std::shared_ptr<detail::ContextState> state);

private:
    std::shared_ptr<detail::BrowserProcess> browser_;
    std::shared_ptr<detail::ContextState> state_;
};

class Browser {
public:
    // An isolated context: no cookies or storage shared with any other.
    BrowserContext new_context();
    // Asks the browser to quit, and ends it if it does not.
    void close();
    bool is_connected() const;
    // The browser's main process, for diagnostics and tests.
    long process_id() const;

    explicit Browser(std::shared_ptr<detail::BrowserProcess> process);

private:
    std::shared_ptr<detail::BrowserProcess> process_;
};

// Owns every browser it launched. stop() and the destructor end them, close their pipes and
// remove their temporary profiles.
class Driver {
public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    Browser launch(const LaunchOptions& options);
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace browser
