// What the readers of post-processing reports share: the coordinate frame record and the parse result
// they return, the quick signature check of a chosen file, the epoch formatter, and the reading of a
// text report as Unicode text with "\n" line ends.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::geodesy::sources {

// One position of the station in one reference frame at one epoch.
struct FrameRecord {
    std::string name;   // display label built by the reader (French words, never translated)
    std::string ref;    // the reference frame as the report writes it
    std::string epoch;  // decimal year with three decimals, a non-number as given, or empty
    double x = 0.0;     // ECEF metres, as printed in the report
    double y = 0.0;
    double z = 0.0;
    bool operator==(const FrameRecord&) const = default;
};

struct ReportResult {
    std::vector<FrameRecord> frames;  // may be empty: the report holds no result
    std::string station;              // empty when the report names none
};

// Signatures of each kind of report, looked for in the first 20 lines.
inline const std::vector<std::string> IGN_SIGNATURES{"CALCUL GNSS EN LIGNE"};
inline const std::vector<std::string> PPP_SIGNATURES{"PPP INITIALISATION"};
inline const std::vector<std::string> RTX_SIGNATURES{"TRIMBLE_RTX_SOLUTION"};
inline const std::vector<std::string> SCRS_SIGNATURES{"HDR GRP", "HDR EMA"};

// True when one of `signatures` occurs (exactly, case-sensitively) in the first 20 lines of the file;
// false otherwise and whenever the file cannot be read. Never throws.
bool _check_file_plausibility(const std::filesystem::path& path, const std::vector<std::string>& signatures) noexcept;

// The epoch with exactly three decimals when it reads as a number ("2026.25" -> "2026.250", "NaN" ->
// "nan"), unchanged otherwise; nothing gives nothing.
std::optional<std::string> _fmt_epoch(std::optional<std::string_view> s);
std::string _fmt_epoch(std::string_view s);
std::string _fmt_epoch(double v);

// The bytes of a whole file, read at once. Throws std::filesystem::filesystem_error when it cannot be
// read (missing, a folder, no permission, an input/output error).
std::string read_whole_file(const std::filesystem::path& path);

// The whole file as UTF-8 (undecodable bytes replaced by U+FFFD) with "\r\n" and "\r" made "\n".
// Throws std::filesystem::filesystem_error when it cannot be read.
std::string read_text_report(const std::filesystem::path& path);

// "ref  (époque epoch)", the usual record name.
std::string epoch_name(std::string_view ref, std::string_view epoch);

}  // namespace kelvora::geodesy::sources
