// A path resolved component by component as the kernel's open() takes it:
// links followed where they stand, ".." taken from the folder reached, so a
// caller can judge every folder and link the resolution goes through.
#pragma once

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <string>

namespace vx {

struct PathStep {
    enum Kind { DIR, LINK, OTHER } kind;
    std::string path;   // the entry as reached (a link: the link itself)
    struct stat st;     // lstat of the entry
    struct stat outer;  // stat of the folder that holds it ("/" holds itself)
};

// Walks path (a relative one from the working folder): step is called for "/"
// and then for every entry reached, in order; a false from step ends the walk.
// Returns true with resolved set to the physical path of the last entry when
// the walk reaches it; false with err set (0 when step ended it) otherwise
// (missing entry: ENOENT and resolved holds the missing entry's path; more than
// 40 links: ELOOP; a non-folder before the end: ENOTDIR).
bool walkPath(const std::string& path, const std::function<bool(const PathStep&)>& step, int& err,
              std::string& resolved);

// Puts the components of p (split at "/", empty ones kept) in front of todo,
// in order; componentsLeft() tells whether a non-empty one is left.
void pushComponents(std::deque<std::string>& todo, const std::string& p);
bool componentsLeft(const std::deque<std::string>& todo);

}  // namespace vx
