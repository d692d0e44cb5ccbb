// The one road by which new content replaces a file only once it is whole:
// design saves (writeFile) and every media output (ffmpeg writes the new
// content, which takes the output's place when ffmpeg succeeded).
#pragma once

#include <sys/stat.h>

#include <string>

#include "target.h"

namespace vx {

// The target keeps what open(name, "w") would keep: its mode, its owner where
// the process may give it, a link's target gets the content (the link stays),
// other names see it.  Content made beside it goes in a private folder
// (0700, ".vexa-<hex>") locked while this object lives; a folder left by a
// process that ended before it was done is removed by the next one that
// makes such a folder in the same place.
class Replacement {
  public:
    // Resolves name (str, bytes or a path object; openTarget) and judges the
    // target; raises what open() would (a folder: IsADirectoryError), and
    // shutil.SameFileError when it is the file notSame.  Nothing is made.
    explicit Replacement(py::handle name, const struct stat* notSame = nullptr);
    ~Replacement() { abandon(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // For content another program writes: the absolute path (bytes) of a
    // file named leaf, which does not exist yet, in a new private folder
    // beside the target, or in the temporary folder when the target is no
    // plain file or its folder takes no new file.  A missing target in a
    // folder that takes no new file raises (PermissionError, ...), as does a
    // private folder that cannot be made anywhere: nothing has run then.
    std::string stage(const std::string& leaf);
    // After success: the staged file's content replaces the target.  False,
    // with nothing changed, when the program made no file.
    bool commit();
    // data replaces the target (a new file's content first written beside it
    // where the target is replaced by a new file).
    void commit(const std::string& data);
    // The staged file and its folder go; the target stays as it was.  Safe to
    // call again; never raises.
    void abandon() noexcept;

  private:
    bool renamable();
    int makeStage(int parent);
    void finish(Fd& staged);
    py::object name_;
    Target t_;
    struct stat st_ = {};
    bool exists_ = false;
    bool besideTarget_ = false;  // the private folder is in the target's folder
    Fd stage_, stageParent_;     // the private folder (locked) and where it is
    std::string stageName_, leaf_;
};

}  // namespace vx
