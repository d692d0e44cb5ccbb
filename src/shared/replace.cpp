#include "replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

namespace vx {

namespace {

// Extended attributes (an ACL among them) a new file would not carry.
bool hasAttributes(int fd) {
    char names[1024];
    ssize_t n = flistxattr(fd, names, sizeof names);
    if (n < 0) return errno == ERANGE;
    for (ssize_t k = 0; k < n; k += static_cast<ssize_t>(std::strlen(names + k)) + 1)
        if (std::strcmp(names + k, "security.selinux") != 0) return true;
    return false;
}

mode_t umaskNow() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.compare(0, 6, "Umask:") == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// size bytes from p, at offset `at` (a stream: at < 0).
bool writeAll(int fd, const char* p, size_t size, off_t at) {
    WithoutGIL nogil;
    size_t done = 0;
    while (done < size) {
        ssize_t n = at >= 0 ? pwrite(fd, p + done, size - done, at + static_cast<off_t>(done))
                            : write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Up to the disk; a FIFO or a device has nothing to sync.
bool syncFile(int fd) {
    WithoutGIL nogil;
    return fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

unsigned le16(const unsigned char* p) { return p[0] | p[1] << 8; }

// Gives a new file the permissions open(name, "w") gives it: the folder's
// default ACL masked by 0666 where the folder has one, 0666 less the umask
// otherwise.
bool newFilePermissions(int file, int dir) {
    unsigned char acl[4096];
    std::string folder = "/proc/self/fd/" + std::to_string(dir);
    ssize_t n = getxattr(folder.c_str(), "system.posix_acl_default", acl, sizeof acl);
    if (n < 4 || (n - 4) % 8 != 0) return fchmod(file, 0666 & ~umaskNow()) == 0;
    enum : unsigned { USER_OBJ = 1, GROUP_OBJ = 4, MASK = 16, OTHER = 32 };
    bool hasMask = false;
    for (ssize_t k = 4; k < n; k += 8) hasMask = hasMask || le16(acl + k) == MASK;
    for (ssize_t k = 4; k < n; k += 8) {
        unsigned tag = le16(acl + k);
        if (tag == USER_OBJ || tag == OTHER || tag == MASK || (tag == GROUP_OBJ && !hasMask))
            acl[k + 2] &= 6;  // the rw of 0666
    }
    return fsetxattr(file, "system.posix_acl_access", acl, static_cast<size_t>(n), 0) == 0;
}

// Where the file system reserves no room: the disk must have room for all of
// data, and what goes beyond the old end is written (and synced) first, so a
// full disk or a size limit fails while the old text is whole, cut back to
// its length.  What is left is written over blocks the file holds.
int reserveByWriting(int fd, const struct stat& st, const char* data, size_t size) {
    struct statvfs vs;
    if (fstatvfs(fd, &vs) == 0 &&
        static_cast<double>(vs.f_bavail) * static_cast<double>(vs.f_frsize) < static_cast<double>(size))
        return ENOSPC;
    auto old = static_cast<size_t>(st.st_size);
    if (old >= size) return 0;
    if (writeAll(fd, data + old, size - old, st.st_size) && syncFile(fd)) return 0;
    int err = errno;
    if (ftruncate(fd, st.st_size) == 0) syncFile(fd);
    return err;
}

// Written through the opened file, as open(name, "w") writes.  A plain file's
// room is taken first, so a full disk leaves it as it was.
void writeInPlace(int fd, const struct stat& st, const char* data, size_t size, py::handle name) {
    bool plain = S_ISREG(st.st_mode);
    if (plain && size) {
        int e = posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (e == EOPNOTSUPP || e == EINVAL) e = reserveByWriting(fd, st, data, size);
        if (e != 0) osError(e, name);
    }
    if (!writeAll(fd, data, size, plain ? 0 : -1) || (plain && ftruncate(fd, static_cast<off_t>(size)) != 0) ||
        !syncFile(fd))
        osError(errno, name);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool cannotCreate(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// ".vexa-" and 16 hex digits: a private folder of this road.
constexpr size_t kStageName = 22;
bool stageName(const char* n) {
    if (std::strlen(n) != kStageName || std::strncmp(n, ".vexa-", 6) != 0) return false;
    for (const char* p = n + 6; *p; ++p)
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

// Every entry of the folder fd goes (a folder inside stays).
void emptyFolder(int fd) {
    DIR* d = fdopendir(dup(fd));
    if (!d) return;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) unlinkat(fd, e->d_name, 0);
    closedir(d);
}

// The private folders in parent that no living process holds (their lock is
// free: the process that made them ended before it was done) go.
void removeAbandoned(int parent) {
    DIR* d = fdopendir(openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (!stageName(e->d_name)) continue;
        Fd f(openat(parent, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st, now;
        if (f.fd < 0 || fstat(f.fd, &st) != 0 || st.st_uid != geteuid() || flock(f.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        if (fstatat(parent, e->d_name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(st, now)) continue;
        emptyFolder(f.fd);
        unlinkat(parent, e->d_name, AT_REMOVEDIR);
    }
    closedir(d);
}

// The path the kernel gives the folder fd, checked to lead to it.
std::string pathOf(int fd, py::handle name) {
    std::string link = "/proc/self/fd/" + std::to_string(fd), text(PATH_MAX, '\0');
    ssize_t n = readlink(link.c_str(), &text[0], text.size());
    struct stat a, b;
    if (n > 0) text.resize(static_cast<size_t>(n));
    if (n <= 0 || text[0] != '/' || stat(text.c_str(), &a) != 0 || fstat(fd, &b) != 0 || !sameFile(a, b))
        osError(ENOENT, name);
    return text;
}

// Waits up to kLockWait for another writer's lock of one file, in slices
// of kSlice without the GIL; a name that keeps being replaced under a
// commit is given up after kRounds.
constexpr auto kLockWait = std::chrono::seconds(60);
constexpr auto kSlice = std::chrono::milliseconds(20);
constexpr int kRounds = 100;

[[noreturn]] void busy(const char* why, py::handle name) {
    py::object e = builtin("BlockingIOError")(EAGAIN, why, name);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e.ptr())), e.ptr());
    throw py::error_already_set();
}

// True once the wait of a thread other than the main one is to end: the
// interpreter exits (its exit hooks run).
bool exitEnds() { return exiting() && !onMainThread(); }

// A Ctrl-C ends a wait for a lock: on the main thread the signal's handler
// raises; on another thread the wait ends once the main thread has ended on
// a KeyboardInterrupt (the script is over and only its threads are waited
// for).  At interpreter exit a worker's wait ends its save with SystemExit,
// which ends the thread silently, as the interpreter ends a thread then; the
// save's private folder goes with it, nothing is written.
void checkInterrupt() {
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    if (exitEnds()) {
        PyErr_SetString(PyExc_SystemExit, "the interpreter exits while a save waits for another writer's lock");
        throw py::error_already_set();
    }
    if (onMainThread() || truthy(import("threading").attr("main_thread")().attr("is_alive")())) return;
    py::object last = vx::getattr(import("sys"), "last_type", none());
    if (PyType_Check(last.ptr()) && PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(last.ptr()),
                                                     reinterpret_cast<PyTypeObject*>(PyExc_KeyboardInterrupt))) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
}

// Takes the lock of the plain file `now` opened (held by lock until it lets
// go, before the descriptor closes), then st is that file as it is; false
// when the name no longer names it (another writer replaced it meanwhile).
// Where the file system has no such locks, goes on without.
bool lockNamed(const Target& now, SaveLock& lock, struct stat& st, py::handle name) {
    if (fstat(now.file.fd, &st) != 0) osError(errno, name);
    if (now.open || !S_ISREG(st.st_mode)) return true;  // a stream is written where it is
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + kLockWait;
    int err = lock.tryLock(now.file.fd);  // the first try with the GIL: the lock is known to the fork reset
    while (err == EWOULDBLOCK || err == EINTR) {
        checkInterrupt();
        if (Clock::now() > end) busy("another writer keeps the file locked", name);
        WithoutGIL nogil;
        auto slice = std::min(Clock::now() + kSlice, end);
        for (;;) {
            bool signalled = usleep(2000) != 0;  // its handler runs before the next try
            err = lock.tryLock(now.file.fd);
            if (signalled || err != EWOULDBLOCK || Clock::now() >= slice || exitEnds()) break;
        }
    }
    struct stat named;
    if (fstatat(now.dir.fd, now.last.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        osError(errno, name);
    }
    if (fstat(now.file.fd, &st) != 0) osError(errno, name);
    return sameFile(st, named);
}

bool sameFolder(int a, int b) {
    struct stat x, y;
    return fstat(a, &x) == 0 && fstat(b, &y) == 0 && sameFile(x, y);
}

// A staged file's content, mapped while it is used.
struct Mapped {
    const char* data = nullptr;
    size_t size = 0;
    Mapped(int fd, size_t n, py::handle name) : size(n) {
        void* p = n ? mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        if (p == MAP_FAILED) osError(errno, name);
        data = static_cast<const char*>(p);
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    ~Mapped() {
        if (data) munmap(const_cast<char*>(data), size);
    }
};

}  // namespace

Replacement::Replacement(py::handle name, const struct stat* notSame)
    : name_(py::reinterpret_borrow<py::object>(name)) {
    path_ = import("os").attr("fsencode")(name).cast<std::string>();
    if (path_.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    if (!path_.empty() && path_[0] != '/') {
        base_.reset(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (base_.fd < 0) osError(errno, name);
    }
    if (notSame) {
        notSame_ = *notSame;
        checkSame_ = true;
    }
    openTarget(path_, t_, name, base_.fd);
    if (t_.file.fd < 0) return;
    if (fstat(t_.file.fd, &st_) != 0) osError(errno, name);
    exists_ = true;
    refuseSame(st_);
}

void Replacement::refuseSame(const struct stat& st) const {
    if (!checkSame_ || !sameFile(st, notSame_)) return;
    std::string why = "the copy's source and target are the same file: " + std::string(py::str(name_));
    PyErr_SetObject(import("shutil").attr("SameFileError").ptr(), py::str(why).ptr());
    throw py::error_already_set();
}

// The target was no plain file (a FIFO, a device, an open file of /proc):
// it is written where it was opened.
bool Replacement::stream() const { return exists_ && (t_.open || !S_ISREG(st_.st_mode)); }

// A new private folder in parent, locked; 0 or the errno of the failure.
int Replacement::makeStage(int parent) {
    removeAbandoned(parent);
    std::random_device rd;
    for (int k = 0; k < 10; ++k) {
        char made[kStageName + 1];
        snprintf(made, sizeof made, ".vexa-%08x%08x", rd(), rd());
        if (mkdirat(parent, made, 0700) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        Fd f(openat(parent, made, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st, now;
        // Another process may have taken it for abandoned before it was locked.
        if (f.fd < 0 || stageLock_.tryLock(f.fd) != 0 || fstat(f.fd, &st) != 0 ||
            fstatat(parent, made, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(st, now)) {
            stageLock_.let();
            continue;
        }
        fremovexattr(f.fd, "system.posix_acl_default");  // nothing inside inherits access for others
        fremovexattr(f.fd, "system.posix_acl_access");
        if (fchmod(f.fd, 0700) != 0) {
            int err = errno;
            stageLock_.let();
            unlinkat(parent, made, AT_REMOVEDIR);
            return err;
        }
        owner_ = getpid();
        stage_.reset(f.release());
        stageParent_.reset(fcntl(parent, F_DUPFD_CLOEXEC, 0));
        stageName_ = made;
        return 0;
    }
    return EEXIST;
}

std::string Replacement::stage(const std::string& leaf) {
    abandon();
    int err = EEXIST;
    if (!stream()) {
        err = makeStage(t_.dir.fd);
        if (err && (!exists_ || !cannotCreate(err))) osError(err, name_);
        besideTarget_ = err == 0;
    }
    if (err) {  // written into the target in place once done
        py::object tmp = import("tempfile").attr("gettempdir")();
        std::string folder = import("os").attr("fsencode")(tmp).cast<std::string>();
        Fd at(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (at.fd < 0) osError(errno, tmp);
        if ((err = makeStage(at.fd)) != 0) osError(err, tmp);
    }
    leaf_ = leaf;
    return pathOf(stage_.fd, name_) + "/" + leaf;
}

void Replacement::abandon() noexcept {
    if (stage_.fd < 0) return;
    if (owner_ == getpid()) {  // a forked child's copy leaves the folder to the process that made it
        emptyFolder(stage_.fd);
        unlinkat(stageParent_.fd, stageName_.c_str(), AT_REMOVEDIR);
    }
    stageLock_.let();
    stage_.reset(-1);
    stageParent_.reset(-1);
    besideTarget_ = false;
}

bool Replacement::commit() {
    Fd f(openat(stage_.fd, leaf_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (f.fd < 0 && errno == ENOENT) {
        abandon();
        return false;
    }
    struct stat st;
    if (f.fd < 0 || fstat(f.fd, &st) != 0) osError(errno, name_);
    if (!S_ISREG(st.st_mode)) osError(EINVAL, name_);
    Mapped content(f.fd, static_cast<size_t>(st.st_size), name_);
    try {
        finish(&f, content.data, content.size);
    } catch (...) {  // refused or interrupted: the staged file goes now
        abandon();
        throw;
    }
    return true;
}

void Replacement::commit(const std::string& data) {
    Fd f;
    if (!stream()) {
        abandon();
        int err = makeStage(t_.dir.fd);
        if (err && (!exists_ || !cannotCreate(err))) osError(err, name_);
        if (!err) {  // else written in place: the folder takes no new file
            besideTarget_ = true;
            leaf_ = "new";
            f.reset(openat(stage_.fd, leaf_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (f.fd < 0 || !writeAll(f.fd, data.data(), data.size(), -1)) osError(errno, name_);
        }
    }
    finish(f.fd >= 0 ? &f : nullptr, data.data(), data.size());
}

// The staged file takes the place of old (none: of no file) in now, with
// old's owner and mode (a new file: what open() gives it).  0 once renamed,
// EEXIST when a file took the missing name meanwhile, -1 when the owner
// cannot be given.
int Replacement::renameStaged(Fd& staged, Target& now, const struct stat* old) {
    struct stat st;
    if (fstat(staged.fd, &st) != 0) osError(errno, name_);
    bool owned = !old || (st.st_uid == old->st_uid && st.st_gid == old->st_gid) ||
                 fchown(staged.fd, old->st_uid, old->st_gid) == 0;
    if (!owned) return -1;
    bool permitted = old ? fchmod(staged.fd, old->st_mode & 07777) == 0 : newFilePermissions(staged.fd, now.dir.fd);
    if (!permitted || !syncFile(staged.fd)) osError(errno, name_);
    int r = old ? renameat(stage_.fd, leaf_.c_str(), now.dir.fd, now.last.c_str())
                : renameat2(stage_.fd, leaf_.c_str(), now.dir.fd, now.last.c_str(), RENAME_NOREPLACE);
    if (r != 0 && !old && (errno == EINVAL || errno == ENOSYS))  // a file system without it
        r = renameat(stage_.fd, leaf_.c_str(), now.dir.fd, now.last.c_str());
    if (r != 0 && !old && errno == EEXIST) return EEXIST;
    if (r != 0) osError(errno, name_);
    return 0;
}

// The content (data, also in staged when a file was made) replaces what the
// name holds now, under that file's lock: a plain file with one name and no
// extended attributes in the staged file's folder is replaced by the staged
// file where its owner can be given; a missing one is made by it; anything
// else is written in place, as open(name, "w") writes it.
void Replacement::finish(Fd* staged, const char* data, size_t size) {
    if (stream()) {
        writeInPlace(t_.file.fd, st_, data, size, name_);
        abandon();
        return;
    }
    for (int round = 0; round < kRounds; ++round) {
        Target now;
        SaveLock lock;  // let go before now's descriptor closes
        openTarget(path_, now, name_, base_.fd);
        struct stat st = {};
        bool exists = now.file.fd >= 0;
        if (exists && !lockNamed(now, lock, st, name_)) continue;
        if (exists) refuseSame(st);
        bool replaceable =
            !exists || (!now.open && S_ISREG(st.st_mode) && st.st_nlink == 1 && !hasAttributes(now.file.fd));
        if (staged && besideTarget_ && replaceable && sameFolder(stageParent_.fd, now.dir.fd)) {
            int r = renameStaged(*staged, now, exists ? &st : nullptr);
            if (r == EEXIST) continue;
            if (r == 0) {
                abandon();
                return;
            }
        }
        if (!exists) {  // made as open() makes it
            int fd = openat(now.dir.fd, now.last.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) osError(errno, name_);
            lock.let();
            now.file.reset(fd);
            if (!lockNamed(now, lock, st, name_)) continue;
        }
        writeInPlace(now.file.fd, st, data, size, name_);
        abandon();
        return;
    }
    busy("the file was replaced again and again while it was written", name_);
}

}  // namespace vx
