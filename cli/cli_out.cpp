#include "cli/cli_out.hpp"

#include <csignal>
#include <cstdio>

#include "base/utf8.hpp"

namespace kelvora::cli {

namespace {
void ignore_sigpipe_once() noexcept {
    // A reader that stops early (`kelvora-cli --help | head -1`) must not kill the process: the write then
    // fails with EPIPE, which is ignored like any other write error.
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}
}  // namespace

void _cli_out(std::string_view msg, bool err) noexcept {
    ignore_sigpipe_once();
    std::FILE* stream = err ? stderr : stdout;
    if (stream == nullptr) return;
    // Lines quote header values and paths: their control characters are shown escaped, never sent to
    // the terminal as they are.
    std::string shown;
    try {
        shown = escape_controls(msg);
    } catch (...) {
        return;  // out of memory: the line is lost, like a failed write
    }
    if (!shown.empty()) std::fwrite(shown.data(), 1, shown.size(), stream);
    std::fputc('\n', stream);
    std::clearerr(stream);  // a failed write loses this line only; later lines are still tried
}

}  // namespace kelvora::cli
