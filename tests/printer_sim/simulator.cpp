/*
 * Serves an imitation of a printer's web interface over httplib, plain or HTTPS with a certificate
 * made for the model's host, so tests can drive a browser through guest pages, a cookie login, the
 * address list and the add-entry wizard. Every request passes on_request first, which records it
 * in state_, adds the model's delays and may redirect or hang the request. Admin routes then run
 * through admin(), which holds mutex_ and finds the session from the cookie. State, sessions and
 * counters are shared by the worker threads under mutex_. Routes are added before the listeners
 * start, and destruction releases hung requests before stopping the listeners.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "printer_sim/certificate.h"
#include "printer_sim/pages.h"
#include "printer_sim/paths.h"
#include "printer_sim/printer_sim.h"
#include "printer_sim/state_json.h"
#include "printer_sim/template.h"
#include "printer_sim/wizard.h"

namespace printer_sim {
namespace {

constexpr const char* session_cookie = "wimsesid";
// Each keep-alive connection holds a worker; a browser opens six per host, and tests add their own.
constexpr size_t worker_threads = 16;

// httplib matches routes as regular expressions; the page paths hold dots.
std::string exact(std::string_view path) {
    // Only dots are escaped, so "/top.html" becomes the pattern "/top\.html"; other regex
    // characters pass through as they are.
    std::string pattern;
    for (char c : path) {
        if (c == '.') pattern += '\\';
        pattern += c;
    }
    return pattern;
}

void send_html(httplib::Response& res, const std::string& html) {
    // Pages change with the session and the stored entries, so each one is sent with no-store to
    // keep the browser from reusing an old copy.
    res.set_header("Cache-Control", "no-store");
    res.set_content(html, "text/html; charset=UTF-8");
}

std::string cookie_value(const httplib::Request& req, std::string_view name) {
    std::string cookies = req.get_header_value("Cookie");
    size_t pos = 0;
    // Walks the ";"-separated pairs, dropping leading spaces, and returns the value of the first
    // pair whose name matches; for "a=1; wimsesid=ab" and name "wimsesid" it returns "ab". With no
    // such cookie it returns an empty string.
    while (pos < cookies.size()) {
        size_t end = cookies.find(';', pos);
        if (end == std::string::npos) end = cookies.size();
        std::string_view pair = std::string_view(cookies).substr(pos, end - pos);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        // Requiring '=' right after the name keeps a cookie such as "wimsesidx=1" from matching.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        pos = end + 1;
    }
    return {};
}

std::string_view content_type_of(std::string_view name) {
    // Only SVG gets its own type, the one kind the image route accepts.
    if (name.ends_with(".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace

// A server listening on its own thread from construction to destruction.
class Listener {
public:
    Listener(httplib::Server& server, const std::string& host, int port) : server_(server) {
        // Port 0 lets httplib pick a free port and returns it; a fixed port only reports success,
        // so port_ stays -1 when binding fails and the constructor throws.
        if (port == 0) {
            port_ = server_.bind_to_any_port(host);
        } else if (server_.bind_to_port(host, port)) {
            port_ = port;
        }
        if (port_ <= 0)
            throw std::runtime_error("printer simulator cannot listen on " + host + ":" +
                                     std::to_string(port));
        // ended_ is set once listen_after_bind returns, even if it fails at once, so the wait
        // below cannot spin for ever on a loop that never started.
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            ended_ = true;
        });
        // httplib's stop() does nothing until the accept loop runs, so a simulator ended at once
        // would leave its listener waiting for ever.
        while (!server_.is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Listener() {
        // stop makes listen_after_bind return, and join then waits for the listening thread to
        // end.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server& server_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int port_ = -1;
};

std::unique_ptr<httplib::Server> server_for(const Model& model, OwnCertificate& own) {
    // Plain HTTP needs no certificate and leaves own untouched.
    if (!model.https) return std::make_unique<httplib::Server>();
    // The SSL server is given raw pointers into own, so the caller must keep own alive at least as
    // long as the server; the certificate is signed by the test authority only when
    // certificate_from_authority is set.
    own = make_certificate(model.host, model.certificate_from_authority ? &test_authority() : nullptr);
    auto server = std::make_unique<httplib::SSLServer>(own.certificate.get(), own.key.get());
    if (!server->is_valid()) throw std::runtime_error("printer simulator cannot serve HTTPS");
    return server;
}

class Simulator::Impl {
public:
    Impl(Model model, int port);
    ~Impl();
    int port() const { return listener_->port(); }
    int http_port() const { return redirector_ ? redirector_->port() : port(); }
    const Model& model() const { return model_; }
    const std::string& certificate_der() const { return own_.der; }
    State state() const;

private:
    // Per-login server state, keyed by the cookie token: the wizard in progress and the counters
    // show_list uses to decide when the printer ends the login.
    struct Session {
        Wizard wizard;
        // Entries this login has stored.
        int stores = 0;
        // Lists shown since the last store; each store resets it to 0.
        int lists_since_store = 0;
        bool list_shown = false;  // a list has been asked for in this login
    };
    using Sessions = std::map<std::string, Session>;
    using AdminHandler = std::function<void(const httplib::Request&, httplib::Response&, Sessions::iterator)>;

    void add_routes();
    void add_guest_routes();
    void add_admin_routes();
    void add_wizard_routes();
    httplib::Server::HandlerResponse on_request(const httplib::Request& req, httplib::Response& res);
    // Runs handler under the lock with the request's session, or sends the browser to the guest page.
    httplib::Server::Handler admin(AdminHandler handler);
    void log_in(const httplib::Request& req, httplib::Response& res);
    void show_list(httplib::Response& res, Sessions::iterator session);
    void post_step(WizardStep step, const httplib::Request& req, httplib::Response& res,
                   Sessions::iterator session);
    void store(const StoredEntry& entry);
    bool has_session(const httplib::Request& req) const;
    // How late the list asked for by `req` answers: first_list_delay_ms for a login's first list.
    int list_delay_ms(const httplib::Request& req);
    std::string new_token();

    // Fixed for the simulator's life, so handlers read it without taking mutex_.
    const Model model_;
    // The rows of the people listed before what a run stores, rendered once: a book of thousands
    // must not cost the simulator more than the printer's page costs the browser.
    const std::string rows_before_;
    // Declared before server_holder_, so it exists when server_for fills it and is destroyed after
    // the server that uses its certificate and key.
    OwnCertificate own_;
    std::unique_ptr<httplib::Server> server_holder_;
    // Refers to server_holder_'s server, plain or SSL, for route setup.
    httplib::Server& server_;
    std::optional<Listener> listener_;
    // http_redirects_to_https: the plain HTTP address and what answers there.
    httplib::Server redirect_server_;
    std::optional<Listener> redirector_;

    // never_answers: requests wait here until the simulator stops.
    std::mutex silence_mutex_;
    std::condition_variable silence_ended_;
    // Set once, by the destructor, under silence_mutex_.
    bool stopping_ = false;

    // Guards state_, sessions_, both generators and wizard_posts_; mutable so that state() and
    // has_session can lock it.
    mutable std::mutex mutex_;
    State state_;
    Sessions sessions_;
    std::mt19937 jitter_rng_;
    std::mt19937_64 token_rng_;
    // Form posts to any wizard step from any session, counted from 1; fail_on_submission and
    // session_ends_on_submission are matched against it.
    int wizard_posts_ = 0;
};

Simulator::Impl::Impl(Model model, int port)
    : model_(std::move(model)),
      rows_before_(pages::entry_rows(model_, model_.entries_before)),
      server_holder_(server_for(model_, own_)),
      server_(*server_holder_),
      jitter_rng_(model_.seed),
      token_rng_(std::random_device{}()) {
    // Requests are handled on a pool of worker_threads threads.
    server_.new_task_queue = [] { return new httplib::ThreadPool(worker_threads); };
    // Bounds how long stopping waits for an idle keep-alive connection.
    server_.set_keep_alive_timeout(1);
    add_routes();
    // With a redirector, the HTTPS listener takes any free port and the requested port goes to the
    // redirector, so the address the test asked for answers plain HTTP.
    listener_.emplace(server_, model_.host, model_.http_redirects_to_https ? 0 : port);
    if (model_.https && model_.http_redirects_to_https) {
        redirect_server_.set_keep_alive_timeout(1);
        redirect_server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                state_.requests.push_back(req.method + " " + req.target);
            }
            res.set_redirect("https://" + model_.host + ":" + std::to_string(this->port()) + req.target);
            return httplib::Server::HandlerResponse::Handled;
        });
        redirector_.emplace(redirect_server_, model_.host, port);
    }
}

Simulator::Impl::~Impl() {
    {
        // Setting stopping_ under silence_mutex_ means a waiting request cannot miss the wake-up
        // between its check and its wait.
        std::lock_guard lock(silence_mutex_);
        stopping_ = true;
    }
    silence_ended_.notify_all();
    // Stopping the listeners here joins their threads while mutex_, sessions_ and the silence
    // members, declared after them and so destroyed before them, still exist; the redirector goes
    // first because its handler reads this->port().
    redirector_.reset();
    listener_.reset();
}

State Simulator::Impl::state() const {
    std::lock_guard lock(mutex_);
    State snapshot = state_;
    // Any open session of any login counts as logged in.
    snapshot.logged_in = !sessions_.empty();
    return snapshot;
}

httplib::Server::HandlerResponse Simulator::Impl::on_request(const httplib::Request& req,
                                                             httplib::Response& res) {
    // Simulator control paths skip recording, delays and silence.
    if (req.path.starts_with("/__sim/")) return httplib::Server::HandlerResponse::Unhandled;
    // redirect_to sends every other request elsewhere before any delay, so such a model never
    // serves its own pages.
    if (!model_.redirect_to.empty()) {
        {
            std::lock_guard lock(mutex_);
            state_.requests.push_back(req.method + " " + req.target);
        }
        res.set_redirect(model_.redirect_to + req.target);
        return httplib::Server::HandlerResponse::Handled;
    }
    int delay_ms = model_.latency_ms;
    {
        std::lock_guard lock(mutex_);
        state_.requests.push_back(req.method + " " + req.target);
        // Drawn under the lock because the generator is shared by workers; the draw is uniform
        // from 0 to jitter_ms inclusive, so latency 100 and jitter 50 give 100 to 150 ms.
        if (model_.jitter_ms > 0)
            delay_ms += std::uniform_int_distribution<int>(0, model_.jitter_ms)(jitter_rng_);
    }
    // Called outside the lock because list_delay_ms locks mutex_ itself.
    delay_ms += list_delay_ms(req);
    // Sleeping without the lock lets other requests go on meanwhile.
    if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    if (model_.never_answers) {
        std::unique_lock lock(silence_mutex_);
        // Blocks until the destructor sets stopping_; the request then goes on to its route.
        silence_ended_.wait(lock, [this] { return stopping_; });
    }
    // Unhandled lets httplib go on to the routes.
    return httplib::Server::HandlerResponse::Unhandled;
}

void Simulator::Impl::add_routes() {
    server_.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return on_request(req, res); });
    add_guest_routes();
    add_admin_routes();
    add_wizard_routes();
    // state() locks mutex_ itself, so this handler must not be wrapped in admin().
    server_.Get(exact(paths::sim_state), [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(nlohmann::json(state()).dump(), "application/json");
    });
}

void Simulator::Impl::add_guest_routes() {
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(std::string(paths::main_frame));
    });
    server_.Get(exact(paths::main_frame), [this](const httplib::Request& req, httplib::Response& res) {
        // A model that is not a printer answers with not_a_printer's page, with status 404 for
        // not_found and 200 otherwise.
        if (model_.main_page != MainPage::printer) {
            if (model_.main_page == MainPage::not_found) res.status = 404;
            send_html(res, pages::not_a_printer(model_.main_page));
            return;
        }
        // The work frame opens at the admin top page for a live session and at the guest page
        // otherwise, under the model's work_frame_origin.
        const std::string work = std::string(has_session(req) ? paths::admin_top : paths::guest);
        send_html(res, pages::main_frame(model_.work_frame_origin + work));
    });
    server_.Get(exact(paths::login_busy),
                [](const httplib::Request&, httplib::Response& res) { send_html(res, pages::login_busy()); });
    server_.Get(exact(paths::header), [this](const httplib::Request& req, httplib::Response& res) {
        const std::string login_form = model_.login_link_origin + std::string(paths::login_form);
        send_html(res, pages::header(has_session(req), model_, login_form));
    });
    server_.Get(exact(paths::guest),
                [](const httplib::Request&, httplib::Response& res) { send_html(res, pages::guest()); });
    server_.Get(exact(paths::login_form), [this](const httplib::Request&, httplib::Response& res) {
        // An empty message, so the first display shows no error.
        send_html(res, pages::login_form(model_, ""));
    });
    server_.Post(exact(paths::login),
                 [this](const httplib::Request& req, httplib::Response& res) { log_in(req, res); });
    // The capture takes lowercase letters and underscores ending in .svg, so "/…/a_b.svg" looks up
    // "assets/a_b.svg".
    server_.Get(exact(paths::images) + "([a-z_]+\\.svg)",
                [](const httplib::Request& req, httplib::Response& res) {
                    std::string name = "assets/" + req.matches[1].str();
                    try {
                        res.set_content(std::string(embedded(name)), std::string(content_type_of(name)));
                    } catch (const std::out_of_range&) {
                        // embedded throws out_of_range for an unknown name, which becomes a 404
                        // with no body.
                        res.status = 404;
                    }
                });
}

void Simulator::Impl::add_admin_routes() {
    server_.Get(
        exact(paths::logout), admin([this](const httplib::Request&, httplib::Response& res, auto session) {
            // The iterator was found under the same lock admin holds, so it is still valid here.
            sessions_.erase(session);
            ++state_.logouts;
            // Max-Age=0 makes the browser drop the cookie.
            res.set_header("Set-Cookie", std::string(session_cookie) + "=; Path=/; Max-Age=0; HttpOnly");
            res.set_redirect(std::string(paths::main_frame));
        }));
    server_.Get(exact(paths::admin_top), admin([this](const httplib::Request&, httplib::Response& res, auto) {
                    send_html(res, pages::admin_top(model_));
                }));
    server_.Get(exact(paths::address_list), admin([this](const httplib::Request&, httplib::Response& res,
                                                         auto session) { show_list(res, session); }));
    server_.Get(exact(paths::address_add),
                admin([this](const httplib::Request&, httplib::Response& res, auto session) {
                    // Each visit restarts the wizard and discards any half-done entry of this
                    // session.
                    start_wizard(session->second.wizard);
                    send_html(res, pages::wizard_page(model_, session->second.wizard));
                }));
}

void Simulator::Impl::add_wizard_routes() {
    for (WizardStep step :
         {WizardStep::type, WizardStep::name, WizardStep::email, WizardStep::extra, WizardStep::confirm}) {
        // Every step gets its own POST route; which step the session expects is checked later by
        // apply_post, so a post to the wrong page is refused rather than unrouted.
        server_.Post(exact(post_path(step)),
                     admin([this, step](const httplib::Request& req, httplib::Response& res, auto session) {
                         post_step(step, req, res, session);
                     }));
    }
}

httplib::Server::Handler Simulator::Impl::admin(AdminHandler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        // The lock is held for the whole handler, so handlers change sessions_ and state_
        // directly; they must not call has_session, list_delay_ms or state(), which would lock the
        // same std::mutex again.
        std::lock_guard lock(mutex_);
        auto session = sessions_.find(cookie_value(req, session_cookie));
        if (session == sessions_.end()) {
            // A request without a known session cookie goes to the guest page, as after a logout
            // or an ended login.
            res.set_redirect(std::string(paths::guest));
            return;
        }
        handler(req, res, session);
    };
}

void Simulator::Impl::log_in(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    // Counted before the check, so failed attempts count too.
    ++state_.login_attempts;
    if (req.get_param_value("userid_work") != model_.admin_id ||
        req.get_param_value("password_work") != model_.admin_pw) {
        // Wrong credentials show the form again with the error message, the model's
        // login_error_suffix and the values that were typed in.
        send_html(res, pages::login_form(
                           model_, "사용자 이름 또는 암호가 올바르지 않습니다." + model_.login_error_suffix,
                           req.get_param_value("userid_work"), req.get_param_value("password_work")));
        return;
    }
    // With this model the right credentials still open no session, only the busy page inside the
    // main frame.
    if (model_.other_admin_logged_in) {
        send_html(res, pages::main_frame(paths::login_busy));
        return;
    }
    std::string token = new_token();
    // Each success opens a new session; earlier ones stay open until a logout or an ended login.
    sessions_[token] = Session{};
    ++state_.logins;
    res.set_header("Set-Cookie", std::string(session_cookie) + "=" + token + "; Path=/; HttpOnly");
    res.set_redirect(std::string(paths::main_frame));
}

void Simulator::Impl::show_list(httplib::Response& res, Sessions::iterator session) {
    Session& s = session->second;
    // The first list after a store answers the store itself; the printer times the login out on the
    // list after that, which is the refresh.
    bool end_session = model_.session_ends_before_logout && s.stores >= model_.session_end_after_stores &&
                       s.lists_since_store >= 1;
    // The stored rows are rendered on each request after the pre-rendered ones, with
    // entries_before.size() + 1 as the position after those.
    const std::string rows =
        rows_before_ + pages::entry_rows(model_, state_.entries, model_.entries_before.size() + 1);
    send_html(res, pages::address_list(model_, rows, end_session));
    // Erasing invalidates s, so it comes only after the page is built.
    if (end_session)
        sessions_.erase(session);
    else
        ++s.lists_since_store;
}

void Simulator::Impl::post_step(WizardStep step, const httplib::Request& req, httplib::Response& res,
                                Sessions::iterator session) {
    Session& s = session->second;
    // Counted before any check, so a post that fails or ends the session still takes a number;
    // fail_on_submission 3 fails the third post whatever step it is for and leaves the wizard
    // where it was.
    const int post = ++wizard_posts_;
    if (post == model_.fail_on_submission) {
        send_html(res, pages::wizard_error());
        return;
    }
    if (post == model_.session_ends_on_submission) {
        sessions_.erase(session);
        send_html(res, pages::session_expired());
        return;
    }
    // A refused post leaves the wizard where it was, so the same page can be posted again.
    switch (apply_post(s.wizard, step, req.params, model_)) {
        case PostResult::refused:
            send_html(res, pages::wizard_error());
            return;
        case PostResult::advanced:
            send_html(res, pages::wizard_page(model_, s.wizard));
            return;
        case PostResult::completed:
            // Capacity counts pre-listed and stored entries, and 0 or less means no limit; with
            // capacity 10, 9 pre-listed and 1 stored, the book is full and nothing is stored.
            if (model_.address_book_capacity > 0 && model_.entries_before.size() + state_.entries.size() >=
                                                        static_cast<size_t>(model_.address_book_capacity)) {
                send_html(res, pages::book_full(model_.address_book_capacity));
                return;
            }
            store(s.wizard.entry);
            ++s.stores;
            // Starts the count show_list uses to end the login after a store.
            s.lists_since_store = 0;
            // Compared after storing, so the entry stays stored while the browser sees an error.
            if (static_cast<int>(state_.entries.size()) == model_.fail_after_store) {
                send_html(res, pages::wizard_error());
                return;
            }
            // 303 makes the browser follow with a GET of the list.
            res.set_redirect(std::string(paths::address_list), 303);
            return;
    }
}

void Simulator::Impl::store(const StoredEntry& entry) {
    for (const StoredEntry& e : state_.entries) {
        // A duplicate is counted, not refused: it is still appended below.
        if (e.name == entry.name && e.email == entry.email) {
            ++state_.duplicates;
            break;
        }
    }
    state_.entries.push_back(entry);
}

bool Simulator::Impl::has_session(const httplib::Request& req) const {
    std::lock_guard lock(mutex_);
    // Used by guest routes, which run without admin's lock.
    return sessions_.count(cookie_value(req, session_cookie)) > 0;
}

int Simulator::Impl::list_delay_ms(const httplib::Request& req) {
    // Models without the delay and other paths return before taking the lock.
    if (model_.first_list_delay_ms <= 0 || req.path != paths::address_list) return 0;
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(cookie_value(req, session_cookie));
    if (session == sessions_.end() || session->second.list_shown) return 0;
    // Only the first list of each login is delayed; a new login starts with a new Session whose
    // list_shown is false.
    session->second.list_shown = true;
    return model_.first_list_delay_ms;
}

std::string Simulator::Impl::new_token() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    // Two 64-bit draws, each giving 16 hex digits from the low bits upward, make a 32-character
    // token; token_rng_ is seeded from random_device, unlike jitter_rng_, so tokens differ from
    // run to run.
    for (int part = 0; part < 2; ++part) {
        uint64_t bits = token_rng_();
        for (int i = 0; i < 16; ++i, bits >>= 4) token += digits[bits & 0xf];
    }
    return token;
}

std::string test_authority_certificate() { return test_authority().der; }

std::string switched_off_address() {
    // The simulator closes when this returns, leaving an address nothing listens on any more.
    const Simulator printer;
    return printer.address();
}

// Port 0 takes any free port.
Simulator::Simulator(Model model) : Simulator(std::move(model), 0) {}
Simulator::Simulator(Model model, int port) : impl_(std::make_unique<Impl>(std::move(model), port)) {}
Simulator::~Simulator() = default;

std::string Simulator::address() const {
    const Model& model = impl_->model();
    // http_port is the redirector's port when there is one, otherwise the main one.
    const std::string http = model.host + ":" + std::to_string(impl_->http_port());
    // Only HTTPS without a redirector gets a scheme; otherwise the address is host:port alone.
    return model.https && !model.http_redirects_to_https ? "https://" + http : http;
}
std::string Simulator::origin() const {
    const Model& model = impl_->model();
    // Always the main listener's scheme and port, even with a redirector.
    return (model.https ? "https://" : "http://") + model.host + ":" + std::to_string(impl_->port());
}
std::string Simulator::main_url() const { return origin() + std::string(paths::main_frame); }
int Simulator::port() const { return impl_->port(); }
std::string Simulator::certificate_der() const { return impl_->certificate_der(); }
State Simulator::state() const { return impl_->state(); }

}  // namespace printer_sim
