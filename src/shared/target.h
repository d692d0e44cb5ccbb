// Resolving a name to write as open(name, "w") resolves it, one entry at a
// time through descriptors, so that what is checked is what is written: the
// first step of the file writer (writefile.h) and of Replacement (replace.h).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../core/vexa.h"

namespace vx {

// An owned descriptor, closed when it goes.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(-1); }
    void reset(int f) {
        if (fd >= 0) close(fd);
        fd = f;
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// OSError (its subclass for err) naming name.
[[noreturn]] void osError(int err, py::handle name);

// The opened target: the folder that holds it, its name there and, when it
// exists, the file opened for writing.  `open`: the name stands for an open
// file (a link of /proc such as /proc/self/fd/1), written where it is.
struct Target {
    Fd dir;
    std::string last;
    Fd file;
    bool open = false;
};

// Resolves path (name as bytes) as open(name, O_WRONLY | O_CREAT) would: a
// link another user owns in a sticky folder open to all is refused, as is an
// existing plain file or FIFO of another user there (PermissionError; the
// kernel's protected-links and protected-files rules, whether or not the
// kernel enforces them).  What open() refuses is refused with its error; a
// name ending at a folder raises IsADirectoryError.  A missing file leaves
// t.file closed.  A relative path starts at the folder base (a descriptor;
// -1: the working folder).
void openTarget(const std::string& path, Target& t, py::handle name, int base = -1);

}  // namespace vx
