#include "ui/mainwindow/help_server.hpp"

#include <fcntl.h>
#include <sys/socket.h>

#include <httplib.h>

#include <chrono>
#include <thread>

namespace kelvora::ui::mainwindow {

namespace {

// Deadlines of a connection: idle before its request, reading it, writing the reply.
constexpr time_t IDLE_SECONDS = 2;
constexpr time_t READ_SECONDS = 2;
constexpr time_t WRITE_SECONDS = 5;
constexpr std::size_t THREADS = 4;

}  // namespace

int help_reply_status(std::string_view method, std::string_view target, std::string_view name) {
    if (method != "GET") return 501;
    std::string_view path = target.substr(0, target.find('?'));
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path == name ? 200 : 404;
}

struct HelpServer::Impl {
    httplib::Server server;
    std::thread thread;
};

HelpServer::HelpServer(std::unique_ptr<Impl> impl, int port) : impl_(std::move(impl)), port_(port) {}

std::unique_ptr<HelpServer> HelpServer::start(std::string name, std::string bytes, const std::string& host) {
    auto impl = std::make_unique<Impl>();
    httplib::Server& s = impl->server;
    s.new_task_queue = [] { return new httplib::ThreadPool(THREADS); };
    s.set_keep_alive_max_count(1);   // one request per connection
    s.set_keep_alive_timeout(IDLE_SECONDS);
    s.set_read_timeout(READ_SECONDS, 0);
    s.set_write_timeout(WRITE_SECONDS, 0);
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::fcntl(sock, F_SETFD, FD_CLOEXEC);   // programs we start do not inherit the listening socket
    });
    s.set_pre_routing_handler([name, bytes = std::move(bytes)](const httplib::Request& req, httplib::Response& res) {
        res.status = help_reply_status(req.method, req.target, name);
        if (res.status == 200) {
            // The document as it stands, whole: no compression or byte range, so that Content-Length is
            // the file's size.
            res.set_header("Cache-Control", "no-store");
            res.set_content(bytes, "text/html; charset=utf-8");
            auto& r = const_cast<httplib::Request&>(req);   // the server's own, non-const request
            r.headers.erase("Accept-Encoding");
            r.ranges.clear();
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    const int port = s.bind_to_any_port(host);
    if (port <= 0) return nullptr;
    impl->thread = std::thread([&s] { s.listen_after_bind(); });
    // Wait until the loop runs, so that a stop right after the start is not missed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s.is_running() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::unique_ptr<HelpServer>(new HelpServer(std::move(impl), port));
}

HelpServer::~HelpServer() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace kelvora::ui::mainwindow
