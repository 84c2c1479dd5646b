/*
 * Reads the whole report, then pulls each field with its own pattern, compiled once on the first
 * call. Every search takes the first match anywhere in the text. Each of the four records is added
 * only when its coordinate line is found. A coordinate that is not a number throws from
 * to_coordinate, out of this function.
 */
#include "geodesy/sources/ppp_report.hpp"

#include "geodesy/sources/number_text.hpp"
#include "geodesy/sources/pattern.hpp"

namespace kelvora::geodesy::sources {

ReportResult _parse_ppp_report(const std::filesystem::path& path) {
    static const Pattern station(R"(STATION NAME\s*:\s*(\S+))");
    static const Pattern itrf_header(R"(PPP COMPUTATION \((ITRF[\w\[\]]+)\s+EP=([\d.]+)\))");
    static const Pattern ref_line(R"(^REF\s+(\S+))", Pattern::multi_line);
    static const Pattern epoch_line(R"(^EPOCH\s+([\d.]+))", Pattern::multi_line);
    static const Pattern mean_xyz(R"(^MEAN XYZ\s+(\S+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))", Pattern::multi_line);
    static const Pattern ocean(R"(MEAN XYZ with O_LOAD applied\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");
    static const Pattern tides(R"(MEAN XYZ with E_TIDES applied\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");
    static const Pattern raw_itrf(R"(MEAN XYZ COORD \(ITRF EPOCH\)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");

    const std::string text = read_text_report(path);
    ReportResult result;
    if (const auto m = station.search(text)) result.station = std::string(m->group(1));

    // Without the header line, the frame is plain "ITRF" and the epoch is empty.
    std::string itrf = "ITRF";
    std::string itrf_epoch;
    if (const auto m = itrf_header.search(text)) {
        itrf = std::string(m->group(1));
        itrf_epoch = _fmt_epoch(m->group(2));
    }

    // `first` is the group that holds X. It is 2 for the MEAN XYZ line, whose group 1 is the
    // frame, and 1 for the other three lines.
    const auto add = [&](std::string name, std::string ref, std::string epoch, const PatternMatch& m, int first) {
        FrameRecord r{std::move(name), std::move(ref), std::move(epoch), 0.0, 0.0, 0.0};
        r.x = to_coordinate(m.group(static_cast<std::size_t>(first)));
        r.y = to_coordinate(m.group(static_cast<std::size_t>(first + 1)));
        r.z = to_coordinate(m.group(static_cast<std::size_t>(first + 2)));
        result.frames.push_back(std::move(r));
    };

    const auto ref = ref_line.search(text);
    const auto mean = mean_xyz.search(text);
    // The REF record needs both the REF and the MEAN XYZ lines. A missing EPOCH line only leaves
    // its epoch empty.
    if (ref && mean) {
        const auto ep = epoch_line.search(text);
        const std::string epoch = ep ? _fmt_epoch(ep->group(1)) : std::string();
        add(epoch_name(ref->group(1), epoch), std::string(ref->group(1)), epoch, *mean, 2);
    }
    // For example, frame "ITRF2014" and epoch "2021.500" give "ITRF2014 brut, sans correction de
    // marée  (époque 2021.500)".
    const auto itrf_name = [&](const char* what) { return itrf + what + "  (époque " + itrf_epoch + ")"; };
    if (const auto m = ocean.search(text)) add(itrf_name(" + marées + surch. océan."), itrf, itrf_epoch, *m, 1);
    if (const auto m = tides.search(text)) add(itrf_name(" + marées, sans surch. océan."), itrf, itrf_epoch, *m, 1);
    if (const auto m = raw_itrf.search(text)) add(itrf_name(" brut, sans correction de marée"), itrf, itrf_epoch, *m, 1);
    return result;
}

}  // namespace kelvora::geodesy::sources
