// The folder of the running executable, where the files shipped with the program (the help document,
// bundled toolkit libraries) live. Found through the system first, so that a program started through
// PATH or a symbolic link finds its files too; the start name (argv[0]) is only the fallback.
#pragma once
#include <filesystem>
#include <string_view>

namespace kelvora {

// Start-up hands over the name the program was started under (argv[0]), once, before any other thread
// runs; it serves only where the system cannot tell the executable's path.
void remember_start_name(const char* argv0);

// The running executable's folder: the folder of the system's path of the executable (/proc/self/exe),
// else that of the start name remembered at start-up.
std::filesystem::path executable_dir();

// The rule on its own: the folder of `self` (the system's path of the executable, empty when unknown),
// else the folder part of `argv0` as given; "." when that has none (a bare name, or an empty one).
std::filesystem::path executable_dir_from(const std::filesystem::path& self, std::string_view argv0);

}  // namespace kelvora
