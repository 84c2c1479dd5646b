// End to end on every shared RINEX 2.11, 3.0x and 4.0x file and on generated files: a time window, an interval, a removed
// constellation and a conversion down to RINEX 2 (2.11, or 2.10 for a 2.11 source, which also loses the types and
// systems RINEX 2.10 lacks), run as a process.
// The output is read back by a small reader of this test's own and compared with the source: header
// times and epoch count against the body, epochs against the window on the thinned grid, every kept
// value against the source's field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/rinex_generator.hpp"
#include "test_support.hpp"

namespace kelvora::cli {
namespace {

namespace fs = std::filesystem;

std::string cols(const std::string& s, std::size_t first, std::size_t n) {
    return first >= s.size() ? std::string() : s.substr(first, n);
}
std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

struct Epoch {
    double t = 0;  // seconds from 2000-01-01, to the 0.1 ms
    std::string when;
    std::map<std::string, std::map<std::string, std::string>> values;  // sat -> code -> 14-character value
};

struct Obs {
    double version = 0;
    std::map<std::string, std::string> header;   // label -> value part of its first line
    std::vector<Epoch> epochs;                   // observation epochs, in file order
    std::optional<double> interval;
};

double seconds_of(int y, int mo, int d, int h, int mi, double s) {
    static const int cum[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long days = 0;
    for (int yy = 2000; yy < y; ++yy) days += (yy % 4 == 0) ? 366 : 365;
    for (int yy = y; yy < 2000; ++yy) days -= (yy % 4 == 0) ? 366 : 365;
    days += cum[mo - 1] + (mo > 2 && y % 4 == 0) + d - 1;
    return std::round((static_cast<double>(days) * 86400.0 + h * 3600 + mi * 60 + s) * 1e4) / 1e4;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : text) {
        if (ch == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(ch);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

Obs read_obs(const fs::path& path) {
    Obs o;
    const auto lines = lines_of(kelvora::testing::read_file(path));
    o.version = std::stod(trimmed(cols(lines.at(0), 0, 9)));
    std::size_t i = 0;
    std::map<std::string, std::vector<std::string>> types;  // system ("*" for RINEX 2) -> codes
    std::string last_sys;
    for (; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::string label = trimmed(cols(l, 60, 20));
        if (!o.header.count(label)) o.header[label] = cols(l, 0, 60);
        if (label == "END OF HEADER") break;
        if (label == "SYS / # / OBS TYPES") {
            if (l[0] != ' ') last_sys = l.substr(0, 1);
            for (std::size_t k = 0; k < 13; ++k)
                if (auto code = trimmed(cols(l, 7 + 4 * k, 3)); !code.empty()) types[last_sys].push_back(code);
        } else if (label == "# / TYPES OF OBSERV") {
            for (std::size_t k = 0; k < 9; ++k)
                if (auto code = trimmed(cols(l, 10 + 6 * k, 2)); !code.empty()) types["*"].push_back(code);
        } else if (label == "INTERVAL") {
            o.interval = std::stod(trimmed(cols(l, 0, 10)));
        }
    }
    ++i;
    const bool v2 = o.version < 3.0;
    while (i < lines.size()) {
        const std::string& l = lines[i];
        if (!v2) {
            if (l.empty() || l[0] != '>') {
                ++i;
                continue;
            }
            const int flag = std::atoi(cols(l, 29, 3).c_str());
            int y, mo, d, h, mi;
            double s;
            const bool dated = std::sscanf(l.c_str() + 1, "%d %d %d %d %d %lf", &y, &mo, &d, &h, &mi, &s) == 6;
            ++i;
            Epoch e;
            for (; i < lines.size() && (lines[i].empty() || lines[i][0] != '>'); ++i) {
                const std::string& r = lines[i];
                if (r.size() < 3) continue;
                std::string sat = r.substr(0, 3);
                if (sat[1] == ' ') sat[1] = '0';  // "G 8" of early RINEX 3 files
                const auto& codes = types[sat.substr(0, 1)];
                for (std::size_t k = 0; k < codes.size(); ++k)
                    if (auto v = trimmed(cols(r, 3 + 16 * k, 14)); !v.empty()) e.values[sat][codes[k]] = v;
            }
            if (dated && flag <= 1) {
                e.t = seconds_of(y, mo, d, h, mi, s);
                e.when = trimmed(cols(l, 2, 27));
                o.epochs.push_back(std::move(e));
            }
        } else {
            int yy, mo, d, h, mi;
            double s;
            if (l.size() < 26 || l[0] != ' ' ||
                std::sscanf(cols(l, 1, 25).c_str(), "%d %d %d %d %d %lf", &yy, &mo, &d, &h, &mi, &s) != 6) {
                ++i;
                continue;
            }
            const int flag = std::atoi(cols(l, 26, 3).c_str());
            const int n = std::atoi(cols(l, 29, 3).c_str());
            if (flag > 1) {
                i += 1 + n;
                continue;
            }
            std::vector<std::string> sats;
            std::size_t li = i;
            for (int k = 0; k < n; ++k) {
                if (k && k % 12 == 0) ++li;
                std::string f = cols(lines[li], 32 + 3 * (k % 12), 3);
                f.resize(3, ' ');
                if (f[0] == ' ') f[0] = 'G';
                if (f[1] == ' ') f[1] = '0';
                sats.push_back(f);
            }
            i = li + 1;
            const auto& codes = types["*"];
            const std::size_t per = std::max<std::size_t>(1, (codes.size() + 4) / 5);
            Epoch e;
            e.t = seconds_of(yy < 80 ? 2000 + yy : 1900 + yy, mo, d, h, mi, s);
            e.when = trimmed(cols(l, 1, 25));
            for (const auto& sat : sats) {
                for (std::size_t k = 0; k < codes.size(); ++k) {
                    const std::size_t row = i + k / 5;
                    if (row >= lines.size()) break;
                    if (auto v = trimmed(cols(lines[row], 16 * (k % 5), 14)); !v.empty()) e.values[sat][codes[k]] = v;
                }
                i += per;
            }
            o.epochs.push_back(std::move(e));
        }
    }
    return o;
}

// Seconds of a TIME OF FIRST/LAST OBS value.
double header_time(const std::string& value) {
    int y, mo, d, h, mi;
    double s;
    EXPECT_EQ(std::sscanf(value.c_str(), "%d %d %d %d %d %lf", &y, &mo, &d, &h, &mi, &s), 6) << value;
    return seconds_of(y, mo, d, h, mi, s);
}

std::string cli_time(double t) {
    // back from seconds since 2000 to YYYY-MM-DDTHH:MM:SS (whole seconds, cut toward the past)
    // (the files this test converts are all from after 2000)
    const long secs = static_cast<long>(std::floor(t));
    long days = secs / 86400;
    const int rest = static_cast<int>(secs % 86400);
    int y = 2000;
    while (days >= ((y % 4 == 0) ? 366 : 365)) days -= (y++ % 4 == 0) ? 366 : 365;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int mo = 0;
    while (days >= len[mo] + (mo == 1 && y % 4 == 0)) days -= len[mo] + (mo == 1 && y % 4 == 0), ++mo;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo + 1, static_cast<int>(days) + 1,
                  rest / 3600, rest / 60 % 60, rest % 60);
    return buf;
}

// A switch value: the convention dash, then the text.
std::string dash(const std::string& v) {
    std::string s(1, '-');
    s += v;
    return s;
}

// A RINEX 2 code and the RINEX 3 codes it may come from: the same band, C for P.
bool compatible(const std::string& code2, const std::string& code3) {
    if (code3.size() < 2 || code2.size() < 2 || code2[1] != code3[1]) return false;
    const char t = code2[0] == 'P' ? 'C' : code2[0];
    return code3[0] == t;
}

// Files the check applies to: RINEX 2.11 and later, with at least two observation epochs.
bool checkable(const Obs& src) { return src.version >= 2.11 && src.epochs.size() >= 2; }

// Runs the window + interval + removal + conversion command on `file` (read as `src`; output into the data
// folder of `home`) and checks the output against the source.
void check_edited_copy(const fs::path& file, const Obs& src, const fs::path& home) {
    const fs::path datas = home / "Documents" / "Kelvora" / "Datas";
    {
        SCOPED_TRACE(file.filename().string());
        const bool v2 = src.version < 3.0;

        // the window: from the first quarter to the third, whole seconds
        const auto& e = src.epochs;
        const double tfo = std::floor(e[e.size() / 4].t), tlo = std::floor(e[e.size() * 3 / 4].t);
        const double native = src.interval.value_or(e[1].t - e[0].t);
        std::set<char> present;
        for (const auto& ep : e)
            for (const auto& [sat, v] : ep.values) present.insert(sat[0]);
        char removed = 'E';
        for (char c : std::string(v2 ? "REJCS" : "ERJCS"))
            if (present.count(c)) {
                removed = c;
                break;
            }
        const std::string target = v2 ? "2.10" : "2.11";
        const fs::path out = datas / (file.filename().string() + ".out");
        std::vector<std::string> args{kelvora::testing::bin_path("kelvora-cli").string(), "--in", dash(file.string())};
        if (native > 0) args.insert(args.end(), {"--int", dash(std::to_string(2 * native))});
        args.insert(args.end(), {"--tfo", dash(cli_time(tfo)), "--tlo", dash(cli_time(tlo)), "--del",
                                 dash(std::string(1, removed)), "--rnxx", dash(target), dash(out.string())});
        auto r = kelvora::testing::run_process(args, {{"HOME", home.string()}, {"LANG", "fr_FR.UTF-8"}, {"LC_ALL", ""}});
        ASSERT_EQ(r.exit_code, 0) << r.err;

        // the expected epochs: those of the window, on the thinned grid, keeping a satellite. The grid runs
        // from the first epoch of the window in steps of the requested interval (or of the multiple of the
        // observed interval nearest to it); on each grid point the first epoch within half the observed
        // interval of it stays.
        std::vector<const Epoch*> window;
        for (const auto& ep : e)
            if (ep.t >= tfo && ep.t <= tlo) window.push_back(&ep);
        const double requested = 2 * native;
        double grid = 0, tolerance = 0;
        if (native > 0 && window.size() >= 2) {
            const double observed = window[1]->t - window[0]->t;
            if (observed > 0 && requested > observed) {
                const double ratio = requested / observed, step = std::max(1.0, std::nearbyint(ratio));
                grid = std::fabs(ratio - step) <= 1e-4 ? requested : step * observed;
                tolerance = observed / 2;
            }
        }
        // RINEX 2.10 knows GPS, GLONASS, SBAS and Transit only; RINEX 2.11 from RINEX 3 keeps GPS and GLONASS
        auto kept_sat = [&](const std::string& sat) {
            return sat[0] != removed && (v2 ? std::string("GRST").find(sat[0]) != std::string::npos
                                            : (sat[0] == 'G' || sat[0] == 'R'));
        };
        std::vector<const Epoch*> expected;
        long next_k = 0;
        for (const Epoch* ep : window) {
            if (grid > 0) {
                const double offset = ep->t - window[0]->t;
                const long k = std::lround(offset / grid);
                if (k < next_k || std::fabs(offset - static_cast<double>(k) * grid) > tolerance + 1e-4) continue;
                next_k = k + 1;
            }
            bool any = false;
            for (const auto& [sat, v] : ep->values) any = any || kept_sat(sat);
            if (any) expected.push_back(ep);
        }

        const Obs got = read_obs(out);
        EXPECT_DOUBLE_EQ(got.version, std::stod(target));
        ASSERT_EQ(got.epochs.size(), expected.size());
        ASSERT_FALSE(got.epochs.empty());
        if (got.header.count("TIME OF FIRST OBS")) {
            EXPECT_DOUBLE_EQ(header_time(got.header.at("TIME OF FIRST OBS")), got.epochs.front().t);
        }
        if (got.header.count("TIME OF LAST OBS")) {
            EXPECT_DOUBLE_EQ(header_time(got.header.at("TIME OF LAST OBS")), got.epochs.back().t);
        }
        if (got.header.count("# OF EPOCHS")) {
            EXPECT_EQ(std::stol(trimmed(got.header.at("# OF EPOCHS").substr(0, 6))), static_cast<long>(got.epochs.size()));
        }
        std::size_t values = 0;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const Epoch& g = got.epochs[k];
            const Epoch& s = *expected[k];
            ASSERT_DOUBLE_EQ(g.t, s.t) << g.when;
            for (const auto& [sat, codes] : g.values) {
                EXPECT_TRUE(kept_sat(sat)) << g.when << " " << sat;
                auto sit = s.values.find(sat);
                ASSERT_NE(sit, s.values.end()) << g.when << " " << sat;
                for (const auto& [code, value] : codes) {
                    ++values;
                    if (v2) {
                        auto cit = sit->second.find(code);
                        ASSERT_NE(cit, sit->second.end()) << g.when << " " << sat << " " << code;
                        EXPECT_EQ(value, cit->second) << g.when << " " << sat << " " << code;
                    } else {
                        bool found = false;
                        for (const auto& [c3, v3] : sit->second) found = found || (compatible(code, c3) && v3 == value);
                        EXPECT_TRUE(found) << g.when << " " << sat << " " << code << " " << value;
                    }
                }
            }
        }
        EXPECT_GT(values, 0u);
    }
}

fs::path sandbox_home(const kelvora::testing::TempDir& dir) {
    const fs::path home = dir / "home";
    fs::create_directories(home / "Documents");
    return home;
}

TEST(CliAcceptance, WindowIntervalRemovalAndConversionOnEverySharedFile) {
    kelvora::testing::TempDir dir;
    const fs::path home = sandbox_home(dir);
    int checked = 0;
    for (const auto& file : kelvora::testing::shared_rinex_files(dir.path())) {
        const Obs src = read_obs(file);
        if (!checkable(src)) continue;
        check_edited_copy(file, src, home);
        ++checked;
    }
    EXPECT_GE(checked, 15);
}

// Generated multi-GNSS files with power-failure, new-occupation and comment events, in both layouts and
// both line endings, stand in for files of other receivers.
TEST(CliAcceptance, WindowIntervalRemovalAndConversionOnGeneratedFiles) {
    kelvora::testing::TempDir dir;
    const fs::path home = sandbox_home(dir);
    struct Case {
        double version;
        int interval;
        const char* newline;
        const char* name;
    };
    for (const Case& c : {Case{3.04, 30, "\n", "GENE00FRA_R_20240610000_02H_30S_MO.rnx"},
                          Case{3.04, 1, "\r\n", "GENE00FRA_R_20240610000_05M_01S_MO.rnx"},
                          Case{2.11, 30, "\n", "gene0610.24o"}, Case{2.11, 1, "\r\n", "genf0610.24o"}}) {
        bench::RinexGenOptions opt;
        opt.version = c.version;
        opt.interval_s = c.interval;
        opt.hours = c.interval == 1 ? 0.08 : 2.0;
        opt.newline = c.newline;
        const fs::path file = dir / c.name;
        bench::generate_rinex_obs(file, opt);
        const Obs src = read_obs(file);
        ASSERT_TRUE(checkable(src)) << c.name;
        check_edited_copy(file, src, home);
    }
}

}  // namespace
}  // namespace kelvora::cli
