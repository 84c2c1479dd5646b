// Conversion and writing of the RINEX output of a command-line run: the RINEX 2 short name of a
// conversion below version 3 without an explicit name (with its own existence test), the conversion
// itself, and the atomic write with the source file's line ending.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cli/destination.hpp"
#include "cli/pipeline.hpp"
#include "cli/source_checks.hpp"
#include "engine/body_copy_ahead.hpp"

namespace kelvora::cli {

// Settles the final destination and the conversion when one is asked (its refusals thrown here, the body
// converted only as it is written) and logs "Converti en RINEX ...". Writes nothing.
void convert_output(const CliCommand& c, const CliSource& src, const std::string& effective_marker,
                    OutputDecisions& out, EditedFile& edited, std::vector<std::string>& log_lines);

// Prints the settled conversion's warnings (once): when its body has converted, before anything else.
void announce_conversion(const CliCommand& c, EditedFile& edited);

// Runs the settled conversion over the body without writing anything, then prints its warnings, so that a
// body the conversion refuses (an observation epoch whose date cannot be read) is reported before a later
// refusal would be, exactly as when the conversion comes first.
void check_conversion_body(const CliCommand& c, EditedFile& edited);

// For a command that writes an output and leaves the body as it is, from a source of 4 MB or more: the
// output's body copied on a thread of its own while the source is read and checked (else nothing).
std::unique_ptr<engine::BodyCopyAhead> start_body_copy_ahead(const CliCommand& c, const OutputDecisions& out);

// Writes the output when one is to be written (the body converted on the way when a conversion is
// settled, its warnings printed once it has converted) (temporary file in the destination's folder, renamed at the
// end) and logs "Fichier écrit : ...".
// The body copied ahead, when given and still what the output needs, is used instead of writing it.
void write_output(const CliCommand& c, const CliSource& src, const OutputDecisions& out, EditedFile& edited,
                  std::vector<std::string>& log_lines, engine::BodyCopyAhead* ahead = nullptr);

}  // namespace kelvora::cli
