// Whole-file reads and atomic writes. A write goes to a temporary file in the destination's folder, is
// flushed to disk and renamed over the destination, so a failure never leaves a truncated file. A file
// being replaced keeps its permissions; a new one gets 0666 less the process's umask, learnt once at
// start-up (umask is process-wide: setting it to read it would race with files other threads create).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// A file written as a stream through a buffer into a temporary file of the destination's folder, and
// renamed over the destination by commit(). Until then the destination is untouched; a writer destroyed
// without commit() removes its temporary file. Errors throw std::runtime_error with the reason (the
// temporary file is then removed and the destination left as it was).
class AtomicFileWriter {
public:
    // Creates the temporary file.
    explicit AtomicFileWriter(const std::filesystem::path& dest, std::size_t buffer_size = std::size_t{4} << 20);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Bytes at least as long as the buffer, or 64 KB and more, go straight to the file (after what the
    // buffer holds).
    void write(std::string_view bytes);
    // Room for at least `n` bytes at the end of the buffer (n no larger than the buffer); the caller
    // writes into it and then calls advance() with what it used.
    char* reserve(std::size_t n);
    void advance(std::size_t used) noexcept { used_ += used; }
    // The bytes `same_bytes` holds, copied from the open file `fd` at `offset` by the kernel
    // (copy_file_range: no pass through the process's memory), after what the buffer holds. Where the
    // kernel cannot copy between these two files, `same_bytes` are written as write() would. Throws as
    // write() does, and when `fd` ends before all the bytes are copied (the file shrank meanwhile).
    void copy_from_file(int fd, std::uint64_t offset, std::string_view same_bytes);
    // Up to `n` bytes of the open file `fd` from `offset` copied by the kernel after what the buffer
    // holds; returns how many it copied, fewer than `n` where the kernel cannot copy between these two
    // files or a write failed (the rest is then the caller's). Throws as copy_from_file() does when `fd`
    // ends first.
    std::uint64_t copy_in_kernel(int fd, std::uint64_t offset, std::uint64_t n);
    // Leaves `n` bytes of room after what was written so far: what follows goes after it, and write_at()
    // fills it in later (until then it reads as zeros).
    void leave_room(std::size_t n);
    // Writes `bytes` at `offset` of the file, into room left earlier.
    void write_at(std::uint64_t offset, std::string_view bytes);
    // Flushes what was written so far to the disk, so that commit() has only what comes after to sync.
    void sync_data();

    // Flushes, syncs and renames over the destination.
    void commit();

private:
    // A thread of the writer's own that syncs what was written so far while more is written, once a file
    // has grown past a few MB: the disk flushes in the background, and commit() waits only for the last
    // stretch instead of the whole file.
    class Syncer;

    void flush();
    void write_through(const char* p, std::size_t n);
    void note_written(std::uint64_t n);
    // Waits for a background sync under way and ends the thread; returns the first sync's error, if any.
    int stop_syncer() noexcept;
    [[noreturn]] void fail(const char* what);

    std::filesystem::path dest_;
    std::filesystem::path tmp_;
    int fd_ = -1;
    std::unique_ptr<char[]> buf_;
    std::size_t cap_ = 0;
    std::size_t used_ = 0;
    bool done_ = false;
    std::uint64_t written_since_sync_ = 0;
    std::unique_ptr<Syncer> syncer_;
};

// Writes `data` atomically; throws std::runtime_error with the reason on failure.
void write_file_atomic(const std::filesystem::path& dest, std::string_view data);

// The same, reporting failure as false instead of throwing (settings writers ignore write errors).
bool try_write_file_atomic(const std::filesystem::path& dest, std::string_view data) noexcept;

// The whole file as bytes; empty when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// Writes a text whose lines end in "\n" atomically, with the platform's own line ends ("\r\n" on Windows).
void write_text_file_native(const std::filesystem::path& dest, std::string_view text);

// Skips a leading UTF-8 byte order mark.
std::string_view skip_bom(std::string_view s) noexcept;

}  // namespace kelvora
