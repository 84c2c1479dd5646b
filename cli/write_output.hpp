// Conversion and writing of the RINEX output of a command-line run: the RINEX 2 short name of a
// conversion below version 3 without an explicit name (with its own existence test), the conversion
// itself, and the atomic write with the source file's line ending.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cli/destination.hpp"
#include "cli/pipeline.hpp"
#include "cli/source_checks.hpp"

namespace kelvora::cli {

// Settles the final destination and converts `edited` in place when a conversion is asked; prints the
// conversion's warnings and logs "Converti en RINEX ...". Writes nothing.
void convert_output(const CliCommand& c, const CliSource& src, const std::string& effective_marker,
                    OutputDecisions& out, EditedFile& edited, std::vector<std::string>& log_lines);

// Writes the output when one is to be written (temporary file in the destination's folder, renamed at the
// end) and logs "Fichier écrit : ...".
void write_output(const CliSource& src, const OutputDecisions& out, const EditedFile& edited,
                  std::vector<std::string>& log_lines);

}  // namespace kelvora::cli
