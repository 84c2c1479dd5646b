// The one error type of the command-line mode: raised anywhere a command is refused, caught only by run_cli,
// which prints "Erreur : " + its message and ends the run with exit code 1.
#pragma once
#include <stdexcept>
#include <string>

namespace kelvora::cli {

class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kelvora::cli
