// The loopback web server of the help document. A file address handed to the system's browser launcher
// loses its query and fragment on some systems, so the document is served over HTTP on the loopback
// interface, where its address keeps the language (?lang=) and the chapter (#anchor).
//
// The server answers one document only: the name and the bytes it was started with, never read again.
// A GET for "/<name>" (any query, any number of leading slashes) gets 200 with the bytes; any other
// path gets 404, any other method 501. Each reply closes its connection. Connections are served by a
// small pool of threads with short read and idle deadlines, so a browser's idle preconnection never
// holds up the next request. Its threads touch nothing but the name and bytes they were given.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace kelvora::ui::mainwindow {

// The status of the reply to `method` for `target` (the request target as sent, query included)
// when the served file is `name`: 200, 404 or 501. The path is compared exactly as sent: up to its
// first "?", without its leading slashes, case-sensitive, no percent-decoding.
int help_reply_status(std::string_view method, std::string_view target, std::string_view name);

class HelpServer {
public:
    // Starts serving `bytes` under `name` on `host` (the loopback address), on a port the system
    // chooses. Nothing when the socket cannot be opened or bound there.
    static std::unique_ptr<HelpServer> start(std::string name, std::string bytes,
                                             const std::string& host = "127.0.0.1");
    // Stops listening and waits for the requests in flight (at most the deadlines).
    ~HelpServer();
    HelpServer(const HelpServer&) = delete;
    HelpServer& operator=(const HelpServer&) = delete;

    int port() const { return port_; }

    struct Impl;

private:
    explicit HelpServer(std::unique_ptr<Impl> impl, int port);
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace kelvora::ui::mainwindow
