/*
 * Manages launched browser processes. Each Driver holds shared pointers to the processes it
 * launched and closes them in stop or its destructor. A process-wide registry of weak pointers
 * lets kill_all_browsers reach every process still alive. Browser and BrowserContext are handles
 * over the shared process: a context is created with disposeOnDetach and downloads denied, and
 * closing it tolerates a browser already gone.
 */
#include "browser/driver.h"

#include <mutex>
#include <vector>

#include "browser/protocol/browser_process.h"
#include "browser/protocol/page_session.h"

namespace browser {

// Shared by copies of a BrowserContext handle, so every copy disposes the same context.
struct BrowserContext::State {
    std::string id;
};

BrowserContext::BrowserContext(std::shared_ptr<protocol::BrowserProcess> browser,
                               std::shared_ptr<State> state)
    : browser_(std::move(browser)), state_(std::move(state)) {}

Page BrowserContext::new_page() { return Page(protocol::PageSession::open(browser_, state_->id)); }

void BrowserContext::close() {
    // A disconnected browser has nothing left to dispose, so no call is made.
    if (!browser_->connected()) return;
    try {
        browser_->call("Target.disposeBrowserContext", {{"browserContextId", state_->id}});
    } catch (const TimeoutError&) {
        throw;
    } catch (const Error&) {
        // Gone already.
    }
}

Browser::Browser(std::shared_ptr<protocol::BrowserProcess> process) : process_(std::move(process)) {}

BrowserContext Browser::new_context() {
    auto created = process_->call("Target.createBrowserContext", {{"disposeOnDetach", true}});
    auto state = std::make_shared<BrowserContext::State>();
    // Empty when the reply carries no id.
    state->id = created.value("browserContextId", std::string());
    // Said, not left to the browser's default: a Windows browser saves to Downloads unasked, and
    // nothing a printer's page offers is ever to be saved.
    process_->call("Browser.setDownloadBehavior", {{"behavior", "deny"}, {"browserContextId", state->id}});
    return BrowserContext(process_, state);
}

void Browser::close() { process_->close(); }

bool Browser::is_connected() const { return process_->connected(); }

long Browser::process_id() const { return process_->process_id(); }

std::string Browser::version() const {
    return process_->call("Browser.getVersion", nlohmann::json::object()).value("product", std::string());
}

namespace {

// Every launched browser, for kill_all_browsers; a Driver's own list decides its life.
struct LiveBrowsers {
    // Guards the list between remember and kill_all_browsers.
    std::mutex mutex;
    std::vector<std::weak_ptr<protocol::BrowserProcess>> browsers;
};

LiveBrowsers& live_browsers() {
    static LiveBrowsers live;
    return live;
}

void remember(const std::shared_ptr<protocol::BrowserProcess>& process) {
    LiveBrowsers& live = live_browsers();
    std::lock_guard lock(live.mutex);
    // Expired entries are pruned at each launch, so the list does not grow with processes already
    // destroyed.
    std::erase_if(live.browsers, [](const auto& browser) { return browser.expired(); });
    live.browsers.push_back(process);
}

}  // namespace

void kill_all_browsers() {
    // Strong pointers are taken under the lock and the kills run after it is released; each lock()
    // keeps its process alive until its kill is done.
    std::vector<std::shared_ptr<protocol::BrowserProcess>> browsers;
    {
        LiveBrowsers& live = live_browsers();
        std::lock_guard lock(live.mutex);
        for (const auto& browser : live.browsers)
            if (auto process = browser.lock()) browsers.push_back(std::move(process));
    }
    for (auto& browser : browsers) browser->kill();
}

struct Driver::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<protocol::BrowserProcess>> browsers;
};

Driver::Driver() : state_(std::make_unique<State>()) {}

// The paths stop returns are discarded here.
Driver::~Driver() { stop(); }

Browser Driver::launch(const LaunchOptions& options) {
    auto process = protocol::BrowserProcess::launch(options);
    remember(process);
    std::lock_guard lock(state_->mutex);
    state_->browsers.push_back(process);
    return Browser(process);
}

// Swapping the list out under the lock makes a second stop, such as the destructor after an
// explicit call, find nothing to close. Profile folders that could not be removed are returned to
// the caller.
std::vector<std::filesystem::path> Driver::stop() {
    std::vector<std::shared_ptr<protocol::BrowserProcess>> browsers;
    {
        std::lock_guard lock(state_->mutex);
        browsers.swap(state_->browsers);
    }
    std::vector<std::filesystem::path> unremoved;
    for (auto& browser : browsers) {
        browser->close();
        if (auto profile = browser->unremoved_profile()) unremoved.push_back(std::move(*profile));
    }
    return unremoved;
}

}  // namespace browser
