#include "engine/ordered_parallel.hpp"

#include <deque>

namespace kelvora::engine {

namespace {

thread_local bool pool_thread = false;

// Threads that wait for copies of tasks and run them; started as needed and kept until the process ends.
// The pool is never destroyed: at exit its threads end with the process, as threads of a pass still in
// flight always did, instead of the exit waiting for a pass whose consumer may never take its results.
class WorkerPool {
public:
    static WorkerPool& instance() {
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    // Queues the copies and returns how many were queued: all of them, or as many as the threads that
    // could be had when no more can be started (none: the error of the thread start).
    unsigned submit(TaskGroup* group, unsigned copies) {
        std::lock_guard lock(m_);
        // Every copy starts at once: a thread for each copy that no idle thread takes.
        unsigned accepted = copies;
        while (idle_ + started_waiting_ < queue_.size() + accepted) {
            try {
                std::thread([this] { run(); }).detach();
            } catch (...) {
                const std::size_t free = idle_ + started_waiting_ - queue_.size();
                if (free == 0) throw;
                accepted = static_cast<unsigned>(free);
                break;
            }
            ++started_waiting_;
        }
        for (unsigned i = 0; i < accepted; ++i) queue_.push_back(group);
        ready_.notify_all();
        return accepted;
    }

private:
    void run() {
        pool_thread = true;
        std::unique_lock lock(m_);
        --started_waiting_;
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return !queue_.empty(); });
            --idle_;
            TaskGroup* group = queue_.front();
            queue_.pop_front();
            lock.unlock();
            group->task()();
            group->copy_done();
            lock.lock();
        }
    }

    std::mutex m_;
    std::condition_variable ready_;
    std::deque<TaskGroup*> queue_;
    std::size_t idle_ = 0;
    std::size_t started_waiting_ = 0;  // started, not yet waiting for work
};

}  // namespace

TaskGroup::TaskGroup(unsigned copies, std::function<void()> task) : task_(std::move(task)) {
    if (copies == 0) return;
    std::lock_guard lock(m_);  // a copy that ends at once finds left_ set
    left_ = WorkerPool::instance().submit(this, copies);
}

void TaskGroup::wait() noexcept {
    std::unique_lock lock(m_);
    done_.wait(lock, [&] { return left_ == 0; });
}

void TaskGroup::copy_done() noexcept {
    std::lock_guard lock(m_);
    if (--left_ == 0) done_.notify_all();
}

bool TaskGroup::on_worker() noexcept { return pool_thread; }

}  // namespace kelvora::engine
