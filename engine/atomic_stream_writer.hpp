// The RINEX writers' output file: the atomic file writer of base/, streamed through its large buffer, so
// outputs of hundreds of MB are never assembled in memory first.
#pragma once
#include "base/atomic_file.hpp"

namespace kelvora::engine {

using AtomicStreamWriter = kelvora::AtomicFileWriter;

}  // namespace kelvora::engine
