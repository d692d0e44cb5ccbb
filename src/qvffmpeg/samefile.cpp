// The same-file guard of the ffmpeg commands.  Every file a command names is
// found as ffmpeg would take it: relative names in the folder ffmpeg runs in,
// behind protocol prefixes ("file:", "async:", "subfile,...:"), between the
// "|" of concat: lists, inside filter and option texts, and in the lists it
// reads (concat demuxer lists, concatf: lists).  Files are compared by
// identity (device and inode), so "./a.wav", a link or a hard link is a.wav,
// and an image sequence name stands for the files of its sequence.
// A file the command writes may be named nowhere else: ffmpeg would read what
// it truncates (with -y), and the output put in its place would replace an
// input.  The check cannot be complete; Cmd::replaceOutput keeps vexa's own
// step safe where it misses.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "command.h"

using py::handle;

namespace vx::media {

namespace {

using Id = std::pair<dev_t, ino_t>;

// ffmpeg's options that take no value (the boolean ones also as "no<name>"),
// each between blanks.
const char* const kFlags =
    " y n ignore_unknown copy_unknown recast_media benchmark benchmark_all stdin dump hex re "
    "copyts start_at_zero shortest bitexact xerror accurate_seek autorotate autoscale find_stream_info "
    "fix_sub_duration vn an sn dn stats debug_ts psnr vstats qphist copyinkf force_fps "
    "auto_conversion_filters hide_banner report sameq same_quant deinterlace intra L h ? help -help "
    "version buildconf formats muxers demuxers devices codecs decoders encoders bsfs protocols filters "
    "pix_fmts layouts sample_fmts dispositions colors hwaccels ";
// Options whose value is a file ffmpeg writes.
const char* const kWriters = " progress vstats_file sdp_file dump_attachment ";

// A longer name is no file the system can open.
constexpr size_t kMaxPath = 4096;
// Lists are read whole; a longer one is refused rather than half checked.
constexpr size_t kMaxList = size_t(64) << 20;

bool listed(const char* words, const std::string& key) {
    return !key.empty() && std::strstr(words, (" " + key + " ").c_str()) != nullptr;
}

bool flag(const std::string& key) {
    return listed(kFlags, key) || (key.compare(0, 2, "no") == 0 && listed(kFlags, key.substr(2)));
}

std::string folderOf(const std::string& path) {
    size_t i = path.rfind('/');
    return i == std::string::npos ? "." : i == 0 ? "/" : path.substr(0, i);
}

std::string joined(const std::string& dir, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : dir + "/" + name;
}

std::string bytesOf(vx::Call& c, handle s) { return py::cast<std::string>(c.g("os").attr("fsencode")(s)); }

// The names a text may stand for, as ffmpeg opens it or finds it inside:
// the text, its "|" parts, what follows each ":" of those, and, for option,
// filter and list texts (`words`), the words between their separators.  A
// file name is one name, blanks and all: "copy of a.wav" is no a.wav.
// concatf: a name that follows "concatf:".
struct Spelling {
    std::string name;
    bool concatf;
};
std::vector<Spelling> spellings(const std::string& text, bool words) {
    static const std::string seps = "|:=,;[]'\"\\ \t";
    if (text.find_first_of(words ? seps : "|:") == std::string::npos) {  // a plain name: itself only
        if (text.empty() || text.size() > kMaxPath) return {};
        return {{text, false}};
    }
    std::set<std::string> seen;
    std::vector<Spelling> out;
    auto add = [&](const std::string& s, bool concatf) {
        if (!s.empty() && s.size() <= kMaxPath && (seen.insert(s).second || concatf)) out.push_back({s, concatf});
    };
    std::vector<std::string> parts{text};
    for (size_t i = 0, j; (j = text.find('|', i)) != std::string::npos; i = j + 1) {
        parts.push_back(text.substr(i, j - i));
        if (text.find('|', j + 1) == std::string::npos) parts.push_back(text.substr(j + 1));
    }
    for (const std::string& p : parts) {
        add(p, false);
        for (size_t i = p.find(':'); i != std::string::npos; i = p.find(':', i + 1)) {
            bool concatf = i >= 7 && p.compare(i - 7, 7, "concatf") == 0;
            if (p.size() - i - 1 <= kMaxPath) add(p.substr(i + 1), concatf);
        }
    }
    for (size_t i = 0; words && i < text.size();) {
        size_t j = text.find_first_of(seps, i);
        if (j == std::string::npos) j = text.size();
        add(text.substr(i, j - i), false);
        i = j + 1;
    }
    return out;
}

// The content of a regular file, read until it is longer than limit
// (tooLong then); false for a file that cannot be opened or is no regular file.
bool readFile(const std::string& path, std::string& text, size_t limit, bool& tooLong) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buf[1 << 16];
    while (ok && text.size() <= limit) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        text.append(buf, static_cast<size_t>(r));
    }
    ::close(fd);
    tooLong = ok && text.size() > limit;
    return ok;
}

// True for a file that starts as a concat demuxer list ffmpeg finds itself.
bool startsAsList(const std::string& path) {
    static const char head[] = "ffconcat version";
    char buf[sizeof head - 1];
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    ssize_t r = ::pread(fd, buf, sizeof buf, 0);
    ::close(fd);
    return r == static_cast<ssize_t>(sizeof buf) && std::memcmp(buf, head, sizeof buf) == 0;
}

// One token of a concat demuxer list line (quotes and backslashes as ffmpeg
// reads them), from text[i] on.
std::string token(const std::string& line, size_t i) {
    std::string out;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        char ch = line[i++];
        if (ch == '\\' && i < line.size()) {
            out += line[i++];
        } else if (ch == '\'') {
            while (i < line.size() && line[i] != '\'') out += line[i++];
            if (i < line.size()) ++i;
        } else {
            out += ch;
        }
    }
    return out;
}

// Calls f with each line of text that is not empty.
template <class F>
void forLines(const std::string& text, F f) {
    std::string line;
    for (size_t i = 0; i < text.size();) {
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string::npos) j = text.size();
        if (j > i) f(line.assign(text, i, j - i));
        i = j + 1;
    }
}

// An image sequence name: one number ("%d", "%03d") in the file name, "%%"
// a plain "%"; head and tail are the texts around the number.
bool pattern(const std::string& file, std::string& head, std::string& tail) {
    std::string* part = &head;
    bool number = false;
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '%') {
            *part += file[i];
            continue;
        }
        size_t j = i + 1;
        while (j < file.size() && file[j] >= '0' && file[j] <= '9') ++j;
        if (j == i + 1 && j < file.size() && file[j] == '%') {
            *part += '%';
        } else if (j < file.size() && file[j] == 'd' && !number) {
            number = true;
            part = &tail;
        } else {
            return false;  // no sequence: ffmpeg takes the name as it is
        }
        i = j;
    }
    return number;
}

// The existing files an image sequence name stands for, in base.
std::vector<std::string> sequence(const std::string& base, const std::string& name) {
    std::vector<std::string> out;
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string head, tail;
    if (!pattern(name.substr(folder.size()), head, tail)) return out;
    DIR* d = ::opendir(joined(base, folder.empty() ? "." : folder).c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() <= head.size() + tail.size() || n.compare(0, head.size(), head) != 0 ||
            n.compare(n.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        std::string digits = n.substr(head.size(), n.size() - head.size() - tail.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos) out.push_back(folder + n);
    }
    ::closedir(d);
    return out;
}

struct IdHash {
    size_t operator()(const Id& id) const {
        return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.first) * 0x9E3779B97F4A7C15ULL ^
                                               static_cast<unsigned long long>(id.second));
    }
};

class Guard {
  public:
    explicit Guard(std::string dir) : dir_(std::move(dir)) {}

    // The files text (argv[pos]) stands for; `write`: ffmpeg writes it,
    // `demuxerList`: read with "-f concat", `words`: an option or filter text
    // (else a file name).  Lists go on a work list, read one after another,
    // so a chain of lists needs no deeper stack.
    void add(const std::string& text, size_t pos, bool write, bool demuxerList, bool words) {
        for (const Spelling& s : spellings(text, words)) {
            bool asList = demuxerList && s.name == text;
            file(s.name, dir_, pos, write, s.concatf ? 'f' : asList ? 'd' : '\0');
            for (const std::string& n : sequence(dir_, s.name)) file(n, dir_, pos, write, 0);
        }
        while (!todo_.empty() && tooLong.empty()) {
            Pending p = std::move(todo_.back());
            todo_.pop_back();
            readList(p);
        }
    }

    // The position of a written file that another position reads, or npos.
    size_t clash() const {
        for (const auto& w : writes_) {
            auto r = reads_.find(w.first);
            if (r != reads_.end() && (r->second.first != w.second || r->second.second != kNone)) return w.second;
        }
        return kNone;
    }

    std::string tooLong;  // a list too long to check

  private:
    static constexpr size_t kNone = size_t(-1);
    struct Pending {
        std::string name, path;
        size_t pos;
        char list;
    };

    // list: 'd' a concat demuxer list, 'f' a concatf: list, 0 any file (a
    // demuxer list when it starts as one).
    void file(const std::string& name, const std::string& base, size_t pos, bool write, char list) {
        std::string path = joined(base, name);
        if (!mayExist(path)) return;
        std::string key = path;  // each existing name is looked up once for each use
        key.append(1, '\0').append(std::to_string(pos)).append(1, write ? 'w' : list ? list : 'r');
        if (!looked_.insert(std::move(key)).second) return;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
        Id id{st.st_dev, st.st_ino};
        if (write) {
            writes_.push_back({id, pos});
            return;
        }
        auto r = reads_.try_emplace(id, pos, kNone).first;
        if (r->second.first != pos) r->second.second = pos;
        if (!S_ISREG(st.st_mode)) return;
        if (!list && !startsAsList(path)) return;
        if (!list) list = 'd';
        if (lists_.insert({id, list}).second) todo_.push_back({name, path, pos, list});
    }

    // False when the folder of path, read once, has no such entry: a name
    // looked up in a folder costs far less than a failed stat.
    bool mayExist(const std::string& path) {
        size_t slash = path.rfind('/');
        std::string leaf = path.substr(slash + 1);
        if (slash == std::string::npos || leaf.empty() || leaf == "." || leaf == "..") return true;
        std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        auto f = folders_.find(folder);
        if (f == folders_.end()) {
            Folder entries;
            if (DIR* d = ::opendir(folder.c_str())) {
                entries.listed = true;
                while (dirent* e = ::readdir(d)) entries.names.insert(e->d_name);
                ::closedir(d);
            } else {
                entries.listed = errno == ENOENT || errno == ENOTDIR;  // no folder: no entries
            }
            f = folders_.emplace(folder, std::move(entries)).first;
        }
        return !f->second.listed || f->second.names.count(leaf) != 0;
    }

    // Entries: relative to the list's folder, and to ffmpeg's folder too.
    void readList(const Pending& p) {
        std::string text;
        bool longer = false;
        if (!readFile(p.path, text, kMaxList, longer)) return;
        if (longer) {
            tooLong = p.name;
            return;
        }
        std::string at = folderOf(p.path);
        forLines(text, [&](const std::string& line) {
            std::string entry = line;
            if (p.list == 'd') {
                size_t i = line.find_first_not_of(" \t");
                if (i == std::string::npos || line.compare(i, 4, "file") != 0 ||
                    (i + 4 < line.size() && line[i + 4] != ' ' && line[i + 4] != '\t'))
                    return;
                entry = token(line, i + 4);
            }
            for (const Spelling& s : spellings(entry, false)) {
                file(s.name, at, p.pos, false, s.concatf ? 'f' : 0);
                if (at != dir_) file(s.name, dir_, p.pos, false, s.concatf ? 'f' : 0);
            }
        });
    }

    std::string dir_;
    std::vector<std::pair<Id, size_t>> writes_;
    // Each file read: the first position naming it, and another one if any.
    std::unordered_map<Id, std::pair<size_t, size_t>, IdHash> reads_;
    std::set<std::pair<Id, char>> lists_;  // lists read, and as what
    std::vector<Pending> todo_;
    struct Folder {
        bool listed = false;  // false: unreadable, every name is looked up
        std::unordered_set<std::string> names;
    };
    std::unordered_map<std::string, Folder> folders_;
    std::unordered_set<std::string> looked_;  // existing names looked up, with position and use
};

}  // namespace

bool imagePattern(const std::string& name) {
    size_t slash = name.rfind('/');
    std::string head, tail;
    return pattern(slash == std::string::npos ? name : name.substr(slash + 1), head, tail);
}

bool writesSequence(const std::string& name, const std::string& format) {
    if (!imagePattern(name)) return false;
    // Muxers that write several files from one name.
    static const char* const kMany[] = {"image2", "segment", "ssegment", "stream_segment", "hls", "dash", "tee"};
    if (!format.empty()) return std::find(std::begin(kMany), std::end(kMany), format) != std::end(kMany);
    // No format given: ffmpeg takes a numbered name with a picture's extension as a sequence.
    static const char* const kPictures[] = {
        "avif",   "bmp", "dds", "dpx",  "exr", "gif",  "hdr",  "im1",   "im24", "im8", "j2c", "j2k",
        "jls",    "jp2", "jpe", "jpeg", "jpg", "jxl",  "ljpg", "pam",   "pbm",  "pcx", "pfm", "pgm",
        "pgmyuv", "phm", "pic", "pix",  "png", "ppm",  "ptx",  "qoi",   "ras",  "rs",  "sgi", "sun",
        "sunras", "tga", "tif", "tiff", "vbn", "webp", "xbm",  "xface", "xpm",  "xwd", "y"};
    size_t dot = name.rfind('.'), slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = name.substr(dot + 1);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return std::find(std::begin(kPictures), std::end(kPictures), ext) != std::end(kPictures);
}

void guardFiles(vx::Call& c, const py::list& argv, handle dir) {
    py::object os = c.g("os");
    py::object runDir = dir.is_none() ? os.attr("getcwd")() : py::reinterpret_borrow<py::object>(dir);
    std::string base = bytesOf(c, runDir);
    std::vector<std::string> args;
    for (handle a : argv) args.push_back(bytesOf(c, a));
    std::string tooLong;
    size_t clash = 0;
    c.kernel(static_cast<size_t>(-1), [&] {  // the walk touches no Python object: always without the lock
        Guard g(base);
        std::string format;  // -f applies to the next file
        for (size_t i = 1; i < args.size() && g.tooLong.empty(); ++i) {
            const std::string& a = args[i];
            if (a.size() > 1 && a[0] == '-') {
                std::string key = a.substr(1, a.find(':') == std::string::npos ? std::string::npos : a.find(':') - 1);
                if (flag(key) || i + 1 == args.size()) continue;
                ++i;
                if (key == "i") {  // a file name, unless a filter graph is read
                    g.add(args[i], i, false, format == "concat", format == "lavfi");
                    format.clear();
                } else if (key == "f") {
                    format = args[i];
                } else {
                    bool writes = listed(kWriters, key);
                    g.add(args[i], i, writes, false, !writes);
                }
            } else {
                g.add(a, i, true, false, false);
                format.clear();
            }
        }
        tooLong = g.tooLong;
        clash = g.tooLong.empty() ? g.clash() : 0;
    });
    if (!tooLong.empty()) vx::raise(PyExc_ValueError, "the list " + tooLong + " is too long to check (over 64 MiB)");
    if (clash != size_t(-1))
        vx::raise(PyExc_ValueError, "the output file is the input file: " + std::string(py::str(argv[clash])));
}

}  // namespace vx::media
