// Work spread over the cores, results taken in order: `work(k)` runs for k = 0 .. n-1 on worker threads
// while the calling thread hands each result to `consume` in the order of k. At most `ahead` results
// exist at once (done and not yet consumed, or being made), so memory stays bounded whatever n is. An
// exception thrown by `work(k)` reaches the caller when result k's turn comes (the results before it are
// consumed first, exactly as a loop over k would do); one thrown by `consume` stops everything at once.
// The workers never touch what the consumer does: each works on its own k. The workers are threads of the
// process's worker pool (TaskGroup); work started on one of them runs on that thread alone.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kelvora::engine {

// Threads worth starting for `n` pieces of work: the machine's cores, never more than the pieces.
inline unsigned worker_count(std::size_t n) noexcept {
    unsigned hw = std::thread::hardware_concurrency();
    if (hw == 0) hw = 1;
    return static_cast<unsigned>(std::min<std::size_t>(hw, n));
}

// Copies of one task running on the threads of the process's worker pool, which are started once and
// kept for the passes that follow (a pass no longer pays for starting and stopping its threads). Every
// copy starts at once: the pool starts another thread when none is idle, so a group never waits for
// another group's copies to end. Copies must not throw.
class TaskGroup {
public:
    TaskGroup(unsigned copies, std::function<void()> task);
    ~TaskGroup() { wait(); }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    // Returns once every copy has returned.
    void wait() noexcept;
    // Called by the pool when a copy has returned.
    void copy_done() noexcept;
    const std::function<void()>& task() const noexcept { return task_; }

    // True on a thread of the pool: work started there runs on that thread alone, since the pool's
    // threads are already spread over the cores.
    static bool on_worker() noexcept;

private:
    std::function<void()> task_;
    std::mutex m_;
    std::condition_variable done_;
    unsigned left_ = 0;
};

template <class Work, class Consume>
void for_each_in_order(std::size_t n, Work&& work, Consume&& consume) {
    using Result = decltype(work(std::size_t{}));
    const unsigned threads = TaskGroup::on_worker() ? 1 : worker_count(n);
    if (threads <= 1) {
        for (std::size_t k = 0; k < n; ++k) consume(work(k));
        return;
    }
    const std::size_t ahead = std::size_t{2} * threads;

    struct Slot {
        std::optional<Result> value;
        std::exception_ptr error;
        bool ready = false;
    };
    std::vector<Slot> ring(ahead);
    std::mutex m;
    std::condition_variable made, taken;
    std::size_t next_claim = 0, next_take = 0;
    bool stop = false;

    auto worker = [&] {
        for (;;) {
            std::size_t k;
            {
                std::unique_lock lock(m);
                taken.wait(lock, [&] { return stop || next_claim >= n || next_claim < next_take + ahead; });
                if (stop || next_claim >= n) return;
                k = next_claim++;
            }
            std::optional<Result> value;
            std::exception_ptr error;
            try {
                value.emplace(work(k));
            } catch (...) {
                error = std::current_exception();
            }
            bool awaited;
            {
                std::lock_guard lock(m);
                Slot& s = ring[k % ahead];
                s.value = std::move(value);
                s.error = error;
                s.ready = true;
                awaited = k == next_take;  // the result the consumer waits for (it takes them in order)
            }
            if (awaited) made.notify_one();
        }
    };

    std::optional<TaskGroup> group;
    auto finish = [&] {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        taken.notify_all();
        if (group) group->wait();
    };
    try {
        group.emplace(threads, worker);
        for (std::size_t k = 0; k < n; ++k) {
            std::optional<Result> value;
            {
                std::unique_lock lock(m);
                Slot& s = ring[k % ahead];
                made.wait(lock, [&] { return s.ready; });
                if (s.error) std::rethrow_exception(s.error);
                value = std::move(s.value);
                s = Slot{};
                ++next_take;
            }
            taken.notify_one();  // one slot freed: room for one more claim
            consume(std::move(*value));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// [0, n) cut into about equal ranges, one per core (a single range when n is below `min_per_range` times
// two): `part(first, end)` runs on each range on worker threads and `merge` receives the results in
// range order on the calling thread. For passes whose result over a whole list is the in-order merge of
// their results over its pieces (counts, bounds, line cuts).
template <class Part, class Merge>
void over_ranges(std::size_t n, std::size_t min_per_range, Part&& part, Merge&& merge) {
    std::size_t ranges = std::max<std::size_t>(1, std::min<std::size_t>(worker_count(SIZE_MAX), n / std::max<std::size_t>(1, min_per_range)));
    if (ranges <= 1) {
        merge(part(std::size_t{0}, n));
        return;
    }
    for_each_in_order(
        ranges, [&](std::size_t k) { return part(n * k / ranges, n * (k + 1) / ranges); },
        [&](auto&& r) { merge(std::move(r)); });
}

}  // namespace kelvora::engine
