#include "engine/body_copy_ahead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace kelvora::engine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t HEAD_PROBE = 65'536;
// The copy goes in slices, so that a job that ends early (refused) stops it at the next slice.
constexpr std::uint64_t COPY_SLICE = std::uint64_t{4} << 20;

// The bytes up to and including the first line holding "END OF HEADER", cut as the load cuts lines, when
// that line ends inside `block`.
std::optional<std::string_view> header_of(std::string_view block) {
    std::size_t at = 0;
    for (std::string_view line : split_text_lines(block)) {
        at += line.size();
        if (line.find("END OF HEADER") == std::string_view::npos) continue;
        if (line.back() != '\n') return std::nullopt;  // the block may cut the line short
        return block.substr(0, at);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<BodyCopyAhead> BodyCopyAhead::start(const fs::path& source, const fs::path& dest,
                                                    const HeaderRoom& header_room) {
    // Not waiting at the open for a writer, should the source be a pipe (it is then left alone).
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st{};
    std::string block(HEAD_PROBE, '\0');
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const std::size_t got = regular ? read_file_bytes_at(fd, block.data(), block.size(), 0) : 0;
    block.resize(got);
    std::optional<std::string_view> header;
    const std::string_view newline = got > 0 ? detect_newline_of_bytes(block) : std::string_view{};
    if (newline == "\n" || newline == "\r\n") header = header_of(block);
    const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::optional<std::size_t> room;
    if (header && header->size() < size) {
        try {
            room = header_room(*header);
        } catch (...) {
            // a header the job cannot edit: it reports that itself
        }
    }
    if (!room) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<BodyCopyAhead>(new BodyCopyAhead(dest, fd, header->size(), size - header->size(), *room));
}

BodyCopyAhead::BodyCopyAhead(fs::path dest, int source_fd, std::uint64_t body_offset, std::uint64_t body_size,
                             std::size_t room)
    : dest_(std::move(dest)), source_fd_(source_fd), body_offset_(body_offset), body_size_(body_size), room_(room) {
    try {
        worker_ = std::thread([this] { copy(); });
    } catch (...) {
        // no thread: nothing is copied, and commit() gives up
    }
}

BodyCopyAhead::~BodyCopyAhead() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    writer_.reset();
    ::close(source_fd_);
}

void BodyCopyAhead::copy() noexcept {
    try {
        writer_ = std::make_unique<AtomicFileWriter>(dest_, 4096);
        writer_->leave_room(room_);
        for (std::uint64_t done = 0; done < body_size_;) {
            if (stop_) return;
            const std::uint64_t n = std::min(COPY_SLICE, body_size_ - done);
            if (writer_->copy_in_kernel(source_fd_, body_offset_ + done, n) != n) return;
            done += n;
        }
        writer_->sync_data();
        copied_ = true;
    } catch (...) {
        // the writer failed: commit() gives up and the job writes as usual, meeting the failure itself
    }
}

bool BodyCopyAhead::give_up() noexcept {
    writer_.reset();
    return false;
}

bool BodyCopyAhead::copied_body_is(std::span<const std::string_view> body, const RinexFile& source,
                                   std::string_view newline) const {
    const std::string_view run = contiguous_text(body);
    if (run.size() == 0 || newline != source.src_newline) return false;
    // The source was read from the file copied from, at the size it had then.
    const std::optional<FileStamp> copied = FileStamp::of(source_fd_);
    if (!copied || source.stamp != copied || copied->size != body_offset_ + body_size_) return false;
    if (newline == "\n") {  // the text is the file's bytes, where its origin holds it
        const FileOrigin* origin = source.origin.get();
        const std::optional<std::uint64_t> at = origin ? origin->offset_of(run) : std::nullopt;
        return at && *at == body_offset_ && run.size() == body_size_;
    }
    // The file is the text with "\r\n" line ends: the body is all the text after the source's header, and
    // that header so written is the header the copy left behind.
    if (newline != "\r\n" || !source.file_is_crlf_text || !source.buffer || source.header_lines.empty()) return false;
    const std::string_view text = source.buffer->view();
    const std::string_view last = source.header_lines.back();
    return run.data() == last.data() + last.size() && run.data() + run.size() == text.data() + text.size() &&
           encode_lines(source.header_lines.views(), newline).size() == body_offset_;
}

bool BodyCopyAhead::commit(std::span<const std::string_view> header, std::span<const std::string_view> body,
                           const RinexFile& source, std::string_view newline) {
    if (worker_.joinable()) worker_.join();
    if (!copied_ || !copied_body_is(body, source, newline)) return give_up();
    const std::string head = encode_lines(header, newline);
    if (head.size() != room_) return give_up();
    writer_->write_at(0, head);
    writer_->commit();
    return true;
}

}  // namespace kelvora::engine
