// Entry point of the command-line program: runs the command-line mode on the arguments.
#include <string>
#include <vector>

#include "cli/run_cli.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kelvora::cli::run_cli(args);
}
