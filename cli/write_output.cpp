#include "cli/write_output.hpp"

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "base/numbers.hpp"
#include "cli/cli_error.hpp"
#include "cli/execute.hpp"
#include "engine/downgrade.hpp"
#include "engine/file_names.hpp"
#include "engine/header_values.hpp"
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

    try {
        const double target = *c.rnx_target_version;
        edited.conversion = engine::DowngradeJob::prepare(
            edited.header_out, edited.data_out(), version, target,
            std::function<std::string()>([version, target] { return engine::channel_priority_for(version, target); }));
    } catch (const std::invalid_argument& e) {
        throw CliError(e.what());
    }
    log_lines.push_back("Converti en RINEX " + format_shortest(*c.rnx_target_version));
}

namespace {

// Writes the converted file as the body is converted, each chunk put in its output form on the worker
// that converted it, under `final_header` when given, else under the job's header. False, with nothing
// written, when the conversion dropped epochs under the job's header: the header then has to follow the
// converted body (DowngradeJob::finish_header_streamed).
bool write_converting(const fs::path& path, const engine::DowngradeJob& job, const engine::Lines* final_header,
                      const engine::Lines& data, std::string_view newline, const std::function<void()>& announce) {
    engine::RinexWriter w(path, newline);
    w.put(final_header ? final_header->views() : job.header().views());
    // A converted chunk is one text that needs no change for a "\n" output: it is written as it stands.
    struct Piece {
        engine::Lines lines;
        engine::OutputPiece encoded;
    };
    const std::int64_t emptied = job.convert_body(
        data,
        [newline](engine::Lines&& chunk) {
            engine::OutputPiece encoded = engine::output_piece(chunk.views(), newline);
            // Until it is written only the piece's bytes are needed: the list of lines goes now, and the
            // chunk's text too when the piece is a copy.
            if (encoded.is_owned) chunk = engine::Lines();
            else chunk.drop_views();
            return Piece{std::move(chunk), std::move(encoded)};
        },
        [&](Piece&& piece) { w.put_encoded(piece.encoded.bytes()); });
    if (emptied > 0 && !final_header) return false;
    announce();
    w.commit();
    return true;
}

// Below this a source is read and checked in a few milliseconds: copying its body ahead would gain
// nothing and cost the output a second sync.
constexpr std::uintmax_t COPY_AHEAD_BYTES = std::uintmax_t{4} << 20;

}  // namespace

std::unique_ptr<engine::BodyCopyAhead> start_body_copy_ahead(const CliCommand& c, const OutputDecisions& out) {
    if (!out.write_output || !keeps_body(c) || !c.in_path) return nullptr;
    const fs::path source(*c.in_path);
    std::error_code ec;
    if (fs::file_size(source, ec) < COPY_AHEAD_BYTES || ec) return nullptr;
    // The header this command writes, edited from the source's header alone: its size is the room
    // left before the body.
    return engine::BodyCopyAhead::start(source, fs::path(out.effective_out), [&c](std::string_view header) {
        CliSource head;
        head.file = engine::load_rinex_text(header);
        head.orig = engine::read_header_values(header);
        const engine::Lines edited = header_for_kept_body(c, head);
        return std::optional<std::size_t>(engine::encode_lines(edited.views(), head.file.src_newline).size());
    });
}

void announce_conversion(const CliCommand& c, EditedFile& edited) {
    if (!edited.conversion || edited.conversion_announced) return;
    edited.conversion_announced = true;
    for (const auto& w : edited.conversion->warnings()) cli_warn(c, w);
}

void check_conversion_body(const CliCommand& c, EditedFile& edited) {
    if (!edited.conversion) return;
    try {
        edited.conversion->convert_body(
            edited.data_out(), [](engine::Lines&&) { return 0; }, [](int) {});
    } catch (const std::invalid_argument& e) {
        throw CliError(e.what());
    }
    announce_conversion(c, edited);
}

void write_output(const CliCommand& c, const CliSource& src, const OutputDecisions& out, EditedFile& edited,
                  std::vector<std::string>& log_lines, engine::BodyCopyAhead* ahead) {
    if (!out.write_output) return;
    const fs::path path(out.effective_out);
    const std::string_view newline = src.file.src_newline;
    if (!edited.conversion) {
        if (!ahead || !ahead->commit(edited.header_out, edited.data_out(), src.file, newline))
            engine::write_rinex_lines(path, edited.header_out, edited.data_out(), newline, src.file.origin.get());
    } else {
        // The warnings come once the whole body is known to convert (a body the conversion refuses
        // prints none), before the file is in place.
        const auto announce = [&] { announce_conversion(c, edited); };
        try {
            if (!write_converting(path, *edited.conversion, nullptr, edited.data_out(), newline, announce)) {
                // Epochs were dropped: the header's times and count come from a second conversion that
                // keeps only them, then the file is written again under that header (the body is never
                // held whole).
                const engine::Lines header = edited.conversion->finish_header_streamed(edited.data_out());
                write_converting(path, *edited.conversion, &header, edited.data_out(), newline, announce);
            }
        } catch (const std::invalid_argument& e) {
            throw CliError(e.what());
        } catch (...) {
            announce();  // a failure of the writer comes after the conversion's warnings
            throw;
        }
    }
    log_lines.push_back("Fichier écrit : " + out.effective_out);
}

}  // namespace kelvora::cli
