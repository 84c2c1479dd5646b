// Entry point of the command-line program. Both executables run the same start-up, which runs the
// command-line mode (kelvora::cli::run_cli) when the first argument is a switch.
#include "app/startup.hpp"

int main(int argc, char** argv) { return kelvora::app::start(argc, argv); }
