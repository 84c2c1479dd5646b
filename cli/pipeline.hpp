// The editing pipeline of a command-line run, in memory: time window and interval first, then the
// constellations promoted from satellite removals and the --wip purge, the header rewrite, the removal of
// constellations and of satellites (each followed by the removal of emptied epochs), the recount with
// its refusal when no observation epoch is left, and the header's observation times and epoch count.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cli/source_checks.hpp"
#include "engine/downgrade.hpp"
#include "engine/edit_settings.hpp"
#include "engine/lines.hpp"

namespace kelvora::cli {

struct EditedFile {
    engine::Lines header_out;
    // The edited body: the source's own lines while no step changed them (no copy of a large list).
    const engine::Lines* source_data = nullptr;
    std::optional<engine::Lines> changed_data;
    std::int64_t orig_count = 0;
    std::int64_t new_count = 0;
    // A conversion settled but not yet run on the body: the writer converts the body chunk by chunk as
    // it writes (header_out and data_out() are then the unconverted ones).
    std::optional<engine::DowngradeJob> conversion;
    bool conversion_announced = false;  // its warnings printed

    const engine::Lines& data_out() const { return changed_data ? *changed_data : *source_data; }
    void set_data(engine::Lines lines) { changed_data = std::move(lines); }
};

// The header edit settings of the command: every value a switch gave, the completed antenna offsets and
// the removed constellations.
engine::EditSettings cli_edit_settings(const CliCommand& c, const std::optional<engine::Triple>& delta);

// True when the command leaves the body as it is: no time window, interval or removal, no conversion.
bool keeps_body(const CliCommand& c);

// The header such a command writes over `src`, but for its epoch count (written at the same width
// whatever the count): what the output's body is copied behind before the job is done.
engine::Lines header_for_kept_body(const CliCommand& c, const CliSource& src);

// Runs the pipeline on copies of the source. Report lines are appended to `log_lines`, warnings printed
// at once; `c.disabled_sys` grows with the promoted and purged constellations. Throws CliError when no
// observation epoch is left.
EditedFile run_edit_pipeline(CliCommand& c, const CliSource& src, const std::optional<engine::Triple>& delta,
                             std::vector<std::string>& log_lines);

// Display name of a system letter ("GPS" for G ...), the letter itself for an unknown one.
std::string constellation_name(std::string_view letter);

}  // namespace kelvora::cli
