// A fixed-size pool of worker threads with one queue.
#include "util/thread_pool.h"

namespace qn {

ThreadPool::ThreadPool(unsigned threads) {
    // Zero is raised to one, so posted tasks always find a worker.
    if (threads == 0) threads = 1;
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker between its check and its wait cannot miss the change.
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

void ThreadPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    cv_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Only an empty queue ends a worker, so tasks queued before stopping still run.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // The task runs with the lock released, so other workers and post carry on meanwhile.
        task();
    }
}

}  // namespace qn
