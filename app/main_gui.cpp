// Entry point of the windowed program. Both executables run the same start-up; which one runs is
// told by the name it was started under.
#include "app/startup.hpp"
#include "app/windowed_mode.hpp"

int main(int argc, char** argv) { return kelvora::app::start(argc, argv, kelvora::app::windowed_parts()); }
