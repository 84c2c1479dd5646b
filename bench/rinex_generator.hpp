// Deterministic generator of large RINEX observation files (3.04 or 2.11) for benchmarks and size tests.
//
// Multi-GNSS (G, R, E, C, J, S) with a set of visible satellites that changes over the hours, records of
// realistic width (16 columns a value: F14.3, loss-of-lock and strength digits, some values blank), a
// 1 s or 30 s interval, and a few events: a power-failure epoch (flag 1), comment blocks (flag 4) and a
// new-occupation block (flag 3) with a header record. The same options always give the same bytes.
// Header only, so that the benchmarks and the tests share it without a library of their own.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"

namespace kelvora::bench {

struct RinexGenOptions {
    double version = 3.04;           // 3.04 or 2.11
    int interval_s = 1;              // 1 or 30
    double hours = 1.0;              // length of the session (ignored when target_bytes is set)
    std::uint64_t target_bytes = 0;  // when not 0: stop at the first epoch that reaches this size
    std::string_view newline = "\n";
    int events = 3;                  // comment blocks (flag 4); one flag 3 and one flag 1 come with them
};

// What the generator wrote, for the checks of tests and benchmarks.
struct RinexGenSummary {
    std::uint64_t bytes = 0;
    std::int64_t observation_epochs = 0;  // flag 0 and 1
    std::int64_t event_epochs = 0;        // flag 2 and above
    DateTime first, last;                 // first and last observation epoch
};

namespace gen_detail {

struct System {
    char letter;
    int count;  // satellites in the constellation
    std::vector<const char*> codes;
};

inline const std::vector<System>& systems() {
    static const std::vector<System> s = {
        {'G', 32, {"C1C", "L1C", "D1C", "S1C", "C2W", "L2W", "D2W", "S2W", "C5Q", "L5Q", "D5Q", "S5Q"}},
        {'R', 24, {"C1C", "L1C", "D1C", "S1C", "C2P", "L2P", "D2P", "S2P"}},
        {'E', 30, {"C1C", "L1C", "D1C", "S1C", "C5Q", "L5Q", "D5Q", "S5Q", "C7Q", "L7Q", "D7Q", "S7Q"}},
        {'C', 46, {"C2I", "L2I", "D2I", "S2I", "C7I", "L7I", "D7I", "S7I", "C6I", "L6I", "D6I", "S6I"}},
        {'J', 4, {"C1C", "L1C", "D1C", "S1C", "C2L", "L2L", "D2L", "S2L", "C5Q", "L5Q", "D5Q", "S5Q"}},
        {'S', 6, {"C1C", "L1C", "D1C", "S1C"}},
    };
    return s;
}

// RINEX 2 observation types, the same for every system.
inline const std::vector<const char*>& v2_codes() {
    static const std::vector<const char*> c = {"C1", "L1", "L2", "P2", "C2", "C5", "L5", "S1", "S2", "S5"};
    return c;
}

// Visible satellites of a system at an hour: a window of consecutive numbers that slides with time.
inline int visible_count(char sys) {
    switch (sys) {
        case 'G': return 10;
        case 'R': return 7;
        case 'E': return 8;
        case 'C': return 11;
        case 'J': return 2;
        default: return 2;
    }
}

inline std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Writes x (thousandths) as F14.3 into 14 columns; values beyond the field become blanks.
inline void put_f14_3(char* o, std::int64_t milli) {
    std::memset(o, ' ', 14);
    bool neg = milli < 0;
    std::uint64_t v = neg ? static_cast<std::uint64_t>(-milli) : static_cast<std::uint64_t>(milli);
    if (v >= 10'000'000'000'000ULL) return;
    int pos = 13;
    for (int k = 0; k < 3; ++k) {
        o[pos--] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    o[pos--] = '.';
    do {
        o[pos--] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && pos >= 0);
    if (neg && pos >= 0) o[pos] = '-';
}

inline void put_int(std::string& out, long v, int width) {
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "%*ld", width, v);
    out.append(buf, static_cast<std::size_t>(n));
}

inline void put_seconds(std::string& out, double s, int width) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%*.7f", width, s);
    out.append(buf, static_cast<std::size_t>(n));
}

class Writer {
public:
    Writer(const std::filesystem::path& path, std::string_view newline) : newline_(newline) {
        f_ = std::fopen(path.c_str(), "wb");
        if (!f_) throw std::runtime_error("cannot create " + path.string());
        buf_.reserve(CHUNK + 65536);
    }
    ~Writer() {
        if (f_) std::fclose(f_);
    }
    // Appends one line (without its end) and the line end.
    void line(std::string_view text) {
        buf_ += text;
        buf_ += newline_;
        if (buf_.size() >= CHUNK) flush();
    }
    // A header line: value to 60 columns, label.
    void header(std::string_view value, std::string_view label) {
        std::string l(value);
        l.resize(60, ' ');
        l += label;
        line(l);
    }
    std::uint64_t bytes() const { return written_ + buf_.size(); }
    void close() {
        flush();
        if (std::fclose(f_) != 0) {
            f_ = nullptr;
            throw std::runtime_error("cannot write the generated file");
        }
        f_ = nullptr;
    }

private:
    static constexpr std::size_t CHUNK = std::size_t{4} << 20;
    void flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size())
            throw std::runtime_error("cannot write the generated file");
        written_ += buf_.size();
        buf_.clear();
    }
    std::FILE* f_ = nullptr;
    std::string_view newline_;
    std::string buf_;
    std::uint64_t written_ = 0;
};

struct Sat {
    char sys;
    int prn;
    int ncodes;
};

inline std::vector<Sat> visible_at(std::int64_t hour_index, bool rinex2) {
    std::vector<Sat> out;
    for (const System& s : systems()) {
        int n = visible_count(s.letter);
        int start = static_cast<int>((hour_index * 3 + s.letter) % s.count);
        for (int k = 0; k < n; ++k) {
            int prn = 1 + (start + k * 2) % s.count;
            if (s.letter == 'S') prn += 19;  // SBAS numbers 20 and up
            out.push_back({s.letter, prn, rinex2 ? static_cast<int>(v2_codes().size()) : static_cast<int>(s.codes.size())});
        }
    }
    return out;
}

// Observation values of one satellite at one epoch: pseudoranges and phases that drift smoothly with
// time, Doppler and signal strength, with a few blanks.
inline void put_record_values(char* o, const Sat& s, std::int64_t t, bool rinex2) {
    std::uint32_t seed = mix(static_cast<std::uint32_t>(s.sys) * 131u + static_cast<std::uint32_t>(s.prn));
    double phase0 = (seed % 6283) / 1000.0;
    double range = 22'000'000.0 + 3'000'000.0 * std::sin(phase0 + static_cast<double>(t) * 7.3e-5);
    double rate = 3'000'000.0 * 7.3e-5 * std::cos(phase0 + static_cast<double>(t) * 7.3e-5);
    for (int k = 0; k < s.ncodes; ++k) {
        char* v = o + 16 * k;
        std::uint32_t r = mix(seed ^ static_cast<std::uint32_t>(t * 97 + k));
        int kind = rinex2 ? "CLLCCCLSSS"[k] : "CLDS"[k % 4];
        if (r % 53 == 0) {  // a missing value
            std::memset(v, ' ', 16);
            continue;
        }
        double band = 1.0 + 0.05 * (rinex2 ? k % 3 : k / 4);
        double x;
        switch (kind) {
            case 'C': x = range + band * 2.0 + (r % 1000) / 1000.0; break;
            case 'L': x = range / (0.19 * band); break;
            case 'D': x = -rate / (0.19 * band); break;
            default: x = 35.0 + (r % 15000) / 1000.0; break;
        }
        put_f14_3(v, static_cast<std::int64_t>(std::llround(x * 1000.0)));
        v[14] = (kind == 'L' && r % 997 == 0) ? '1' : ' ';
        v[15] = (kind == 'L' || kind == 'C') ? static_cast<char>('4' + r % 5) : ' ';
    }
}

}  // namespace gen_detail

// Writes the file and returns what it holds.
inline RinexGenSummary generate_rinex_obs(const std::filesystem::path& path, const RinexGenOptions& opt) {
    using namespace gen_detail;
    const bool v2 = opt.version < 3.0;
    const DateTime start = *DateTime::from_fields(2024, 3, 1, 0, 0, 0);
    const std::int64_t step = opt.interval_s;
    const std::int64_t epochs_by_hours =
        opt.target_bytes ? INT64_MAX
                         : std::max<std::int64_t>(1, std::llround(opt.hours * 3600.0 / static_cast<double>(step)));
    Writer w(path, opt.newline);
    RinexGenSummary sum;

    // Header.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%9.2f           OBSERVATION DATA    M", opt.version);
    w.header(buf, "RINEX VERSION / TYPE");
    w.header("bench-gen           BENCH               20240301 000000 UTC", "PGM / RUN BY / DATE");
    w.header("Synthetic multi-GNSS observations for benchmarks", "COMMENT");
    w.header("BNCH", "MARKER NAME");
    w.header("10000M001", "MARKER NUMBER");
    if (!v2) w.header("GEODETIC", "MARKER TYPE");
    w.header("Bench Observer      Bench Agency", "OBSERVER / AGENCY");
    w.header("5001234             BENCH RECEIVER      1.00", "REC # / TYPE / VERS");
    w.header("A1234               BENCHANT        NONE", "ANT # / TYPE");
    w.header("  4201234.1234   168989.5678  4779876.4321", "APPROX POSITION XYZ");
    w.header("        1.5000        0.0000        0.0000", "ANTENNA: DELTA H/E/N");
    if (v2) {
        w.header("     1     1", "WAVELENGTH FACT L1/2");
        std::string types;
        gen_detail::put_int(types, static_cast<long>(v2_codes().size()), 6);
        for (const char* c : v2_codes()) types += std::string("    ") + c;
        w.header(types.substr(0, 60), "# / TYPES OF OBSERV");
    } else {
        for (const System& s : systems()) {
            std::string l(1, s.letter);
            l += "  ";
            gen_detail::put_int(l, static_cast<long>(s.codes.size()), 3);
            std::size_t k = 0;
            for (const char* c : s.codes) {
                if (k && k % 13 == 0) {
                    w.header(l, "SYS / # / OBS TYPES");
                    l = "      ";
                }
                l += ' ';
                l += c;
                ++k;
            }
            w.header(l, "SYS / # / OBS TYPES");
        }
        w.header("  8 R01  1 R02 -4 R03  5 R04  6 R05  1 R06 -4 R07  5 R08  6", "GLONASS SLOT / FRQ #");
        w.header(" C1C    0.000 C1P    0.000 C2C    0.000 C2P    0.000", "GLONASS COD/PHS/BIS");
    }
    std::snprintf(buf, sizeof buf, "%10.3f", static_cast<double>(step));
    w.header(buf, "INTERVAL");
    w.header("  2024     3     1     0     0    0.0000000     GPS", "TIME OF FIRST OBS");
    w.header("", "END OF HEADER");

    // Events spread over the file: flag 4 comment blocks, one flag 3 block, one flag 1 epoch.
    const std::int64_t planned = opt.target_bytes ? static_cast<std::int64_t>(opt.target_bytes / (v2 ? 6000 : 7000)) + 1
                                                  : epochs_by_hours;
    const std::int64_t event_every = std::max<std::int64_t>(2, planned / (opt.events + 1));

    std::string line;
    std::vector<char> values(16 * 16);
    bool first_done = false;
    for (std::int64_t e = 0; e < epochs_by_hours; ++e) {
        if (opt.target_bytes && w.bytes() >= opt.target_bytes) break;
        const std::int64_t t = e * step;
        const DateTime dt = *start.plus_micros(t * DateTime::US_PER_SECOND);
        auto epoch_text = [&](int flag, int n) {
            line.clear();
            if (v2) {
                std::snprintf(buf, sizeof buf, " %02d %2d %2d %2d %2d%11.7f  %d%3d", dt.year() % 100, dt.month(), dt.day(),
                              dt.hour(), dt.minute(), dt.second() + dt.microsecond() / 1e6, flag, n);
            } else {
                std::snprintf(buf, sizeof buf, "> %04d %02d %02d %02d %02d%11.7f  %d%3d", dt.year(), dt.month(), dt.day(),
                              dt.hour(), dt.minute(), dt.second() + dt.microsecond() / 1e6, flag, n);
            }
            line = buf;
        };
        const bool is_event_time = e > 0 && e % event_every == 0 && e / event_every <= opt.events;
        if (is_event_time) {
            int which = static_cast<int>(e / event_every);
            if (which == 2) {  // new occupation with a header record
                epoch_text(3, 2);
                w.line(line);
                w.header("BNCH", "MARKER NAME");
                w.header("New occupation after antenna check", "COMMENT");
            } else {
                epoch_text(4, 2);
                w.line(line);
                w.header("Operator note " + std::to_string(which), "COMMENT");
                w.header("Bench event block", "COMMENT");
            }
            ++sum.event_epochs;
        }
        const std::vector<Sat> sats = visible_at(t / 3600, v2);
        const int flag = (e == planned / 3) ? 1 : 0;
        epoch_text(flag, static_cast<int>(sats.size()));
        if (v2) {
            // Satellite list: twelve on the epoch line, then continuation lines in columns 33-68.
            for (std::size_t k = 0; k < sats.size(); ++k) {
                if (k && k % 12 == 0) {
                    w.line(line);
                    line.assign(32, ' ');
                }
                std::snprintf(buf, sizeof buf, "%c%02d", sats[k].sys, sats[k].prn);
                line += buf;
            }
            w.line(line);
            for (const Sat& s : sats) {
                put_record_values(values.data(), s, t, true);
                for (int k = 0; k < s.ncodes; k += 5) {
                    int n = std::min(5, s.ncodes - k);
                    std::string_view rec(values.data() + 16 * k, static_cast<std::size_t>(16 * n));
                    while (!rec.empty() && rec.back() == ' ') rec.remove_suffix(1);
                    w.line(rec);
                }
            }
        } else {
            w.line(line);
            for (const Sat& s : sats) {
                put_record_values(values.data(), s, t, false);
                line.clear();
                std::snprintf(buf, sizeof buf, "%c%02d", s.sys, s.prn);
                line = buf;
                line.append(values.data(), static_cast<std::size_t>(16 * s.ncodes));
                while (line.back() == ' ') line.pop_back();
                w.line(line);
            }
        }
        ++sum.observation_epochs;
        if (!first_done) sum.first = dt;
        first_done = true;
        sum.last = dt;
    }
    sum.bytes = w.bytes();
    w.close();
    return sum;
}

}  // namespace kelvora::bench
