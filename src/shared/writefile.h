// The one way the package writes a file it makes (designs, copied examples).
#pragma once

#include <sys/stat.h>

#include <string>

#include "../core/vexa.h"

namespace vx {

// Writes data to the file named name (str, bytes or a path object) with the
// result open(name, "wb") would give, never a half-written plain file, on the
// road of replace.h.  The name is resolved once, folder by folder through
// open descriptors (target.h).  A plain file with one name and no extended
// attributes is replaced by a new file made beside it in a private folder,
// which takes the file's owner and mode; a missing file is made the same way
// with the permissions open() would give (a folder's default ACL included);
// every other target (a FIFO, a device, a file with other names, an ACL, an
// owner the user cannot give, a folder that takes no new file) is written in
// place through the opened file, a plain one only once its room is taken on
// the disk (where the file system reserves none: once the disk has room for
// it and the part beyond the old end is written).  A name that stands for an
// open file (/proc/self/fd/N, /dev/stdout, /proc/self/cwd/...) is taken as
// the kernel takes it: the open file itself is written in place, never a file
// named after the link's text.  notSame, when given, is a file the target
// must not be (a copy's source): shutil.SameFileError.  Writers that overlap
// on one name: the one that finishes last wins (replace.h).
void writeFile(py::handle name, const std::string& data, const struct stat* notSame = nullptr);

}  // namespace vx
