// Where the RINEX output of a command goes and whether it is written at all: the destination rule shared
// by --out, --outx and the name after --rnx/--rnxx, the refusal of names no file may carry, the refusal
// to replace an existing file unless the command forces it, and the order of a full-date-time window.
// Settled once per run, before the source file is read; the only effect on disk is the creation of the
// data folder when the destination lies there.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.hpp"

namespace kelvora::cli {

// Path pieces by the rules of the running system: the normalised text of a path, its last component,
// its folder part ("." for a single relative component), its suffix (from the last dot of the last
// component when that dot is neither its first nor its last character, else empty) and its stem.
struct PathText {
    std::string text;  // normalised
    std::string name() const;
    std::string folder() const;
    std::string suffix() const;
    std::string stem() const;
    bool is_absolute() const;
};
PathText make_path(std::string_view raw);

// True when an entry of any kind (file, folder, link, even a dangling one) stands at `p`.
bool path_entry_exists(const std::filesystem::path& p);

// True when `raw_value` holds one of < > : " | ? * or a control character (codes 0-31), a leading drive
// letter and colon ("C:") being tolerated.
bool _cli_has_forbidden_chars(std::string_view raw_value);

// True when the value names a folder part explicitly and that folder exists (an entry of any kind); false
// for a bare file name, without looking at the disk.
bool _cli_named_dir_exists(std::string_view raw_value);

// The destination of a value: none or empty gives the data folder joined with `default_name`; otherwise the
// value itself when its folder part exists, else the data folder joined with its last component; then
// `default_ext` appended when the result has no suffix. Throws CliError for a forbidden character.
std::filesystem::path _cli_resolve_dest_path(const std::optional<std::string>& raw_value,
                                             std::string_view default_name, std::string_view default_ext);

// The output decisions of a run.
struct OutputDecisions {
    bool has_edits = false;           // the command changes the file
    bool write_output = false;        // a RINEX output file is to be written
    bool rnx_auto_name = false;       // the name is left to the RINEX 2 short name (sources 3.0 and up)
    bool force_overwrite = false;     // an existing output may be replaced
    std::string effective_out;        // the output path as text
    bool ext_appended = false;        // a destination was given whose last component has no suffix
};

// Settles the decisions and runs the three refusals of this step in their order: forbidden character,
// existing destination (hint --rnxx for a conversion, else --outx), time window whose --tfo lies after
// its --tlo (full date-times only). `c.rnx_target_version` is the target already rounded.
OutputDecisions decide_outputs(const CliCommand& c);

}  // namespace kelvora::cli
