#include "target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/statfs.h>

#include <cerrno>
#include <deque>

#include "pathwalk.h"

namespace vx {

[[noreturn]] void osError(int err, py::handle name) {
    errno = err;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.ptr());
    throw py::error_already_set();
}

namespace {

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

}  // namespace

// Resolves name as open(name, O_WRONLY | O_CREAT) would, one entry at a time
// through descriptors, so what is checked is what is written.
void openTarget(const std::string& path, Target& t, py::handle name, int base) {
    if (path.empty()) osError(ENOENT, name);
    t.dir.reset(path[0] != '/' && base >= 0 ? fcntl(base, F_DUPFD_CLOEXEC, 0)
                                            : open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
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
                WithoutGIL nogil;  // as open(name, "w") opens it, a FIFO waiting for its reader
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
            WithoutGIL nogil;  // a FIFO waits for its reader, as with open()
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

}  // namespace vx
