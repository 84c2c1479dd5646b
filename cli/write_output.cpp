#include "cli/write_output.hpp"

#include <filesystem>
#include <stdexcept>

#include "base/numbers.hpp"
#include "cli/cli_error.hpp"
#include "cli/execute.hpp"
#include "engine/downgrade.hpp"
#include "engine/file_names.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"
#include "settings/storage.hpp"

namespace kelvora::cli {

namespace fs = std::filesystem;

namespace {

void refuse_existing(const std::string& path) {
    if (path_entry_exists(fs::path(path)))
        throw CliError("Le fichier de destination existe déjà (utiliser --rnxx pour forcer l'écrasement) : " + path);
}

}  // namespace

void convert_output(const CliCommand& c, const CliSource& src, const std::string& effective_marker,
                    OutputDecisions& out, EditedFile& edited, std::vector<std::string>& log_lines) {
    if (!c.rnx_target_version) return;
    const double version = src.file.version;
    if (out.rnx_auto_name && version >= 3.0) {
        const auto first = engine::compute_time_bounds(edited.data_out(), version).first;
        const std::string fname = engine::rinex2_short_filename(effective_marker, make_path(c.in_path.value_or("")).stem(),
                                                        first.value_or(local_now()));
        out.effective_out = (settings::_data_dir() / fname).string();
        if (!out.force_overwrite) refuse_existing(out.effective_out);
    } else if (out.rnx_auto_name && !out.force_overwrite) {
        refuse_existing(out.effective_out);
    }

    engine::DowngradeResult converted;
    try {
        converted = engine::downgrade_rinex(edited.header_out, edited.data_out(), version, *c.rnx_target_version);
    } catch (const std::invalid_argument& e) {
        throw CliError(e.what());
    }
    edited.header_out = std::move(converted.header);
    edited.set_data(std::move(converted.data));
    for (const auto& w : converted.warnings) cli_warn(c, w);
    log_lines.push_back("Converti en RINEX " + format_shortest(*c.rnx_target_version));
}

void write_output(const CliSource& src, const OutputDecisions& out, const EditedFile& edited,
                  std::vector<std::string>& log_lines) {
    if (!out.write_output) return;
    engine::write_rinex_lines(fs::path(out.effective_out), edited.header_out, edited.data_out(), src.file.src_newline);
    log_lines.push_back("Fichier écrit : " + out.effective_out);
}

}  // namespace kelvora::cli
