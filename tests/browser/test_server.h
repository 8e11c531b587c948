#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace browser_test {

// An HTTP server on 127.0.0.1 at a port the system picks, serving tests/browser/pages/, an
// answer without a document at /no-content (status 204), and whatever handlers a test adds
// before start().
class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    httplib::Server& http() { return server_; }
    void start();
    std::string url(const std::string& path) const;
    int port() const { return port_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int closed_port();

}  // namespace browser_test
