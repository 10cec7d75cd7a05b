/*
 * Frees batches of collision objects, shapes and heap blocks on one background thread. Callers
 * move a batch into a mutex-guarded queue, and the thread takes batches out in arrival order. Two
 * running counts, batches handed over and batches freed, let a caller block until its share is
 * done.
 */
#include "engine/physics/BulletReaper.h"

#include <btBulletDynamicsCommon.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

class Reaper {
public:
    Reaper() : thread_([this] { Run(); }) {}
    // At the process's end: whatever is still queued is freed before the thread stops, so
    // nothing is left for a leak check.
    ~Reaper() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

    void Add(BulletLeftovers&& leftovers) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(leftovers));
            ++handed_;
        }
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        // Fixed on entry, so batches added later do not prolong the wait: with 5 handed over and 3
        // freed, it returns once freed_ reaches 5.
        const unsigned long long target = handed_;
        done_.wait(lock, [&] { return freed_ >= target; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left
            BulletLeftovers batch = std::move(queue_.front());
            queue_.pop_front();
            // The batch is now this thread's own, so Add need not wait while it is deleted.
            lock.unlock();
            for (btCollisionObject* object : batch.objects) delete object;
            for (btCollisionShape* shape : batch.shapes) delete shape;
            for (void* block : batch.blocks) btAlignedFree(block);
            lock.lock();
            // Counted only after the deletes, so a waiter never wakes to a half-freed batch.
            ++freed_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<BulletLeftovers> queue_;
    unsigned long long handed_ = 0, freed_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};

Reaper& TheReaper() {
    static Reaper reaper;
    return reaper;
}

}  // namespace

void FreeInBackground(BulletLeftovers&& leftovers) {
    // An empty batch does not start the thread.
    if (!leftovers.empty()) TheReaper().Add(std::move(leftovers));
}

void WaitForBackgroundFrees() {
    TheReaper().Wait();
}

}  // namespace engine
