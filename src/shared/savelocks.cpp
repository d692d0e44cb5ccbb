#include "savelocks.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <climits>

#include "../core/vexa.h"

namespace vx {

namespace {

// Which descriptors belong to saves: one mark a descriptor number, in blocks
// made as the numbers need them and never freed, so every descriptor the
// process can open has its mark and the record holds every save at once.
// Lock-free, so a fork at any moment finds it whole.
constexpr int kShift = 12, kBlock = 1 << kShift;
constexpr int kBlocks = (INT_MAX >> kShift) + 1;
using Marks = std::atomic<unsigned char>;
std::atomic<Marks*> blocks[kBlocks];  // (zero: none made)
std::atomic<int> blocksUsed{0};       // above the highest block made
std::atomic<bool> ready{false};

// fd's mark, its block made when missing.
Marks& markOf(int fd) {
    int b = fd >> kShift;
    Marks* p = blocks[b].load();
    if (!p) {
        Marks* made = new Marks[kBlock]();
        if (blocks[b].compare_exchange_strong(p, made)) {
            p = made;
            int used = blocksUsed.load();  // raised before any mark of the block is set
            while (used < b + 1 && !blocksUsed.compare_exchange_weak(used, b + 1)) {
            }
        } else {
            delete[] made;
        }
    }
    return p[fd & (kBlock - 1)];
}

// In a forked child, inside fork(): each save's descriptor is replaced by an
// O_PATH one of the same file (/dev/null where that cannot be opened).
void forked() {
    int used = blocksUsed.load();
    for (int b = 0; b < used; ++b) {
        Marks* p = blocks[b].load();
        for (int k = 0; p && k < kBlock; ++k) {
            if (!p[k].exchange(0)) continue;
            int fd = b << kShift | k;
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
}

void prepare() {
    if (ready.load()) return;
    afterForkInChild(forked);  // with the GIL: the first save of this module's copy
    ready = true;
}

}  // namespace

int SaveLock::tryLock(int fd) {
    if (fd < 0) return EBADF;
    if (fd != fd_) {
        let();
        prepare();
        fd_ = fd;
        pid_ = getpid();
        markOf(fd).store(1);
    }
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

void SaveLock::let() noexcept {
    if (fd_ < 0) return;
    if (pid_ == getpid()) {   // (a child's copy: the fork reset cleared its mark and lock)
        flock(fd_, LOCK_UN);  // every copy a fork made lets it go too
        markOf(fd_).store(0);
    }
    fd_ = -1;
}

}  // namespace vx
