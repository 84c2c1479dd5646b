/*
 * Reports the process's peak resident memory in bytes via getrusage, and builds paths under the
 * compiled-in shared data folder.
 */
#include "bench_support.hpp"

#include <sys/resource.h>

namespace kelvora::bench {

std::uint64_t peak_rss_bytes() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<std::uint64_t>(ru.ru_maxrss) * 1024u;  // Linux reports kilobytes
}

std::string shared_data(const std::string& relative) {
    return std::string(KELVORA_SHARED_DATA) + "/" + relative;
}

}  // namespace kelvora::bench
