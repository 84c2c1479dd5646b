// A RINEX observation file in memory: its text, header lines, data lines, version and line ending, and the
// writer that puts an edited copy back on disk with the file's own line ending.
//
// In memory every line ends in "\n" whatever the file used: at load the file's bytes are read once into
// one immutable buffer and every "\r\n" pair and lone "\r" is rewritten there to "\n" (in place, so a
// CRLF file costs no second copy). The file's own ending is detected from its first 65,536 bytes, carried
// in `src_newline` and applied again to every "\n" by the writer, so a file with one consistent line
// ending is written back byte for byte. Bytes 0x80-0xFF stay as they are in memory, each one character
// (shown as U+FFFD by the window); the writer turns each into "?".
//
// Header and data lines are views into the buffer (see engine/lines.hpp), each keeping its line end.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/atomic_stream_writer.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

// The line ending assumed when a file shows none.
inline constexpr std::string_view RINEX_FALLBACK_NEWLINE = "\r\n";

// The file a loaded text came from, held open read-only while the text needs no change on the way out
// (no "\r" rewritten, no byte 0x80-0xFF): a writer putting long runs of that text back with "\n" line
// ends copies them from the file inside the kernel (copy_file_range), so an unchanged body never passes
// through the process's memory on the way out. For a process that writes its output right after
// reading (the command line): a file changed meanwhile would be copied as it is then.
class FileOrigin {
public:
    // Takes over `fd`, the file whose bytes [0, size) `base` holds; `mapped` when `base` is a mapping of
    // that file (TextBuffer::map_file).
    FileOrigin(int fd, const char* base, std::size_t size, bool mapped = false) noexcept
        : fd_(fd), base_(base), size_(size), mapped_(mapped) {}
    ~FileOrigin();
    FileOrigin(const FileOrigin&) = delete;
    FileOrigin& operator=(const FileOrigin&) = delete;

    int fd() const noexcept { return fd_; }
    // The file offset of `run` when it lies wholly inside the loaded text, else nothing.
    std::optional<std::uint64_t> offset_of(std::string_view run) const noexcept;
    // The stretch of the text from the first of `lines` (in the text's order) that lies in it to the end
    // of the last, lines left out between them included; empty when none lies in it.
    std::string_view stretch_of(std::span<const std::string_view> lines) const noexcept;
    // Lets go of the pages of the mapped text wholly inside `stretch` (a stretch of the text), once
    // nothing is to read them soon: they leave the process's memory, and a later read finds the same
    // bytes in the page cache again (the text equals the file). Nothing for a text that is not a mapping.
    // Each call costs every core a flush of its address cache: for stretches of MB, not of lines.
    void release(std::string_view stretch) const noexcept;

private:
    int fd_;
    const char* base_;
    std::size_t size_;
    bool mapped_;
};

// Which file, at which size: two open files are the same file at the same size when their stamps are
// equal.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    bool operator==(const FileStamp&) const = default;
    // The stamp of an open file, or nothing when it cannot be read.
    static std::optional<FileStamp> of(int fd) noexcept;
};

struct RinexFile {
    std::shared_ptr<const TextBuffer> buffer;  // the whole text, line ends turned into "\n"
    std::shared_ptr<const FileOrigin> origin;  // see load_rinex_file_mapped
    Lines header_lines;                        // up to and including the first line holding "END OF HEADER"
    Lines data_lines;                          // every line after it; the last may lack its "\n"
    double version = 0.0;                      // below 3.0: RINEX 2 layout
    std::string_view src_newline = RINEX_FALLBACK_NEWLINE;  // "\r\n", "\n" or "\r" (static storage)
    // The command line's load (load_rinex_file_mapped) only: the file read, and whether its bytes are
    // this text with every "\n" written "\r\n" (only "\r\n" line ends were rewritten, and no byte goes
    // out as "?"), so that the text written back with those line ends is the file's bytes.
    std::optional<FileStamp> stamp;
    bool file_is_crlf_text = false;

    // The whole text in memory (header and data lines joined end to end).
    std::string_view content() const noexcept { return buffer ? buffer->view() : std::string_view{}; }
    bool is_rinex2() const noexcept { return version < 3.0; }
};

// True when `version` selects the RINEX 2 layout.
constexpr bool is_rinex2(double version) noexcept { return version < 3.0; }

// Line ending of a file from its first 65,536 bytes: the first line feed decides ("\r\n" when a carriage
// return precedes it, "\n" otherwise); with no line feed, "\r" when a carriage return occurs, else
// `fallback`. A file that cannot be read gives `fallback`. Never throws.
std::string_view _detect_file_newline(const std::filesystem::path& path,
                                      std::string_view fallback = RINEX_FALLBACK_NEWLINE) noexcept;
// Up to `n` bytes of an open file from `offset` read into `dst`: fewer when the file ends first or a
// read fails. Returns how many were read.
std::size_t read_file_bytes_at(int fd, char* dst, std::size_t n, std::uint64_t offset) noexcept;
// The same rule on bytes already in memory (only the first 65,536 are looked at).
std::string_view detect_newline_of_bytes(std::string_view bytes,
                                         std::string_view fallback = RINEX_FALLBACK_NEWLINE) noexcept;

// Version from the first line containing "RINEX VERSION / TYPE" whose columns 1-9 read as a number.
// Throws std::invalid_argument("Label 'RINEX VERSION / TYPE' not found.") when none does.
double detect_version(std::span<const std::string_view> lines);

// Splits a normalised text into lines keeping their ends: a line ends after "\n", "\v", "\f", 0x1C, 0x1D
// or 0x1E (and after "\r" or "\r\n" should the text still hold them). Views into `text`.
LineVector split_text_lines(std::string_view text);

// Header lines up to and including the first line that contains "END OF HEADER", data lines after it;
// both views into `buffer`, which they keep alive. `version` plays no part. Throws
// std::invalid_argument("Label 'END OF HEADER' not found.").
std::pair<Lines, Lines> split_rinex(const std::shared_ptr<const TextBuffer>& buffer, double version = 0.0);

// Turns every "\r\n" and lone "\r" of the buffer into "\n", in place, shortening it as needed.
void normalise_line_ends(TextBuffer& buffer) noexcept;

// Reads a file as the load job does: bytes read whole into memory of its own (a large file on all
// cores), line ending detected, line ends normalised, version read from the first 20 lines, header and
// data split. Throws std::runtime_error when the file cannot be read, std::invalid_argument (messages
// above) when it is not a RINEX file.
RinexFile load_rinex_file(const std::filesystem::path& path);
// The same with the file mapped instead of copied (TextBuffer::map_file): the pages of the page cache
// serve as they are (no fresh memory to clear); a file whose first bytes show other line ends than
// "\n" is copied as load_rinex_file does (its line ends are rewritten), and a file that needs no change
// on the way out stays open as the text's origin (FileOrigin). For a short-lived process that writes its output right after reading (the
// command line), never for the window: a file truncated by another program under a long-lived mapping
// would fault, and the window's copy must stay what was loaded whatever becomes of the file.
RinexFile load_rinex_file_mapped(const std::filesystem::path& path);
// The same from bytes already in memory (the line ending is detected from these bytes).
RinexFile load_rinex_text(std::string_view bytes);

// Writes `text` to `path` turning each "\n" into `newline` and each byte 0x80-0xFF into "?", through a
// temporary file in the same folder renamed over `path` at the end. Throws std::runtime_error with the
// reason when the file cannot be written (the destination is then left as it was).
// Text typed by a user (UTF-8) should go through to_ascii_qmark first so that each code point, not each
// byte, becomes one "?".
void _write_text_lines(const std::filesystem::path& path, std::string_view text, std::string_view newline);

// An edited file written as a stream through a temporary file in the destination's folder, renamed over
// it by commit() (a writer dropped without commit() leaves the destination as it was). Lines get the
// line ending `newline` and "?" for bytes 0x80-0xFF as they go out. Throws std::runtime_error with the
// reason when the file cannot be written.
class RinexWriter {
public:
    // With an `origin` (and "\n" line ends), long runs of lines of the origin's text are copied from its
    // file by the kernel instead of through memory.
    RinexWriter(const std::filesystem::path& path, std::string_view newline, const FileOrigin* origin = nullptr);
    // Lines written end to end (each view used only during the call).
    void put(std::span<const std::string_view> lines);
    // Bytes already in their output form (encode_lines with the same line ending).
    void put_encoded(std::string_view bytes);
    void commit();

private:
    // Writes a run of lines that follow each other in memory from the origin's file when it can.
    bool put_from_origin(std::string_view run);

    std::string_view newline_;
    const FileOrigin* origin_;
    AtomicStreamWriter w_;
};

// Lines joined in their output form: each "\n" turned into `newline`, each byte 0x80-0xFF into "?" (so
// that the work can be done on another thread than the writer's).
std::string encode_lines(std::span<const std::string_view> lines, std::string_view newline);

// Lines in their output form, made on any thread: the lines' own bytes when they follow one another in
// one buffer and need no change (line ending "\n", no byte 0x80-0xFF), which the caller then keeps alive,
// else an encoded copy. The view is taken when the piece is used, so a piece can be moved around first.
struct OutputPiece {
    std::string owned;
    std::string_view shared;
    bool is_owned = false;
    std::string_view bytes() const noexcept { return is_owned ? std::string_view(owned) : shared; }
};
OutputPiece output_piece(std::span<const std::string_view> lines, std::string_view newline);

// The same for header and data lines written end to end, streamed without joining them first (runs of
// the origin's text copied from its file, see RinexWriter).
void write_rinex_lines(const std::filesystem::path& path, std::span<const std::string_view> header_lines,
                       std::span<const std::string_view> data_lines, std::string_view newline,
                       const FileOrigin* origin = nullptr);

// The whole file written back with its own line ending (from its origin when it has one).
void write_rinex_file(const std::filesystem::path& path, const RinexFile& file);

}  // namespace kelvora::engine
