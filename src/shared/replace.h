// The one road by which new content replaces a file only once it is whole:
// design saves (writeFile) and every media output (ffmpeg writes the new
// content, which takes the output's place when ffmpeg succeeded).
#pragma once

#include <sys/stat.h>

#include <string>

#include "savelocks.h"
#include "target.h"

namespace vx {

// The target keeps what open(name, "w") would keep: its mode, its owner where
// the process may give it, a link's target gets the content (the link stays),
// other names see it.  Content made beside it goes in a private folder
// (0700, ".vexa-<hex>") locked while this object lives; a folder left by a
// process that ended before it was done is removed by the next one that
// makes such a folder in the same place.
//
// Writers that overlap on one name: the one that commits last wins.  A
// commit takes the name as it is then (not the file it named when this
// object was made, which an earlier commit may have replaced) and holds that
// file's lock (flock) while it replaces or writes it, so commits of threads
// and processes follow one another whole.  A Ctrl-C ends a commit's wait for
// that lock (KeyboardInterrupt, nothing written); a forked child never holds
// a commit's or a private folder's lock (savelocks.h).
class Replacement {
  public:
    // Resolves name (str, bytes or a path object; openTarget; a relative name
    // from the working folder of now) and judges the target; raises what
    // open() would (a folder: IsADirectoryError), and shutil.SameFileError
    // when it is the file notSame.  Nothing is made.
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
    // After success: the staged file's content replaces what the name holds
    // now (see finish).  False, with nothing changed, when the program made
    // no file.
    bool commit();
    // data replaces what the name holds now (written to a new file beside it
    // first where the folder takes one).
    void commit(const std::string& data);
    // The staged file and its folder go; the target stays as it was.  Safe to
    // call again; never raises.
    void abandon() noexcept;

  private:
    bool stream() const;
    void refuseSame(const struct stat& st) const;
    int makeStage(int parent);
    int renameStaged(Fd& staged, Target& now, const struct stat* old);
    void finish(Fd* staged, const char* data, size_t size);
    py::object name_;
    std::string path_;  // the name as bytes, resolved again by a commit
    Fd base_;           // the working folder a relative name starts from
    Target t_;          // the target as it was when this object was made
    struct stat st_ = {}, notSame_ = {};
    bool exists_ = false, checkSame_ = false;
    bool besideTarget_ = false;  // the private folder is in the target's folder
    Fd stage_, stageParent_;     // the private folder (locked) and where it is
    SaveLock stageLock_;         // the folder's lock, let go before stage_ closes
    pid_t owner_ = 0;            // the process that made the folder
    std::string stageName_, leaf_;
};

}  // namespace vx
