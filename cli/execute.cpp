#include "cli/execute.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"
#include "cli/cli_error.hpp"
#include "cli/cli_out.hpp"
#include "cli/destination.hpp"
#include "cli/exports.hpp"
#include "cli/pipeline.hpp"
#include "cli/source_checks.hpp"
#include "cli/write_output.hpp"
#include "engine/position_check.hpp"
#include "settings/i18n.hpp"

namespace kelvora::cli {

void cli_warn(const CliCommand& c, std::string_view text) {
    _cli_out("Avertissement [" + c.in_path.value_or("") + "] : " + std::string(text), true);
}

namespace {

struct PositionFinding {
    std::string level;    // "error" or "warning"
    std::string message;  // translated
};

// The failed checks of the plausibility check of a position, thresholds from the settings.
std::vector<PositionFinding> position_findings(const Xyz& xyz) {
    std::vector<PositionFinding> out;
    for (const auto& e : engine::check_xyz_coherence(xyz[0], xyz[1], xyz[2]))
        if ((e.level == "error" || e.level == "warning") && !e.key.empty())
            out.push_back({e.level, settings::T(e.key, e.values)});
    return out;
}

}  // namespace

std::vector<std::string> execute_cli_command(CliCommand& c) {
    // The target is rounded to two decimals once: that value is tested, converted to and reported.
    c.rnx_target_version = rounded_target(c.rnx_target_version);
    OutputDecisions out = decide_outputs(c);
    // A command that leaves the body as it is has the output's body copied while the source is read and
    // checked.
    const std::unique_ptr<engine::BodyCopyAhead> ahead = start_body_copy_ahead(c, out);

    const CliSource src = read_cli_source(c);
    check_conversion_target(c, src.file.version);
    for (const auto& w : c.ws_warnings) cli_warn(c, w);

    const std::optional<engine::Triple> delta = check_against_file(c, src);

    // The position and marker the output carries, and so the exports.
    std::optional<Xyz> effective_xyz = c.cfg.xyz ? c.cfg.xyz : src.orig.xyz;
    // The header's bytes are read as the file model reads them (one character per byte, U+FFFD for bytes
    // from 0x80 up); control characters become "_" before any name or file name is made of the marker.
    std::string effective_marker;
    if (c.cfg.marker_name && !c.cfg.marker_name->empty())
        effective_marker = controls_to_underscore(trim(*c.cfg.marker_name));
    else if (src.orig.marker_name && !src.orig.marker_name->empty())
        effective_marker = controls_to_underscore(bytes_to_display(trim(*src.orig.marker_name)));

    // A position typed with --xyz is checked; what the check finds is only announced here.
    if (c.cfg.xyz)
        for (const auto& f : position_findings(*c.cfg.xyz)) cli_warn(c, f.message);

    std::vector<std::string> log_lines;
    if (out.ext_appended)
        log_lines.push_back("Extension absente de la destination — reprise du fichier source : " + out.effective_out);

    EditedFile edited = run_edit_pipeline(c, src, delta, log_lines);
    convert_output(c, src, effective_marker, out, edited, log_lines);

    // Every refusal that depends only on the command and the source comes before the output is written.
    try {
        check_exports(c, effective_xyz, [](const Xyz& xyz) -> std::optional<std::string> {
            for (const auto& f : position_findings(xyz))
                if (f.level == "error") return f.message;
            return std::nullopt;
        });
    } catch (const CliError&) {
        check_conversion_body(c, edited);  // the conversion's own refusal and warnings come first
        throw;
    }
    write_output(c, src, out, edited, log_lines, ahead.get());
    if (effective_xyz) write_exports(c, *effective_xyz, effective_marker, log_lines);
    return log_lines;
}

}  // namespace kelvora::cli
