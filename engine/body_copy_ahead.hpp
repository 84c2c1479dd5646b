// The output of a job that leaves a file's body as it is (a header edit) is the new header followed by
// the source's body byte for byte. That body is copied into the output's temporary file by the kernel on
// a thread of its own, behind room left for the header, and synced to disk, while the source is read and
// checked: once the job is done, only the header remains to write. Whatever does not match at the end
// (a header of another size, a body that changed, a failed copy) is given up and the output written as
// usual.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "base/atomic_file.hpp"
#include "engine/rinex_file.hpp"

namespace kelvora::engine {

class BodyCopyAhead {
public:
    // Given the source's header bytes (up to and including its first line holding "END OF HEADER", with
    // the source's line ends), the size the output's header will have, or nothing to copy nothing.
    using HeaderRoom = std::function<std::optional<std::size_t>(std::string_view header)>;

    // Starts the copy of `source`'s body to a temporary file beside `dest` when the first 64 KB of the
    // source hold its whole header with "\n" or "\r\n" line ends and a body follows; else nothing (as
    // when the source cannot be read: the job reports that itself).
    static std::unique_ptr<BodyCopyAhead> start(const std::filesystem::path& source, const std::filesystem::path& dest,
                                                const HeaderRoom& header_room);

    // Stops the copy; the temporary file goes unless committed.
    ~BodyCopyAhead();
    BodyCopyAhead(const BodyCopyAhead&) = delete;
    BodyCopyAhead& operator=(const BodyCopyAhead&) = delete;

    // When `body` written with `newline` line ends is the run copied (the body of `source`, the same
    // bytes of the same file, as the source's origin or its stamp shows) and `header` so written fills
    // the room exactly: writes the header into it, syncs and renames the file over the destination, and
    // returns true. Otherwise, or when the copy failed, returns false, the temporary file removed and the
    // destination untouched. A failure to write the header or to replace the destination throws as the
    // writer does.
    bool commit(std::span<const std::string_view> header, std::span<const std::string_view> body,
                const RinexFile& source, std::string_view newline);

private:
    BodyCopyAhead(std::filesystem::path dest, int source_fd, std::uint64_t body_offset, std::uint64_t body_size,
                  std::size_t room);
    void copy() noexcept;
    bool give_up() noexcept;
    // True when `body` written with `newline` line ends is the bytes copied.
    bool copied_body_is(std::span<const std::string_view> body, const RinexFile& source, std::string_view newline) const;

    std::filesystem::path dest_;
    int source_fd_;
    std::uint64_t body_offset_, body_size_;
    std::size_t room_;
    std::unique_ptr<AtomicFileWriter> writer_;
    std::atomic<bool> stop_{false};
    bool copied_ = false;  // the whole body copied and synced (read once the thread has ended)
    std::thread worker_;
};

}  // namespace kelvora::engine
