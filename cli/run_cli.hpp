// The command-line mode: one call carries out one command on one source file and returns the exit code.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::cli {

// Runs the command `args` (the arguments after the program name): help when any token is --help, else
// parsing, cross-checks and execution. Returns 0 for the help or a successful run, 1 for a refusal or a
// failure, after one "Erreur : " / "Erreur inattendue : " line on standard error. Never opens a window.
int run_cli(const std::vector<std::string>& args);

// True for a token of the switch vocabulary, in any letter case: how start-up tells a command from a file.
bool is_cli_switch(std::string_view token);

}  // namespace kelvora::cli
