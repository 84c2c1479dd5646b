// Conversion of a RINEX observation file to every lower version it may be converted to (RINEX 2.11 and
// 2.10, a lower 3.x or 4.x), with the default channel priority and with another one.
#include <stdexcept>

#include "engine/downgrade.hpp"
#include "engine/rinex_file.hpp"
#include "rinex_input.hpp"

using namespace kelvora;
using namespace kelvora::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::load_rinex_input(data, size);
    if (!in) return 0;
    const RinexFile& f = in->file;
    const std::uint64_t h = in->hash;
    for (double target : RNX_VALID_TARGETS) {
        if (!(target < f.version)) continue;
        try {
            const DowngradeResult r = (h & 1) ? downgrade_rinex(f.header_lines, f.data_lines, f.version, target, "XIQLSNMYWPC")
                                              : downgrade_rinex(f.header_lines, f.data_lines, f.version, target);
            (void)r.header.join();
            (void)r.data.join();
        } catch (const std::invalid_argument&) {
            // a refused conversion (no convertible observation, unknown version): an answer, not a fault
        }
    }
    return 0;
}
