#include "engine/rinex_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/atomic_stream_writer.hpp"
#include "engine/ordered_parallel.hpp"

namespace kelvora::engine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t NEWLINE_PROBE = 65'536;

// Room for the line-end probe, or none when memory is short. Taken from the heap for each probe: a
// thread-local block would be cleared in every thread the process starts (each worker of the pool)
// and so cost each of them 64 KB of memory.
std::unique_ptr<char[]> probe_block() noexcept { return std::unique_ptr<char[]>(new (std::nothrow) char[NEWLINE_PROBE]); }
constexpr std::size_t VERSION_LINES = 20;

// Line ends other than "\n" that the split honours ("\r" is gone after normalisation).
constexpr bool is_other_break(unsigned char c) noexcept {
    return c == '\r' || c == '\v' || c == '\f' || c == 0x1c || c == 0x1d || c == 0x1e;
}

struct ByteCensus {
    std::size_t newlines = 0;
    bool other_breaks = false;     // a line-break byte other than "\n" ("\r" included)
    bool carriage_returns = false;  // a "\r"
    bool high_bytes = false;        // a byte 0x80-0xFF (written out as "?")

    void merge(const ByteCensus& part) noexcept {
        newlines += part.newlines;
        other_breaks = other_breaks || part.other_breaks;
        carriage_returns = carriage_returns || part.carriage_returns;
        high_bytes = high_bytes || part.high_bytes;
    }
};

// One pass over the text counting "\n" and noting any other line-break byte, any "\r" and any byte
// 0x80-0xFF; written in blocks with byte-wide counters so that the compiler turns it into vector code.
ByteCensus census_of(std::string_view text) noexcept {
    ByteCensus c;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    unsigned other = 0, cr = 0, high = 0;
    while (i < n) {
        std::size_t m = std::min<std::size_t>(n - i, 192);  // a multiple of the vector width: no scalar tail per block
        unsigned char nl = 0, ob = 0, hb = 0;
        for (std::size_t j = 0; j < m; ++j) {
            unsigned char b = p[i + j];
            nl = static_cast<unsigned char>(nl + (b == '\n'));
            // "\v" "\f" "\r" are 0x0B-0x0D and 0x1C-0x1E the file separators: two range tests, no branch.
            ob |= static_cast<unsigned char>(static_cast<unsigned char>(b - 0x0b) < 3) |
                  static_cast<unsigned char>(static_cast<unsigned char>(b - 0x1c) < 3);
            hb |= b;
        }
        // A carriage return is one of the other breaks: looked for only in a block that holds one.
        if (ob) {
            other = 1;
            if (!cr) cr = std::memchr(p + i, '\r', m) != nullptr;
        }
        c.newlines += nl;
        high |= hb;
        i += m;
    }
    c.other_breaks = other != 0;
    c.carriage_returns = cr != 0;
    c.high_bytes = (high & 0x80) != 0;
    return c;
}

// Cuts one line after another from a text, each keeping its end.
class LineCutter {
public:
    LineCutter(std::string_view text, bool other_breaks) noexcept
        : p_(text.data()), end_(text.data() + text.size()), other_breaks_(other_breaks) {}

    bool done() const noexcept { return p_ >= end_; }
    // The text not cut yet.
    std::string_view rest() const noexcept { return {p_, static_cast<std::size_t>(end_ - p_)}; }

    std::string_view next() noexcept {
        const char* start = p_;
        if (!other_breaks_) {
            const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
            p_ = nl ? static_cast<const char*>(nl) + 1 : end_;
        } else {
            while (p_ < end_) {
                unsigned char c = static_cast<unsigned char>(*p_++);
                if (c != '\n' && !is_other_break(c)) continue;
                if (c == '\r' && p_ < end_ && *p_ == '\n') ++p_;
                break;
            }
        }
        return {start, static_cast<std::size_t>(p_ - start)};
    }

private:
    const char* p_;
    const char* end_;
    bool other_breaks_;
};

// A body of this size or more is cut on all cores.
constexpr std::size_t PARALLEL_SPLIT_BYTES = std::size_t{4} << 20;

// The lines of a body, each keeping its end. A large body is parted after line feeds into one stretch
// per core; each worker counts the lines of its stretch, then cuts them into their place in one vector.
LineVector split_body_lines(std::string_view body, bool other_breaks) {
    LineVector out;
    const std::size_t parts = body.size() >= PARALLEL_SPLIT_BYTES ? worker_count(SIZE_MAX) : 1;
    if (parts <= 1) {
        LineCutter count(body, other_breaks);
        std::size_t n = 0;
        for (; !count.done(); ++n) count.next();
        out.reserve(n);
        LineCutter cut(body, other_breaks);
        while (!cut.done()) out.push_back(cut.next());
        return out;
    }
    // Stretch k is [bounds[k], bounds[k + 1]): each bound but the ends lies just after a line feed.
    std::vector<std::size_t> bounds(parts + 1, body.size());
    bounds[0] = 0;
    for (std::size_t k = 1; k < parts; ++k) {
        const std::size_t from = std::max(bounds[k - 1], body.size() * k / parts);
        const std::size_t nl = body.find('\n', from);
        bounds[k] = nl == std::string_view::npos ? body.size() : nl + 1;
    }
    auto stretch = [&](std::size_t k) { return body.substr(bounds[k], bounds[k + 1] - bounds[k]); };
    std::vector<std::size_t> first(parts + 1, 0);
    for_each_in_order(
        parts,
        [&](std::size_t k) {
            LineCutter count(stretch(k), other_breaks);
            std::size_t n = 0;
            for (; !count.done(); ++n) count.next();
            return n;
        },
        [&, k = std::size_t{0}](std::size_t n) mutable {
            first[k + 1] = first[k] + n;
            ++k;
        });
    out.resize(first[parts]);
    for_each_in_order(
        parts,
        [&](std::size_t k) {
            LineCutter cut(stretch(k), other_breaks);
            for (std::size_t i = first[k]; !cut.done(); ++i) out[i] = cut.next();
            return 0;
        },
        [](int) {});
    return out;
}

LineVector split_lines_of(std::string_view text, const ByteCensus& census) {
    LineVector out;
    out.reserve(census.newlines + 1);
    LineCutter cut(text, census.other_breaks);
    while (!cut.done()) out.push_back(cut.next());
    return out;
}

bool holds_end_of_header(std::string_view line) noexcept {
    return line.find("END OF HEADER") != std::string_view::npos;
}

struct ReadResult {
    std::size_t bytes = 0;
    int error = 0;  // errno of a failed read
};

// Bytes [from, from + n) of an open file read into `dst` (fewer when the file ends first).
ReadResult read_stretch(int fd, char* dst, std::size_t from, std::size_t n) noexcept {
    ReadResult r;
    while (r.bytes < n) {
        const ssize_t k = ::pread(fd, dst + r.bytes, n - r.bytes, static_cast<off_t>(from + r.bytes));
        if (k < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            break;
        }
        if (k == 0) break;
        r.bytes += static_cast<std::size_t>(k);
    }
    return r;
}

// From this size on a file is read by one worker per core, each into its own stretch of the buffer.
constexpr std::size_t PARALLEL_READ_BYTES = std::size_t{16} << 20;
constexpr std::size_t READ_ALIGN = std::size_t{2} << 20;  // stretches start on huge-page bounds

// The first `size` bytes of an open file read into `dst`; when the file ended early (it shrank while
// being read) the bytes up to the first short stretch count, as a read from start to end would give.
ReadResult read_file_into(int fd, char* dst, std::size_t size) {
    if (size < PARALLEL_READ_BYTES) return read_stretch(fd, dst, 0, size);
    const std::size_t parts = worker_count(SIZE_MAX);
    const std::size_t step = (size / parts + READ_ALIGN - 1) / READ_ALIGN * READ_ALIGN;
    const std::size_t n = (size + step - 1) / step;
    ReadResult total;
    bool short_seen = false;
    for_each_in_order(
        n,
        [&](std::size_t k) {
            const std::size_t from = k * step;
            return read_stretch(fd, dst + from, from, std::min(step, size - from));
        },
        [&, k = std::size_t{0}](const ReadResult& r) mutable {
            const std::size_t want = std::min(step, size - k * step);
            ++k;
            if (short_seen) return;
            if (r.error && !total.error) total.error = r.error;
            total.bytes += r.bytes;
            short_seen = r.bytes < want;
        });
    return total;
}

// True when the first bytes of an open file show line ends other than "\n": such a file has its line
// ends rewritten in memory, which in a mapping would copy every page one by one on its first write.
bool rewrites_line_ends(int fd, std::size_t size) noexcept {
    const std::unique_ptr<char[]> block = probe_block();
    if (!block) return true;  // read into memory of its own, which reports what is wrong
    const ReadResult got = read_stretch(fd, block.get(), 0, std::min(size, NEWLINE_PROBE));
    return detect_newline_of_bytes(std::string_view(block.get(), got.bytes), "\r\n") != "\n";
}

// The bytes of a file, read whole into memory of our own (a large file on all cores), or mapped (`map`)
// when it is a regular file that can be mapped and whose first bytes show "\n" line ends: the pages of
// the page cache then serve as they are, where a copy costs fresh memory, which the system clears (and,
// on a virtual machine, may first have to get back from its host) before the file's bytes are copied in.
// A file of other line ends pays its copy (into huge pages, its line ends rewritten there). With `keep_fd` the open file is
// handed back in `fd_out` instead of closed.
std::shared_ptr<TextBuffer> read_whole_file(const fs::path& path, bool map, bool keep_fd, int& fd_out) {
    fd_out = -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(err));
    }
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::shared_ptr<TextBuffer> buf;
    if (map && S_ISREG(st.st_mode) && size > 0 && !rewrites_line_ends(fd, size)) {
        try {
            buf = TextBuffer::map_file(fd, size);
        } catch (const std::runtime_error&) {
            // not mappable: read it as below
        }
    }
    if (!buf) {
        buf = std::make_shared<TextBuffer>(size);
        const ReadResult got = read_file_into(fd, buf->data(), size);
        if (got.error) {
            close(fd);
            throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(got.error));
        }
        buf->truncate(got.bytes);
    }
    if (keep_fd && S_ISREG(st.st_mode)) fd_out = fd;
    else close(fd);
    return buf;
}

// The census of a text, taken over parts of a large one on all cores.
ByteCensus census_of_text(std::string_view text) {
    ByteCensus census;
    over_ranges(
        text.size(), PARALLEL_SPLIT_BYTES,
        [&](std::size_t from, std::size_t to) { return census_of(text.substr(from, to - from)); },
        [&](const ByteCensus& part) { census.merge(part); });
    return census;
}

// `file_fd` (or -1) is the open file whose bytes `buf` holds; it is kept as the text's origin when the
// text needs no change on the way out, and closed otherwise.
RinexFile load_from_buffer(std::shared_ptr<TextBuffer> buf, int file_fd = -1) {
    RinexFile f;
    std::unique_ptr<FileOrigin> origin;
    if (file_fd >= 0) {
        origin = std::make_unique<FileOrigin>(file_fd, buf->data(), buf->size(), buf->mapped());
        f.stamp = FileStamp::of(file_fd);
    }
    f.src_newline = detect_newline_of_bytes(buf->view());
    // One census on all cores tells whether any line end needs rewriting (the text is then counted again
    // once rewritten), so a file of "\n" line ends is never walked alone by one thread.
    ByteCensus census = census_of_text(buf->view());
    if (census.carriage_returns) {
        const std::size_t file_bytes = buf->size();
        normalise_line_ends(*buf);
        census = census_of_text(buf->view());
        origin.reset();  // the text no longer equals the file
        // Each "\r\n" took one byte off and left one "\n"; a lone "\r" took none off and a lone "\n" was
        // there before: only when the bytes taken off are as many as the line feeds now were all the
        // line ends "\r\n".
        f.file_is_crlf_text = f.stamp && f.stamp->size == file_bytes && f.src_newline == "\r\n" &&
                              file_bytes - buf->size() == census.newlines;
    }
    if (census.high_bytes) {  // those bytes go out as "?"
        origin.reset();
        f.file_is_crlf_text = false;
    }
    std::shared_ptr<const TextBuffer> frozen = std::move(buf);
    std::string_view text = frozen->view();

    // Header lines up to the first line holding "END OF HEADER", then the body, cut in one pass.
    LineCutter cut(text, census.other_breaks);
    LineVector header;
    bool found = false;
    while (!found && !cut.done()) {
        header.push_back(cut.next());
        found = holds_end_of_header(header.back());
    }
    LineVector data;
    if (found) data = split_body_lines(cut.rest(), census.other_breaks);

    // Version from the first 20 lines of the text, their ends removed (the body's first lines count
    // when the header is shorter).
    std::string_view first[VERSION_LINES];
    std::size_t nfirst = 0;
    for (std::size_t i = 0; nfirst < VERSION_LINES && i < header.size(); ++i) first[nfirst++] = strip_eol(header[i]);
    for (std::size_t i = 0; nfirst < VERSION_LINES && i < data.size(); ++i) first[nfirst++] = strip_eol(data[i]);
    f.version = detect_version(std::span<const std::string_view>(first, nfirst));
    if (!found) throw std::invalid_argument("Label 'END OF HEADER' not found.");

    f.header_lines.keep_alive(frozen);
    f.header_lines.adopt(std::move(header));
    f.data_lines.keep_alive(frozen);
    f.data_lines.adopt(std::move(data));
    f.buffer = std::move(frozen);
    f.origin = std::move(origin);
    return f;
}

// Converts bytes for the output: every "\n" becomes `newline`, every byte 0x80-0xFF becomes "?".
// Returns the number of bytes written to `out`, which holds at least 2 * in.size() bytes.
std::size_t encode_chunk(std::string_view in, std::string_view newline, char* out) noexcept {
    const char* p = in.data();
    std::size_t n = in.size();
    char* o = out;
    if (newline.size() == 1 && newline[0] == '\n') {
        for (std::size_t i = 0; i < n; ++i) {
            char c = p[i];
            o[i] = (static_cast<unsigned char>(c) & 0x80) ? '?' : c;
        }
        return n;
    }
    const char first = newline[0];
    const bool two = newline.size() == 2;
    for (std::size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c == '\n') {
            *o++ = first;
            if (two) *o++ = newline[1];
        } else {
            *o++ = (static_cast<unsigned char>(c) & 0x80) ? '?' : c;
        }
    }
    return static_cast<std::size_t>(o - out);
}

constexpr std::size_t ENCODE_STEP = std::size_t{1} << 16;

void write_encoded(AtomicStreamWriter& w, std::string_view text, std::string_view newline) {
    while (!text.empty()) {
        std::size_t n = std::min(text.size(), ENCODE_STEP);
        char* dst = w.reserve(2 * n);
        w.advance(encode_chunk(text.substr(0, n), newline, dst));
        text.remove_prefix(n);
    }
}

// The line ending to apply, one of the three (anything else is taken as "\n" is not: it is refused).
std::string_view checked_newline(std::string_view nl) {
    if (nl == "\r\n" || nl == "\n" || nl == "\r") return nl;
    throw std::invalid_argument("line ending must be \\r\\n, \\n or \\r");
}

}  // namespace

std::string_view detect_newline_of_bytes(std::string_view bytes, std::string_view fallback) noexcept {
    std::string_view block = bytes.substr(0, NEWLINE_PROBE);
    std::size_t lf = block.find('\n');
    if (lf == std::string_view::npos) return block.find('\r') != std::string_view::npos ? "\r" : fallback;
    if (lf == 0) return "\n";
    return block[lf - 1] == '\r' ? "\r\n" : "\n";
}

std::size_t read_file_bytes_at(int fd, char* dst, std::size_t n, std::uint64_t offset) noexcept {
    return read_stretch(fd, dst, static_cast<std::size_t>(offset), n).bytes;
}

std::string_view _detect_file_newline(const fs::path& path, std::string_view fallback) noexcept {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fallback;
    const std::unique_ptr<char[]> block = probe_block();
    if (!block) {
        close(fd);
        return fallback;
    }
    std::size_t got = 0;
    while (got < NEWLINE_PROBE) {
        ssize_t r = ::read(fd, block.get() + got, NEWLINE_PROBE - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return fallback;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    close(fd);
    return detect_newline_of_bytes(std::string_view(block.get(), got), fallback);
}

double detect_version(std::span<const std::string_view> lines) {
    for (std::string_view line : lines) {
        if (line.find("RINEX VERSION / TYPE") == std::string_view::npos) continue;
        if (auto v = parse_float(line.substr(0, 9))) return *v;
    }
    throw std::invalid_argument("Label 'RINEX VERSION / TYPE' not found.");
}

LineVector split_text_lines(std::string_view text) {
    return split_lines_of(text, census_of(text));
}

std::pair<Lines, Lines> split_rinex(const std::shared_ptr<const TextBuffer>& buffer, double /*version*/) {
    LineVector lines = split_text_lines(buffer->view());
    std::size_t eoh = 0;
    while (eoh < lines.size() && !holds_end_of_header(lines[eoh])) ++eoh;
    if (eoh == lines.size()) throw std::invalid_argument("Label 'END OF HEADER' not found.");
    Lines header, data;
    header.keep_alive(buffer);
    data.keep_alive(buffer);
    header.append(std::span<const std::string_view>(lines.data(), eoh + 1));
    data.append(std::span<const std::string_view>(lines.data() + eoh + 1, lines.size() - eoh - 1));
    return {std::move(header), std::move(data)};
}

void normalise_line_ends(TextBuffer& buffer) noexcept {
    char* p = buffer.data();
    std::size_t n = buffer.size();
    char* cr = static_cast<char*>(std::memchr(p, '\r', n));
    if (!cr) return;
    char* out = cr;
    const char* in = cr;
    const char* end = p + n;
    while (in < end) {
        // Copy up to the next carriage return in one go.
        const char* next = static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
        if (!next) next = end;
        std::size_t run = static_cast<std::size_t>(next - in);
        if (out != in && run) std::memmove(out, in, run);
        out += run;
        in = next;
        if (in == end) break;
        *out++ = '\n';
        ++in;
        if (in < end && *in == '\n') ++in;
    }
    buffer.truncate(static_cast<std::size_t>(out - p));
}

RinexFile load_rinex_file(const fs::path& path) {
    int fd = -1;
    return load_from_buffer(read_whole_file(path, false, false, fd));
}

RinexFile load_rinex_file_mapped(const fs::path& path) {
    int fd = -1;
    auto buf = read_whole_file(path, true, true, fd);
    return load_from_buffer(std::move(buf), fd);
}

std::optional<FileStamp> FileStamp::of(int fd) noexcept {
    struct stat st{};
    if (fstat(fd, &st) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0};
}

FileOrigin::~FileOrigin() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint64_t> FileOrigin::offset_of(std::string_view run) const noexcept {
    const auto b = reinterpret_cast<std::uintptr_t>(base_), p = reinterpret_cast<std::uintptr_t>(run.data());
    if (p < b || p - b > size_ || run.size() > size_ - (p - b)) return std::nullopt;
    return static_cast<std::uint64_t>(p - b);
}

std::string_view FileOrigin::stretch_of(std::span<const std::string_view> lines) const noexcept {
    // A filter's rewritten lines live elsewhere: the stretch runs from the first line of the text to the
    // last.
    auto in_text = [&](std::string_view l) { return !l.empty() && offset_of(l).has_value(); };
    const auto first = std::find_if(lines.begin(), lines.end(), in_text);
    if (first == lines.end()) return {};
    const auto last = std::find_if(lines.rbegin(), lines.rend(), in_text);
    const char* from = first->data();
    const char* to = last->data() + last->size();
    return to > from ? std::string_view(from, static_cast<std::size_t>(to - from)) : std::string_view{};
}

void FileOrigin::release(std::string_view stretch) const noexcept {
    if (!mapped_ || stretch.empty() || !offset_of(stretch)) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(stretch.data()) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(stretch.data()) + stretch.size()) / page * page;
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

RinexFile load_rinex_text(std::string_view bytes) { return load_from_buffer(std::make_shared<TextBuffer>(bytes)); }

void _write_text_lines(const fs::path& path, std::string_view text, std::string_view newline) {
    newline = checked_newline(newline);
    AtomicStreamWriter w(path);
    write_encoded(w, text, newline);
    w.commit();
}

RinexWriter::RinexWriter(const fs::path& path, std::string_view newline, const FileOrigin* origin)
    : newline_(checked_newline(newline)), origin_(origin), w_(path, std::size_t{256} << 10) {}

namespace {

// Lines put in their output form by one thread, and on all cores from this size on.
constexpr std::size_t PARALLEL_ENCODE_BYTES = std::size_t{8} << 20;
constexpr std::size_t ENCODE_PIECE_BYTES = std::size_t{2} << 20;

bool has_high_bytes(std::string_view s) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    unsigned char any = 0;
    for (std::size_t i = 0; i < s.size(); ++i) any |= p[i];
    return (any & 0x80) != 0;
}

// Lines written end to end, in runs of lines that follow each other in one buffer (the untouched runs of
// a loaded file), so that the per-line cost is a pointer comparison.
template <class Run>
void for_each_run(std::span<const std::string_view> lines, Run&& run) {
    const char* start = nullptr;
    std::size_t len = 0;
    for (std::string_view line : lines) {
        if (start && start + len == line.data()) {
            len += line.size();
            continue;
        }
        if (len) run(std::string_view(start, len));
        start = line.data();
        len = line.size();
    }
    if (len) run(std::string_view(start, len));
}

// The buffers the pieces of a long list are encoded into, taken by the workers and given back once
// written, so that a long list reuses the few buffers in flight instead of fresh memory for each piece
// (fresh memory is cleared by the system first; only the bytes used are ever touched here). They are
// large memory (huge pages), so the writer's copy out of them meets few page-table entries.
struct LargeBlock {
    std::size_t size = 0;
    void operator()(char* p) const noexcept { free_large(p, size); }
};
using PieceBuffer = std::unique_ptr<char[], LargeBlock>;

class PieceBuffers {
public:
    explicit PieceBuffers(std::size_t size) noexcept : size_(size) {}
    // A buffer of at least `n` bytes.
    PieceBuffer take(std::size_t n) {
        if (n <= size_) {
            std::lock_guard lock(m_);
            if (!free_.empty()) {
                auto b = std::move(free_.back());
                free_.pop_back();
                return b;
            }
        }
        const std::size_t size = std::max(n, size_);
        return PieceBuffer(static_cast<char*>(allocate_large(size)), LargeBlock{size});
    }
    void give(PieceBuffer b) {
        if (!b || b.get_deleter().size != size_) return;
        std::lock_guard lock(m_);
        free_.push_back(std::move(b));
    }

private:
    std::size_t size_;
    std::mutex m_;
    std::vector<PieceBuffer> free_;
};

// One piece of a long list in its output form: the source bytes themselves when they need no change
// (to be copied from the origin's file when they lie in its text), else encoded into a buffer.
struct EncodedPiece {
    PieceBuffer owned;
    std::string_view bytes;
    bool in_origin = false;
};

// Runs shorter than this are written from memory even when they could come from the origin's file.
constexpr std::size_t ORIGIN_COPY_MIN_BYTES = std::size_t{64} << 10;

}  // namespace

bool RinexWriter::put_from_origin(std::string_view run) {
    if (!origin_ || newline_ != "\n" || run.size() < ORIGIN_COPY_MIN_BYTES) return false;
    const auto offset = origin_->offset_of(run);
    if (!offset) return false;
    w_.copy_from_file(origin_->fd(), *offset, run);
    return true;
}

void RinexWriter::put(std::span<const std::string_view> lines) {
    // Lines that follow each other in the origin's text (an unchanged body) go out in one copy.
    if (origin_ && newline_ == "\n" && put_from_origin(contiguous_text(lines))) return;
    std::size_t total = 0;
    for (std::string_view l : lines) total += l.size();
    if (total < PARALLEL_ENCODE_BYTES) {
        for_each_run(lines, [&](std::string_view run) {
            if (!put_from_origin(run)) write_encoded(w_, run, newline_);
        });
        return;
    }
    // A long list is cut into pieces of about 4 MB put in their output form on all cores and written in
    // order.
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = 0, bytes = 0; i < lines.size(); ++i) {
        if (bytes >= ENCODE_PIECE_BYTES) {
            cuts.push_back(i);
            bytes = 0;
        }
        bytes += lines[i].size();
    }
    cuts.push_back(lines.size());
    const bool lf = newline_ == "\n";
    PieceBuffers buffers(2 * ENCODE_PIECE_BYTES + (std::size_t{2} << 20));
    for_each_in_order(
        cuts.size() - 1,
        [&](std::size_t k) {
            const auto piece = lines.subspan(cuts[k], cuts[k + 1] - cuts[k]);
            EncodedPiece out;
            const std::string_view run = lf ? contiguous_text(piece) : std::string_view{};
            if (!run.empty()) {
                out.in_origin = origin_ && origin_->offset_of(run);  // needs no change: no byte to look at
                if (out.in_origin || !has_high_bytes(run)) {
                    out.bytes = run;
                    return out;
                }
            }
            std::size_t n = 0;
            for (std::string_view l : piece) n += l.size();
            out.owned = buffers.take(2 * n);
            char* o = out.owned.get();
            for_each_run(piece, [&](std::string_view r) { o += encode_chunk(r, newline_, o); });
            out.bytes = std::string_view(out.owned.get(), static_cast<std::size_t>(o - out.owned.get()));
            return out;
        },
        [&](EncodedPiece&& piece) {
            if (!(piece.in_origin && put_from_origin(piece.bytes))) w_.write(piece.bytes);
            buffers.give(std::move(piece.owned));
        });
}

void RinexWriter::put_encoded(std::string_view bytes) { w_.write(bytes); }

void RinexWriter::commit() { w_.commit(); }

OutputPiece output_piece(std::span<const std::string_view> lines, std::string_view newline) {
    OutputPiece out;
    if (checked_newline(newline) == "\n") {
        const std::string_view run = contiguous_text(lines);
        if (run.size() > 0 && !has_high_bytes(run)) {
            out.shared = run;
            return out;
        }
    }
    out.owned = encode_lines(lines, newline);
    out.is_owned = true;
    return out;
}

std::string encode_lines(std::span<const std::string_view> lines, std::string_view newline) {
    newline = checked_newline(newline);
    std::size_t n = 0;
    for (std::string_view l : lines) n += l.size();
    std::string out;
    out.resize(newline.size() == 1 ? n : 2 * n);
    char* o = out.data();
    for_each_run(lines, [&](std::string_view run) { o += encode_chunk(run, newline, o); });
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

void write_rinex_lines(const fs::path& path, std::span<const std::string_view> header_lines,
                       std::span<const std::string_view> data_lines, std::string_view newline,
                       const FileOrigin* origin) {
    RinexWriter w(path, newline, origin);
    w.put(header_lines);
    w.put(data_lines);
    w.commit();
}

void write_rinex_file(const fs::path& path, const RinexFile& file) {
    write_rinex_lines(path, file.header_lines, file.data_lines, file.src_newline, file.origin.get());
}

}  // namespace kelvora::engine
