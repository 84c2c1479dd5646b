/*
 * Answers whether a command line asked for any edit, by testing each optional member of CliEdits
 * for presence.
 */
#include "cli/command.hpp"

namespace kelvora::cli {

bool CliEdits::any() const noexcept {
    return marker_name || marker_number || marker_type || observer || agency || rec_number || rec_type ||
           rec_vers || ant_number || ant_type || xyz || delta_h || delta_e || delta_n || interval ||
           time_first || time_last || tfo_date_only || tlo_date_only;
}

}  // namespace kelvora::cli
