// The only printing operation of the command-line mode. Printing never fails the run: a missing stream, a
// closed pipe or a full disk only loses the line.
#pragma once
#include <string_view>

namespace kelvora::cli {

// Writes `msg` and a line end on standard error when `err`, on standard output otherwise, control
// characters other than LF and TAB shown escaped ("\x1B"). Never throws;
// write errors are ignored and SIGPIPE is ignored from the first call on. Does not flush.
void _cli_out(std::string_view msg, bool err = false) noexcept;

}  // namespace kelvora::cli
