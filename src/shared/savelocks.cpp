#include "savelocks.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>

#include "../core/vexa.h"

namespace vx {

namespace {

// The descriptors of saves, one a slot (-1: free); lock-free, so a fork at
// any moment finds them whole.  A save that finds no free slot still locks.
constexpr int kSlots = 256;
std::atomic<int> slots[kSlots];
std::atomic<bool> ready{false};

// In a forked child, inside fork(): each save's descriptor is replaced by an
// O_PATH one of the same file (/dev/null where that cannot be opened).
void forked() {
    for (auto& s : slots) {
        int fd = s.exchange(-1);
        if (fd < 0) continue;
        char link[40];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        int stand = open(link, O_PATH | O_CLOEXEC);
        if (stand < 0) stand = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (stand >= 0) {
            dup3(stand, fd, O_CLOEXEC);
            close(stand);
        } else {
            close(fd);
        }
    }
}

void prepare() {
    if (ready.load()) return;
    for (auto& s : slots) s.store(-1);
    afterForkInChild(forked);  // with the GIL: the first save of this module's copy
    ready = true;
}

}  // namespace

int SaveLock::tryLock(int fd) {
    if (fd != fd_) {
        let();
        prepare();
        fd_ = fd;
        pid_ = getpid();
        for (int k = 0; k < kSlots && slot_ < 0; ++k) {
            int free = -1;
            if (slots[k].compare_exchange_strong(free, fd)) slot_ = k;
        }
    }
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

void SaveLock::let() noexcept {
    if (fd_ < 0) return;
    if (pid_ == getpid()) flock(fd_, LOCK_UN);  // every copy a fork made lets it go too (not a child's unlock)
    if (slot_ >= 0) {
        int mine = fd_;
        slots[slot_].compare_exchange_strong(mine, -1);
    }
    fd_ = slot_ = -1;
}

}  // namespace vx
