#include "writefile.h"

#include "pathwalk.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <vector>

namespace vx {

namespace {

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

// The interpreter lock is let go while a call may wait (a FIFO, the disk).
struct NoGil {
    PyThreadState* s = PyEval_SaveThread();
    NoGil() = default;
    NoGil(const NoGil&) = delete;
    NoGil& operator=(const NoGil&) = delete;
    ~NoGil() { PyEval_RestoreThread(s); }
};

[[noreturn]] void osError(int err, py::handle name) {
    errno = err;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.ptr());
    throw py::error_already_set();
}

[[noreturn]] void refuse(const char* why, py::handle name) {
    py::object e = builtin("PermissionError")(EACCES, why, name);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e.ptr())), e.ptr());
    throw py::error_already_set();
}

// A sticky folder everybody may write to, whose entries another user may own.
bool sharedSticky(int dir, const struct stat& entry) {
    struct stat d;
    if (fstat(dir, &d) != 0) return true;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (d.st_mode & shared) == shared && entry.st_uid != geteuid() && entry.st_uid != d.st_uid;
}

// The opened target: the folder that holds it, its name there and, when it
// exists, the file opened for writing.  `open`: the name stands for an open
// file (a link of /proc such as /proc/self/fd/1), written where it is.
struct Target {
    Fd dir;
    std::string last;
    Fd file;
    bool open = false;
};

// A link of /proc that stands for an open file, a folder or a process's own
// files (fd/N, cwd, root, exe, map_files): the kernel goes to the object
// itself, whatever the link's text says ("/a.xml (deleted)", "pipe:[12]").
// Only self and thread-self, which name a process folder, are plain links.
bool objectLink(const Fd& link, const std::string& entry) {
    struct statfs fs;
    const long procMagic = 0x9fa0;
    return fstatfs(link.fd, &fs) == 0 && fs.f_type == procMagic && entry != "self" && entry != "thread-self";
}

// Follows the link at fd (in folder dir): the rule, then its text goes in
// front of what is left.
void follow(Target& t, const Fd& link, std::deque<std::string>& todo, int& links, py::handle name) {
    struct stat st;
    if (fstat(link.fd, &st) != 0) osError(errno, name);
    if (sharedSticky(t.dir.fd, st)) refuse("a link of another user in a shared sticky folder", name);
    if (++links > 40) osError(ELOOP, name);
    std::string text(PATH_MAX, '\0');
    ssize_t n = readlinkat(link.fd, "", &text[0], text.size());
    if (n < 0) osError(errno, name);
    text.resize(static_cast<size_t>(n));
    if (text.empty()) osError(ENOENT, name);
    pushComponents(todo, text);
    if (text[0] == '/') t.dir.reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Resolves name as open(name, O_WRONLY | O_CREAT) would, one entry at a time
// through descriptors, so what is checked is what is written.
void openTarget(const std::string& path, Target& t, py::handle name) {
    if (path.empty()) osError(ENOENT, name);
    t.dir.reset(open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (t.dir.fd < 0) osError(errno, name);
    std::deque<std::string> todo;
    pushComponents(todo, path);
    int links = 0;
    while (!todo.empty()) {
        std::string c = todo.front();
        todo.pop_front();
        if (c.empty() || c == ".") continue;
        bool last = !componentsLeft(todo);
        if (c != ".." && last && !todo.empty()) osError(EISDIR, name);  // a name ending in "/", as open() with O_CREAT
        if (c == ".." || !last) {
            Fd e(openat(t.dir.fd, c.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (e.fd < 0) osError(errno, name);
            struct stat st;
            if (fstat(e.fd, &st) != 0) osError(errno, name);
            if (S_ISLNK(st.st_mode) && objectLink(e, c)) {
                Fd d(openat(t.dir.fd, c.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));  // the kernel follows it
                if (d.fd < 0) osError(errno, name);
                t.dir.reset(d.release());
            } else if (S_ISLNK(st.st_mode)) {
                follow(t, e, todo, links, name);
            } else if (S_ISDIR(st.st_mode)) {
                t.dir.reset(e.release());
            } else {
                osError(ENOTDIR, name);
            }
            continue;
        }
        // The entry is judged before it is opened (a FIFO of another user
        // would keep the open waiting), then opened and checked to be it.
        Fd e(openat(t.dir.fd, c.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (e.fd < 0 && errno == ENOENT) {
            t.last = c;
            return;
        }
        struct stat st;
        if (e.fd < 0 || fstat(e.fd, &st) != 0) osError(errno, name);
        if (S_ISLNK(st.st_mode) && objectLink(e, c)) {
            int fd, err;
            {
                NoGil nogil;  // as open(name, "w") opens it, a FIFO waiting for its reader
                fd = openat(t.dir.fd, c.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
                err = errno;
            }
            if (fd < 0) osError(err, name);
            t.file.reset(fd);
            t.last = c;
            t.open = true;
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            follow(t, e, todo, links, name);
            continue;
        }
        if ((S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) && sharedSticky(t.dir.fd, st))
            refuse("a file of another user in a shared sticky folder", name);
        int fd, err;
        {
            NoGil nogil;  // a FIFO waits for its reader, as with open()
            fd = openat(t.dir.fd, c.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
            err = errno;
        }
        Fd opened(fd);
        struct stat now;
        if (fd >= 0 && fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            t.file.reset(opened.release());
            t.last = c;
            return;
        }
        if (fd < 0 && err != ENOENT && err != ELOOP) osError(err, name);
        if (++links > 40) osError(ELOOP, name);  // swapped meanwhile, again and again
        todo.push_front(c);
    }
    osError(EISDIR, name);  // the name ends at a folder
}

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
    NoGil nogil;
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
    NoGil nogil;
    return fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

std::string tempName() {
    std::random_device rd;
    char buf[40];
    snprintf(buf, sizeof buf, ".vexa-%08x%08x.tmp", rd(), rd());
    return buf;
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

// A private temporary file beside the target, written, given the target's
// owner and mode, then renamed over it.  False (nothing changed) where the
// folder takes no new file or the owner cannot be given.
bool replaceByTemp(Target& t, const std::string& data, const struct stat* old, py::handle name) {
    std::string tmp;
    Fd f;
    for (int k = 0; k < 10 && f.fd < 0; ++k) {
        tmp = tempName();
        f.reset(openat(t.dir.fd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (f.fd < 0 && errno != EEXIST) break;
    }
    if (f.fd < 0) {
        if (old && (errno == EACCES || errno == EPERM || errno == EROFS)) return false;
        osError(errno, name);
    }
    int err = 0;
    bool kept = true;
    struct stat st;
    if (old && fstat(f.fd, &st) == 0 && (st.st_uid != old->st_uid || st.st_gid != old->st_gid) &&
        fchown(f.fd, old->st_uid, old->st_gid) != 0)
        kept = false;
    bool permitted = false;
    if (kept && writeAll(f.fd, data.data(), data.size(), -1))
        permitted = old ? fchmod(f.fd, old->st_mode & 07777) == 0 : newFilePermissions(f.fd, t.dir.fd);
    if (kept && (!permitted || !syncFile(f.fd) || renameat(t.dir.fd, tmp.c_str(), t.dir.fd, t.last.c_str()) != 0))
        err = errno;
    if (!kept || err) unlinkat(t.dir.fd, tmp.c_str(), 0);
    if (err) osError(err, name);
    return kept;
}

// Where the file system reserves no room: the disk must have room for all of
// data, and what goes beyond the old end is written (and synced) first, so a
// full disk or a size limit fails while the old text is whole, cut back to
// its length.  What is left is written over blocks the file holds.
int reserveByWriting(int fd, const struct stat& st, const std::string& data) {
    struct statvfs vs;
    if (fstatvfs(fd, &vs) == 0 &&
        static_cast<double>(vs.f_bavail) * static_cast<double>(vs.f_frsize) < static_cast<double>(data.size()))
        return ENOSPC;
    auto old = static_cast<size_t>(st.st_size);
    if (old >= data.size()) return 0;
    if (writeAll(fd, data.data() + old, data.size() - old, st.st_size) && syncFile(fd)) return 0;
    int err = errno;
    if (ftruncate(fd, st.st_size) == 0) syncFile(fd);
    return err;
}

// Written through the opened file, as open(name, "w") writes.  A plain file's
// room is taken first, so a full disk leaves it as it was.
void writeInPlace(int fd, const struct stat& st, const std::string& data, py::handle name) {
    bool plain = S_ISREG(st.st_mode);
    if (plain && !data.empty()) {
        int e = posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
        if (e == EOPNOTSUPP || e == EINVAL) e = reserveByWriting(fd, st, data);
        if (e != 0) osError(e, name);
    }
    if (!writeAll(fd, data.data(), data.size(), plain ? 0 : -1) ||
        (plain && ftruncate(fd, static_cast<off_t>(data.size())) != 0) || !syncFile(fd))
        osError(errno, name);
}

}  // namespace

void writeFile(py::handle name, const std::string& data, const struct stat* notSame) {
    std::string path = import("os").attr("fsencode")(name).cast<std::string>();
    if (path.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    Target t;
    openTarget(path, t, name);
    if (t.file.fd < 0) {
        replaceByTemp(t, data, nullptr, name);
        return;
    }
    struct stat st;
    if (fstat(t.file.fd, &st) != 0) osError(errno, name);
    if (notSame && st.st_dev == notSame->st_dev && st.st_ino == notSame->st_ino) {
        std::string why = "the copy's source and target are the same file: " + std::string(py::str(name));
        PyErr_SetObject(import("shutil").attr("SameFileError").ptr(), py::str(why).ptr());
        throw py::error_already_set();
    }
    if (!t.open && S_ISREG(st.st_mode) && st.st_nlink == 1 && !hasAttributes(t.file.fd) &&
        replaceByTemp(t, data, &st, name))
        return;
    writeInPlace(t.file.fd, st, data, name);
}

}  // namespace vx
