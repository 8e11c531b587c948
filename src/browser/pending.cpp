
/*
 * Every browser entry point is defined here: constructors only store their arguments,
 * set_idle_hook and Driver::stop do nothing, Driver's special members are defaulted, and all other
 * members throw Error("browser layer not built yet") through pending. Locator::page builds a Page
 * from the locator's session and so, unlike Page's own members, returns normally; calling anything
 * on that Page still throws.
 */
#include "browser/driver.h"
#include "browser/errors.h"
#include "browser/idle.h"

// Placeholder until the browser layer is built.
namespace browser {
namespace { [[noreturn]] void pending() { throw Error("browser layer not built yet"); } }
// The hook is ignored and never stored or called.
void set_idle_hook(std::function<void()>) {}
// The session and query are kept so that a Locator built here can still give its session to
// page().
Locator::Locator(std::shared_ptr<detail::PageSession> s, std::shared_ptr<const detail::Query> q) : session_(std::move(s)), query_(std::move(q)) {}
Locator Locator::first() const { pending(); }
Locator Locator::nth(int) const { pending(); }
Locator Locator::locator(const std::string&) const { pending(); }
Locator Locator::filter_has_text(const std::string&) const { pending(); }
Locator Locator::get_by_role(const std::string&, const std::string&) const { pending(); }
Locator Locator::get_by_text(const std::string&) const { pending(); }
Locator Locator::get_by_text(const Regex&) const { pending(); }
Locator Locator::get_by_title(const std::string&) const { pending(); }
// Like every counting and reading member here, it never returns a value; the caller always gets
// Error.
int Locator::count() const { pending(); }
void Locator::wait_for(WaitOptions) const { pending(); }
void Locator::click(ClickOptions) const { pending(); }
void Locator::hover(ClickOptions) const { pending(); }
void Locator::check(ClickOptions) const { pending(); }
void Locator::fill(const std::string&, TimeoutOptions) const { pending(); }
std::string Locator::input_value(TimeoutOptions) const { pending(); }
bool Locator::is_visible() const { pending(); }
bool Locator::is_enabled(TimeoutOptions) const { pending(); }
void Locator::scroll_into_view_if_needed(TimeoutOptions) const { pending(); }
nlohmann::json Locator::evaluate(const std::string&, const nlohmann::json&, TimeoutOptions) const { pending(); }
std::string Locator::description() const { pending(); }
// Stores the session and the host query, the same pair Page::frame_locator passes.
FrameLocator::FrameLocator(std::shared_ptr<detail::PageSession> s, std::shared_ptr<const detail::Query> h) : session_(std::move(s)), host_(std::move(h)) {}
Locator FrameLocator::locator(const std::string&) const { pending(); }
Locator FrameLocator::get_by_role(const std::string&, const std::string&) const { pending(); }
Locator FrameLocator::get_by_text(const std::string&) const { pending(); }
Locator FrameLocator::get_by_text(const Regex&) const { pending(); }
Locator FrameLocator::get_by_title(const std::string&) const { pending(); }
FrameLocator FrameLocator::frame_locator(const std::string&) const { pending(); }
// A Dialog can be built, but type, message, accept and dismiss all throw.
Dialog::Dialog(std::shared_ptr<detail::DialogState> s) : state_(std::move(s)) {}
std::string Dialog::type() const { pending(); }
std::string Dialog::message() const { pending(); }
void Dialog::accept(const std::string&) { pending(); }
void Dialog::dismiss() { pending(); }
Keyboard::Keyboard(std::shared_ptr<detail::PageSession> s) : session_(std::move(s)) {}
void Keyboard::press(const std::string&) const { pending(); }
Page::Page(std::shared_ptr<detail::PageSession> s) : session_(std::move(s)) {}
// Navigation throws before anything is sent, so no page is ever opened.
void Page::goto_url(const std::string&, TimeoutOptions) { pending(); }
std::string Page::url() const { pending(); }
void Page::on_dialog(std::function<void(Dialog&)>) { pending(); }
Keyboard Page::keyboard() const { pending(); }
Locator Page::locator(const std::string&) const { pending(); }
Locator Page::get_by_role(const std::string&, const std::string&) const { pending(); }
Locator Page::get_by_text(const std::string&) const { pending(); }
Locator Page::get_by_text(const Regex&) const { pending(); }
Locator Page::get_by_title(const std::string&) const { pending(); }
FrameLocator Page::frame_locator(const std::string&) const { pending(); }
void Page::close() { pending(); }
// Both shared pointers are stored as given; neither is checked for null.
BrowserContext::BrowserContext(std::shared_ptr<detail::BrowserProcess> b, std::shared_ptr<detail::ContextState> s) : browser_(std::move(b)), state_(std::move(s)) {}
Page BrowserContext::new_page() { pending(); }
void BrowserContext::close() { pending(); }
Browser::Browser(std::shared_ptr<detail::BrowserProcess> p) : process_(std::move(p)) {}
BrowserContext Browser::new_context() { pending(); }
void Browser::close() { pending(); }
bool Browser::is_connected() const { pending(); }
// State has no members, so Driver's defaulted constructor and destructor hold nothing.
struct Driver::State {};
Driver::Driver() = default;
Driver::~Driver() = default;
// Launching always throws, so no Browser is ever produced.
Browser Driver::launch(const LaunchOptions&) { pending(); }
// Unlike launch, stop returns normally and never throws.
void Driver::stop() {}
}
namespace browser { Page Locator::page() const { return Page(session_); } }
