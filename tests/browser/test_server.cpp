#include "test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace browser_test {

TestServer::TestServer() {
    server_.set_mount_point("/", BROWSER_TEST_PAGES);
    server_.Get("/no-content",
                [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
}

void TestServer::start() {
    // The port is known before the thread starts, so url() works as soon as start() returns;
    // handlers must be added before this call.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int closed_port() {
    // Bound without listening and closed at once: connections there are refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0, left by the zero initialisation, lets the system pick a free port; getsockname reads
    // the chosen one back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace browser_test
