// The user help: one HTML document beside the executable, opened in the default web browser in the
// interface language and, on request, at a chapter. The language and the chapter travel in the address
// (?lang=<code>#<code>[-<chapter>]), so the document is served by the loopback help server, started on
// the first request and kept by the window for the rest of the run (language and theme rebuilds
// included). Only when that server cannot be started is the document opened through its file address,
// which carries neither language nor chapter.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/mainwindow/help_server.hpp"
#include "ui/tk/services.hpp"

namespace kelvora::ui::mainwindow {

class HelpPages {
public:
    static constexpr const char* _HELP_FILE = "Aide_Kelvora.html";

    // Opens the help document at its start, or at the chapter `spot` ("licence" for the licence
    // chapter), in the current interface language. A missing document is told in a box.
    void _open_help_at(tk::Services& services, std::string_view spot = {});
    // The document's address on the local server ("http://127.0.0.1:<port>/<file name>"), starting
    // the server on the first call; nothing when no server can be started. A document that cannot be
    // read throws, and the next call tries again.
    std::optional<std::string> _help_server_url(const std::filesystem::path& help_path);

    // The folder the document is looked for in: the running executable's, unless set (tests).
    std::filesystem::path program_dir() const;
    void set_program_dir(std::filesystem::path dir) { program_dir_ = std::move(dir); }
    // The address the server binds to (tests point it at an address the machine lacks).
    void set_bind_address(std::string host) { host_ = std::move(host); }

    // The running server's port (0 when none), and whether starting one failed for good.
    int _help_port() const { return server_ ? server_->port() : 0; }
    bool server_failed() const { return failed_; }

private:
    std::unique_ptr<HelpServer> server_;   // `_help_httpd`: none = not started (or its file unreadable)
    bool failed_ = false;                  // `_help_httpd` false: the socket could not be opened
    std::optional<std::filesystem::path> program_dir_;
    std::string host_ = "127.0.0.1";
};

// The "file://" address of an absolute path, each byte outside the unreserved set and "/" escaped.
std::string file_url(const std::filesystem::path& absolute);

}  // namespace kelvora::ui::mainwindow
