#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/options.h"
#include "browser/page.h"

namespace browser {

namespace protocol {
class BrowserProcess;
}

class BrowserContext {
public:
    // A new page at about:blank, attached over its own protocol session. In a shown browser the
    // context's first page opens its window, and later ones are tabs in it.
    Page new_page();
    // Disposes of the context and its pages; a no-op when the browser has gone.
    void close();

    struct State;  // what the copies of one context share
    BrowserContext(std::shared_ptr<protocol::BrowserProcess> browser, std::shared_ptr<State> state);

private:
    std::shared_ptr<protocol::BrowserProcess> browser_;
    std::shared_ptr<State> state_;
};

// Where a look at a server's certificate came to (Browser::look_at_certificate).
struct CertificateLook {
    std::string url;          // the address the page ended on, after the server's redirects
    std::string certificate;  // its server's certificate, DER in base64; "" when not over HTTPS
};

class Browser {
public:
    // An isolated context: no cookies or storage shared with any other.
    BrowserContext new_context();
    // Opens `url` in a throwaway context of its own whose page takes any certificate
    // (Security.setIgnoreCertificateErrors), following the server's redirects, and gives back
    // where it came to and the certificate the server there presented. Nothing is typed in it and
    // the context is disposed before this returns, so what a certificate that is not trusted
    // serves never reaches a page that is given credentials. Fails as Page::goto_url does.
    CertificateLook look_at_certificate(const std::string& url, TimeoutOptions options = {});
    // Asks the browser to quit (Browser.close), gives it 5 s, then kills it; then removes its
    // profile (a profile that could not be removed is reported by Driver::stop). Later calls on
    // anything of this browser fail with Error.
    void close();
    bool is_connected() const;
    // The browser's main process, for diagnostics and tests.
    long process_id() const;
    // The browser's name and version as it gives them ("Chrome/156.0.8078.73").
    std::string version() const;

    explicit Browser(std::shared_ptr<protocol::BrowserProcess> process);

private:
    std::shared_ptr<protocol::BrowserProcess> process_;
};

// Owns every browser it launched. stop() and the destructor end them (as Browser::close
// does: asked first, killed after 5 s), close their pipes and remove their temporary profiles.
// stop() returns the profiles that could not be removed, those of browsers closed before
// included, each once; the destructor cannot tell, so a caller that must know calls stop().
//
// launch() starts `executable` with a fresh profile folder private to the user
// (--user-data-dir), --remote-debugging-pipe (no TCP port is ever opened), --headless
// exactly when asked, the quiet-profile switches, --no-sandbox only when running as root on
// Linux, and --no-startup-window (the first page, and for a shown browser its only window, is
// the one a context opens); it returns once the browser answered its first command. It fails
// with LaunchError when the program cannot be started, exits first, or says that a policy keeps
// it from being driven, and with a TimeoutError when it answers nothing within 15 s, each with
// what it last wrote to its standard error; the browser is ended first. BrowserContext::new_page
// fails with LaunchError when the browser refuses to let its pages be driven.
//
// Threads: each browser has one reader thread; every other call runs on the caller's thread,
// and waits call the idle hook there. The browser is tied to the thread that launched it
// (on Linux it gets SIGKILL when that thread ends), so launch and use it from one thread.
class Driver {
public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    Browser launch(const LaunchOptions& options);
    std::vector<std::filesystem::path> stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Kills every browser that a Driver of this process launched and has not stopped yet, and removes
// their profiles, from any thread: for a program that must end at once (a second Ctrl+C) and still
// leave no browser holding the printer's session, nor its cookies on disk.
void kill_all_browsers();

}  // namespace browser
