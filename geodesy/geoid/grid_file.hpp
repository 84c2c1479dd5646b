// A grid file opened for binary reading for one operation: positioned reads, its size, its lines.
//
// The handle is closed when the object dies, so no file stays open between operations. Positioned reads
// (pread) leave no shared file position behind.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora::geodesy {

class GridFile {
public:
    // Opens the file; throws std::runtime_error naming the file and the reason on failure.
    explicit GridFile(const std::filesystem::path& path);
    ~GridFile();
    GridFile(const GridFile&) = delete;
    GridFile& operator=(const GridFile&) = delete;

    // Size from the file's metadata.
    std::uint64_t size() const;
    // Reads up to `n` bytes at `offset`; fewer at the end of the file. Throws on a read error.
    std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const;
    // The bytes from `offset` up to and including the next line feed (or to the end of the file).
    std::string read_line_at(std::uint64_t offset) const;
    // The whole content from `offset` on.
    std::string read_rest(std::uint64_t offset = 0) const;

private:
    int fd_ = -1;
    std::string name_;
};

// Reads a file line by line in large blocks; a line ends at each line feed, which it keeps.
class LineReader {
public:
    explicit LineReader(const GridFile& file) : file_(file) {}
    // The next line (a view valid until the next call) and its byte offset; false at the end of the file.
    bool next(std::string_view& line, std::uint64_t& offset);

private:
    const GridFile& file_;
    std::string buf_;
    std::size_t pos_ = 0;        // start of the unread part of buf_
    std::uint64_t buf_off_ = 0;  // file offset of buf_[0]
    bool eof_ = false;
};

}  // namespace kelvora::geodesy
