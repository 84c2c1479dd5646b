// Helpers shared by the benchmarks: peak memory of the process and the shared data folder.
#pragma once
#include <cstdint>
#include <string>

namespace kelvora::bench {

// Peak resident memory of this process so far, in bytes.
std::uint64_t peak_rss_bytes();

// Path of a file in the shared real-data folder.
std::string shared_data(const std::string& relative);

}  // namespace kelvora::bench
