// A file written as a stream through a large buffer into a temporary file of the destination's folder,
// flushed to disk and renamed over the destination by commit(). Until then the destination is untouched;
// a writer destroyed without commit() removes its temporary file. Used for outputs of hundreds of MB that
// should not be assembled in memory first.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace kelvora::engine {

class AtomicStreamWriter {
public:
    // Creates the temporary file; throws std::runtime_error with the reason when it cannot.
    explicit AtomicStreamWriter(const std::filesystem::path& dest, std::size_t buffer_size = std::size_t{4} << 20);
    ~AtomicStreamWriter();
    AtomicStreamWriter(const AtomicStreamWriter&) = delete;
    AtomicStreamWriter& operator=(const AtomicStreamWriter&) = delete;

    void write(std::string_view bytes);
    // Room for at least `n` bytes at the end of the buffer (n no larger than the buffer); the caller
    // writes into it and then calls advance() with what it used.
    char* reserve(std::size_t n);
    void advance(std::size_t used) noexcept { used_ += used; }

    // Flushes, syncs and renames over the destination; throws std::runtime_error on failure.
    void commit();

private:
    void flush();
    void fail(const char* what);

    std::filesystem::path dest_;
    std::filesystem::path tmp_;
    int fd_ = -1;
    std::unique_ptr<char[]> buf_;
    std::size_t cap_ = 0;
    std::size_t used_ = 0;
    bool done_ = false;
};

}  // namespace kelvora::engine
