// A signal of one constellation: the system letter ("G", "R", "E" ...) and the signal code ("L1C",
// "L2W" ...). The removed-signal selection, the signal counts of the body scan and the signal comments of
// the header editor all name signals this way. Pairs sort by system letter, then by code, comparing
// character codes.
#pragma once
#include <string>
#include <utility>

namespace kelvora::engine {

using SignalKey = std::pair<std::string, std::string>;  // (system letter, signal code)

}  // namespace kelvora::engine
