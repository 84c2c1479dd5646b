// The token loop of a command-line run: every switch with the tokens that belong to it is read, checked
// on its own and recorded in the command state. The first refused token ends the command (CliError).
#pragma once
#include <string>
#include <vector>

#include "cli/command.hpp"

namespace kelvora::cli {

// Reads `argv` (the arguments after the program name) from left to right into a fresh command state.
// Reads no file and prints nothing; parsing warnings are collected in ws_warnings.
CliCommand parse_cli_tokens(const std::vector<std::string>& argv);

}  // namespace kelvora::cli
