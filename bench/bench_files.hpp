// Inputs and memory figures shared by the engine benchmarks: the generated 500 MB observation files
// (RINEX 3.04 and 2.11 at 1 s, and a CRLF copy of the 3.04 one), made once into $KELVORA_BENCH_DIR (by
// default the system's temporary folder/kelvora-bench), and the peak resident memory of a run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench/rinex_generator.hpp"
#include "bench_support.hpp"

namespace kelvora::bench {

inline constexpr std::uint64_t LARGE_FILE_BYTES = 500'000'000;

inline std::filesystem::path bench_dir() {
    const char* env = std::getenv("KELVORA_BENCH_DIR");
    std::filesystem::path d = env && *env ? std::filesystem::path(env)
                                          : std::filesystem::temp_directory_path() / "kelvora-bench";
    std::filesystem::create_directories(d);
    return d;
}

// Generates a file unless a complete one (marked by a ".done" file) is already there.
inline std::filesystem::path generated(const std::string& name, const RinexGenOptions& opt) {
    std::filesystem::path p = bench_dir() / name;
    std::filesystem::path done = p;
    done += ".done";
    if (std::filesystem::exists(p) && std::filesystem::exists(done)) return p;
    std::fprintf(stderr, "generating %s ...\n", p.c_str());
    generate_rinex_obs(p, opt);
    std::ofstream(done) << "ok\n";
    return p;
}

struct BenchFile {
    std::string label;
    std::filesystem::path path;
};

inline std::vector<BenchFile> large_bench_files() {
    RinexGenOptions v3;
    v3.version = 3.04;
    v3.target_bytes = LARGE_FILE_BYTES;
    RinexGenOptions v2 = v3;
    v2.version = 2.11;
    RinexGenOptions crlf = v3;
    crlf.newline = "\r\n";
    return {{"gen304_1s_500MB", generated("gen304_1s_500MB.rnx", v3)},
            {"gen211_1s_500MB", generated("gen211_1s_500MB.24o", v2)},
            {"gen304_1s_500MB_crlf", generated("gen304_1s_500MB_crlf.rnx", crlf)}};
}

// A shared real file ("rinex/NAME.gz") unpacked once into the bench folder; empty when it cannot be read.
inline std::filesystem::path unpacked_shared_file(const std::string& relative_gz) {
    std::filesystem::path gz = shared_data(relative_gz);
    std::filesystem::path out = bench_dir() / std::filesystem::path(relative_gz).stem();
    if (std::filesystem::exists(out)) return out;
    gzFile f = gzopen(gz.c_str(), "rb");
    if (!f) return {};
    std::filesystem::path tmp = out;
    tmp += ".part";
    {
        std::ofstream o(tmp, std::ios::binary);
        char buf[1 << 16];
        int n;
        while ((n = gzread(f, buf, sizeof buf)) > 0) o.write(buf, n);
    }
    gzclose(f);
    std::filesystem::rename(tmp, out);
    return out;
}

// The largest shared real file (a full day at 30 s), unpacked once; empty when it cannot be read.
inline std::filesystem::path full_day_real_file() {
    return unpacked_shared_file("rinex/NYA100NOR_S_20241280000_01D_30S_MO.rnx.gz");
}

// The generated large files, then the full-day real file when it is there.
inline std::vector<BenchFile> large_and_real_bench_files() {
    std::vector<BenchFile> files = large_bench_files();
    if (std::filesystem::path real = full_day_real_file(); !real.empty()) files.push_back({"real_NYA100_30s", real});
    return files;
}

// A field of /proc/self/status in bytes ("VmHWM:", "VmRSS:"), 0 when absent.
inline std::uint64_t status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            std::uint64_t kb = 0;
            in >> kb;
            return kb * 1024;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}

// Peak memory of the runs that follow a reset (the reset needs Linux 4.0 or later), and the memory
// held at the reset, so that a report can tell what the runs added.
struct PeakMemory {
    std::uint64_t at_reset = 0;
    void reset() {
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        at_reset = status_bytes("VmRSS:");
    }
    std::uint64_t peak() const {
        std::uint64_t hwm = status_bytes("VmHWM:");
        return hwm ? hwm : peak_rss_bytes();
    }
    // Bytes processed per run and the memory counters: peak of the process, and what the runs added.
    void report(benchmark::State& state, std::uint64_t size) const {
        const std::uint64_t p = peak();
        const std::uint64_t added = p > at_reset ? p - at_reset : 0;
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
        state.counters["file_MB"] = static_cast<double>(size) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(p) / 1e6;
        state.counters["added_MB"] = static_cast<double>(added) / 1e6;
        state.counters["added_x_file"] = static_cast<double>(added) / static_cast<double>(size);
    }
};

}  // namespace kelvora::bench
