// Lists of text lines that share storage instead of copying it.
//
// A loaded RINEX file is one immutable byte buffer; its lines are string_views into that buffer, each
// keeping its line end. A transformation (a filter, a header rewrite, a conversion) returns a new `Lines`
// whose views point partly into the source buffer and partly into an arena of new lines that the result
// owns. Every `Lines` keeps alive, through shared pointers, all the storage its views point into, so a
// result can outlive the file it came from and be handed to another thread as it is.
//
// A `Lines` is a value: copying it copies the list of views (not the text); nothing ever writes into
// storage that a view already points at, and no two lists write into one arena.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/large_memory.hpp"

namespace kelvora::engine {

// The views of a list of lines; large lists live in huge pages (engine/large_memory.hpp).
using LineVector = std::vector<std::string_view, LargeAllocator<std::string_view>>;

// The bytes of one loaded file (or of any text handed over whole). Filled once through data(), then held
// as shared_ptr<const TextBuffer> and never changed again. Large buffers are not zero-filled first and
// ask the system for huge pages, so reading a file of hundreds of MB costs one copy and few page faults.
class TextBuffer {
public:
    explicit TextBuffer(std::size_t size);
    explicit TextBuffer(std::string_view bytes);
    // The bytes of an open file, mapped privately: pages are read from the page cache as they are
    // touched, never cleared first, and a page written to (a line end rewritten) becomes a private copy.
    // Throws std::runtime_error when the file cannot be mapped. A file truncated by another program
    // while mapped makes its pages fault: for short-lived processes only (the command line).
    static std::shared_ptr<TextBuffer> map_file(int fd, std::size_t size);
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* data() noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    // Shortens the text to its first `n` bytes (after an in-place rewrite that removed bytes).
    void truncate(std::size_t n) noexcept {
        if (n < size_) size_ = n;
    }
    std::string_view view() const noexcept { return {data_, size_}; }
    // True for the mapping of a file (map_file).
    bool mapped() const noexcept { return mapped_; }

private:
    TextBuffer() = default;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
};

// Append-only storage for new lines: text is copied into large blocks whose addresses never move, so
// every view it hands out stays valid as long as the arena lives. No per-line heap allocation.
class LineArena {
public:
    LineArena() = default;
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;

    // Copies `text` and returns a view of the copy.
    std::string_view add(std::string_view text);
    // Room for `n` bytes to be written by the caller; the bytes become part of the arena as they are.
    char* allocate(std::size_t n);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cur_ = nullptr;
    std::size_t left_ = 0;
};

class Lines {
public:
    using const_iterator = LineVector::const_iterator;

    Lines() = default;
    // A copy keeps the storage alive but writes its own new lines into an arena of its own, so copies
    // handed to different threads never write into one arena.
    Lines(const Lines& other) : items_(other.items_), owners_(other.owners_) {}
    Lines& operator=(const Lines& other) {
        if (this != &other) {
            items_ = other.items_;
            owners_ = other.owners_;
            arena_.reset();
        }
        return *this;
    }
    Lines(Lines&&) noexcept = default;
    Lines& operator=(Lines&&) noexcept = default;

    // Every line of `texts` copied into this list's own arena (tests, small hand-built lists).
    static Lines from_texts(std::initializer_list<std::string_view> texts);
    static Lines from_texts(std::span<const std::string> texts);

    std::size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    std::string_view operator[](std::size_t i) const noexcept { return items_[i]; }
    std::string_view front() const noexcept { return items_.front(); }
    std::string_view back() const noexcept { return items_.back(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    // The views, for read-only walkers that take a span. A list also converts to that span by itself, through
    // the span's constructor from a contiguous range.
    std::span<const std::string_view> views() const noexcept { return items_; }

    void reserve(std::size_t n) { items_.reserve(n); }
    // Takes over a vector of views into storage this list keeps alive (no copy of the views).
    void adopt(LineVector&& lines) {
        if (items_.empty()) items_ = std::move(lines);
        else append(lines);
    }

    // Appends a view that points into storage this list already keeps alive (its own arena, or the
    // storage of a list passed to share_storage_of).
    void push_back(std::string_view line) { items_.push_back(line); }
    // Appends a range of such views.
    void append(std::span<const std::string_view> lines) { items_.insert(items_.end(), lines.begin(), lines.end()); }
    // Replaces line i by a view into storage this list keeps alive.
    void set(std::size_t i, std::string_view line) noexcept { items_[i] = line; }
    // Copies `text` into this list's arena and appends it; returns the stored view.
    std::string_view push_new(std::string_view text);
    // This list's own arena (made on first use), for lines built piece by piece with allocate().
    LineArena& arena();

    // Lets go of the views and keeps the storage: for a list whose bytes are still used through a view
    // taken of them (a converted chunk waiting to be written).
    void drop_views() noexcept { LineVector().swap(items_); }
    // Keeps alive the storage of `other`, so that its views may be pushed into this list.
    void share_storage_of(const Lines& other);
    // Keeps alive one more owner of storage (the buffer of a loaded file, for instance).
    void keep_alive(std::shared_ptr<const void> owner);

    // The lines joined end to end.
    std::string join() const;
    // The lines as owned strings (tests and diagnostics).
    std::vector<std::string> to_strings() const;

private:
    LineVector items_;
    std::vector<std::shared_ptr<const void>> owners_;
    std::shared_ptr<LineArena> arena_;
};

// Text buffers handed back once the lists that point into them are gone, so that the next chunk of a pass
// writes into pages already in memory instead of fresh ones (each fresh page costs a fault). Held by the
// pass (shared_ptr); a buffer let go after the pass has ended is freed.
class TextRecycler : public std::enable_shared_from_this<TextRecycler> {
public:
    // An empty buffer with room for at least `reserve` bytes; it comes back here when its last holder
    // lets go of it. Any thread.
    std::shared_ptr<std::string> take(std::size_t reserve);

private:
    void give_back(std::string* text) noexcept;
    std::mutex m_;
    std::vector<std::unique_ptr<std::string>> free_;
};

// The bytes from the first line to the end of the last when every line follows the one before it in one
// buffer (a run of a loaded file, a converted chunk); an empty view otherwise or for no bytes at all.
std::string_view contiguous_text(std::span<const std::string_view> lines) noexcept;

// A new list holding the views of `source` (sharing its storage), ready for lines to be added or replaced.
Lines derive_lines(const Lines& source);

}  // namespace kelvora::engine
