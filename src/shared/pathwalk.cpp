/*
 * Resolves a path one component at a time, following symbolic links itself and handing the root
 * and each entry it looks up to a callback that can stop the walk. Pending components wait in a
 * deque, and a link's target is pushed onto its front so that it is walked before the rest. On
 * success resolved is the absolute path without links; a false result with err still 0 means the
 * callback stopped it.
 */
#include "pathwalk.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>
#include <vector>

namespace vx {

namespace {

std::string parentOf(const std::string& p) {
    size_t k = p.rfind('/');
    return k == 0 || k == std::string::npos ? "/" : p.substr(0, k);
}

}  // namespace

// Pushed in reverse to keep reading order: "b/c" put before "d" gives b, c, d. Empty parts from
// doubled or trailing slashes stay in and are skipped by the walk.
void pushComponents(std::deque<std::string>& todo, const std::string& p) {
    std::vector<std::string> parts;
    size_t a = 0;
    while (a <= p.size()) {
        size_t b = p.find('/', a);
        if (b == std::string::npos) b = p.size();
        parts.push_back(p.substr(a, b - a));
        a = b + 1;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_front(*it);
}

// Empty parts do not count but "." does, so for a regular file "f/" passes and "f/." ends in
// ENOTDIR.
bool componentsLeft(const std::deque<std::string>& todo) {
    for (const std::string& c : todo)
        if (!c.empty()) return true;
    return false;
}

bool walkPath(const std::string& path, const std::function<bool(const PathStep&)>& step, int& err,
              std::string& resolved) {
    err = 0;
    std::string start = path;
    if (start.empty() || start[0] != '/') {
        char buf[PATH_MAX];
        if (!getcwd(buf, sizeof buf)) {
            err = errno;
            return false;
        }
        start = std::string(buf) + "/" + start;
    }
    std::deque<std::string> todo;
    pushComponents(todo, start);
    PathStep s{PathStep::DIR, "/", {}, {}};
    if (lstat("/", &s.st) != 0) {
        err = errno;
        return false;
    }
    s.outer = s.st;
    if (!step(s)) return false;
    std::string cur = "/";
    struct stat curSt = s.st;
    int links = 0;
    while (!todo.empty()) {
        std::string c = todo.front();
        todo.pop_front();
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            // Cutting the text is enough because links never become part of cur; the parent of "/"
            // is "/".
            cur = parentOf(cur);
            if (stat(cur.c_str(), &curSt) != 0) {
                err = errno;
                return false;
            }
            continue;
        }
        std::string next = cur;
        if (cur != "/") next += '/';
        next += c;
        PathStep e{PathStep::OTHER, std::move(next), {}, curSt};
        if (lstat(e.path.c_str(), &e.st) != 0) {
            err = errno;
            // Names the component that could not be looked up, so the caller can tell where the
            // walk ended.
            resolved = e.path;
            return false;
        }
        if (S_ISLNK(e.st.st_mode)) {
            e.kind = PathStep::LINK;
            // Ends cycles such as a link to itself: 40 links are followed, the 41st fails.
            if (++links > 40) {
                err = ELOOP;
                return false;
            }
            if (!step(e)) return false;
            std::string target(PATH_MAX, '\0');
            ssize_t n = readlink(e.path.c_str(), &target[0], target.size());
            if (n <= 0) {
                err = n < 0 ? errno : ENOENT;
                return false;
            }
            // readlink adds no terminator, so its count sets the length.
            target.resize(static_cast<size_t>(n));
            pushComponents(todo, target);
            // A relative target continues from cur, the directory holding the link.
            if (target[0] == '/') {
                cur = "/";
                stat("/", &curSt);
            }
            continue;
        }
        if (S_ISDIR(e.st.st_mode)) {
            e.kind = PathStep::DIR;
        } else if (componentsLeft(todo)) {
            err = ENOTDIR;
            return false;
        }
        if (!step(e)) return false;
        cur = e.path;
        curSt = e.st;
    }
    resolved = cur;
    return true;
}

}  // namespace vx
