/*
 * One temporary Replacement does the whole write and is gone on return.
 */
#include "writefile.h"

#include "replace.h"

namespace vx {

void writeFile(py::handle name, const std::string& data, const struct stat* notSame) {
    Replacement(name, notSame).commit(data);
}

}  // namespace vx
