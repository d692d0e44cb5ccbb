// The locks a save takes (a target's while a commit replaces or writes it, a
// private folder's while its Replacement lives) belong to this process only:
// a forked child holds none.  flock locks belong to the open file, which a
// child's copy of the descriptor keeps; the fork reset gives every such copy
// in the child an unlocked descriptor of the same file in its place (the
// number stays valid for whatever owns it there).  Exec'd children get none
// (every descriptor is close-on-exec).  The record of the saves' descriptors
// holds every save at once, however many run.
#pragma once
#include <sys/types.h>

namespace vx {

class SaveLock {
  public:
    SaveLock() = default;
    ~SaveLock() { let(); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Tries once to lock fd (LOCK_EX | LOCK_NB): 0, or the errno of the
    // failure.  fd is known as a save's from before the attempt until let().
    int tryLock(int fd);
    // Unlocks (for every copy of the descriptor) and forgets the descriptor,
    // before its owner closes it.  Safe to call again.
    void let() noexcept;
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    pid_t pid_ = 0;  // the process that locks
};

}  // namespace vx
