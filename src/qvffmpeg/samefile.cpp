// The same-file guard of the ffmpeg commands.  Every file a command names is
// found as ffmpeg would take it: relative names in the folder ffmpeg runs in,
// behind protocol prefixes ("file:", "async:", "subfile,...:"), between the
// "|" of concat: lists, inside filter and option texts, and in the lists it
// reads (concat demuxer lists, concatf: lists).  Files are compared by
// identity (device and inode), so "./a.wav", a link or a hard link is a.wav,
// and an image sequence name stands for the files of its sequence.
// A file the command writes may be named nowhere else: ffmpeg would read what
// it truncates (with -y), and removing it first would delete an input.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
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
// the text, its "|" parts, what follows each ":" of those, and the words
// between the separators of option, filter and list texts.  concatf: a name
// that follows "concatf:".
struct Spelling {
    std::string name;
    bool concatf;
};
std::vector<Spelling> spellings(const std::string& text) {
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
    static const std::string seps = "|:=,;[]'\"\\ \t";
    for (size_t i = 0; i < text.size();) {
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

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string::npos) j = text.size();
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// The existing files an image sequence name ("img%03d.png": one number in
// the file name, "%%" a plain "%") stands for, in base.
std::vector<std::string> sequence(const std::string& base, const std::string& name) {
    std::vector<std::string> out;
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string head, tail, *part = &head;
    bool number = false;
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i) {
        if (name[i] != '%') {
            *part += name[i];
            continue;
        }
        size_t j = i + 1;
        while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
        if (j == i + 1 && j < name.size() && name[j] == '%') {
            *part += '%';
        } else if (j < name.size() && name[j] == 'd' && !number) {
            number = true;
            part = &tail;
        } else {
            return out;  // no sequence: ffmpeg takes the name as it is
        }
        i = j;
    }
    if (!number) return out;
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

class Guard {
  public:
    Guard(std::string dir) : dir_(std::move(dir)) {}

    // The files text (argv[pos]) stands for; `write`: ffmpeg writes it,
    // `demuxerList`: read with "-f concat".
    void add(const std::string& text, size_t pos, bool write, bool demuxerList) {
        for (const Spelling& s : spellings(text)) {
            bool asList = demuxerList && s.name == text;
            file(s.name, dir_, pos, write, s.concatf ? 'f' : asList ? 'd' : '\0');
            for (const std::string& n : sequence(dir_, s.name)) file(n, dir_, pos, write, 0);
        }
    }

    struct Named {
        Id id;
        size_t pos;
        bool write;
    };
    std::vector<Named> named;
    std::string tooLong;  // a list too long to check

  private:
    // list: 'd' a concat demuxer list, 'f' a concatf: list, 0 any file (a
    // demuxer list when it starts as one).
    void file(const std::string& name, const std::string& base, size_t pos, bool write, char list) {
        std::string path = joined(base, name);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
        Id id{st.st_dev, st.st_ino};
        named.push_back({id, pos, write});
        if (write || !S_ISREG(st.st_mode)) return;
        if (!list && !startsAsList(path)) return;
        if (!list) list = 'd';
        if (!lists_.insert({id, list}).second) return;
        std::string text;
        bool longer = false;
        if (!readFile(path, text, kMaxList, longer)) return;
        if (longer) tooLong = name;
        // Entries: relative to the list's folder, and to ffmpeg's folder too.
        std::string at = folderOf(path);
        for (const std::string& line : lines(text)) {
            std::string entry = line;
            if (list == 'd') {
                size_t i = line.find_first_not_of(" \t");
                if (i == std::string::npos || line.compare(i, 4, "file") != 0 ||
                    (i + 4 < line.size() && line[i + 4] != ' ' && line[i + 4] != '\t'))
                    continue;
                entry = token(line, i + 4);
            }
            for (const Spelling& s : spellings(entry)) {
                file(s.name, at, pos, false, s.concatf ? 'f' : 0);
                file(s.name, dir_, pos, false, s.concatf ? 'f' : 0);
            }
        }
    }

    std::string dir_;
    std::set<std::pair<Id, char>> lists_;  // lists read, and as what
};

}  // namespace

void guardFiles(vx::Call& c, const py::list& argv, handle dir, Py_ssize_t first, bool remove) {
    py::object os = c.g("os");
    py::object runDir = dir.is_none() ? os.attr("getcwd")() : py::reinterpret_borrow<py::object>(dir);
    Guard g(bytesOf(c, runDir));
    std::vector<std::string> args;
    for (handle a : argv) args.push_back(bytesOf(c, a));
    std::string format;  // -f applies to the next file
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-') {
            std::string key = a.substr(1, a.find(':') == std::string::npos ? std::string::npos : a.find(':') - 1);
            if (flag(key) || i + 1 == args.size()) continue;
            ++i;
            if (key == "i") {
                g.add(args[i], i, false, format == "concat");
                format.clear();
            } else if (key == "f") {
                format = args[i];
            } else {
                g.add(args[i], i, listed(kWriters, key), false);
            }
        } else {
            g.add(a, i, true, false);
            format.clear();
        }
    }
    if (!g.tooLong.empty())
        vx::raise(PyExc_ValueError, "the list " + g.tooLong + " is too long to check (over 64 MiB)");
    for (const auto& w : g.named)
        for (const auto& o : g.named)
            if (w.write && !o.write && w.id == o.id && w.pos != o.pos)
                vx::raise(PyExc_ValueError, "the output file is the input file: " + std::string(py::str(argv[w.pos])));
    if (!remove || first < 0) return;
    // The outputs as ffmpeg writes them, relative to its folder.
    py::object osPath = os.attr("path");
    for (Py_ssize_t i = first, n = static_cast<Py_ssize_t>(py::len(argv)); i < n; ++i) {
        py::str out = py::reinterpret_borrow<py::str>(argv[i]);
        if (vx::truthy(out.attr("startswith")("file:"))) out = out[py::slice(5, PY_SSIZE_T_MAX, 1)];
        py::object path = dir.is_none() ? py::object(out) : osPath.attr("join")(dir, out);
        if (vx::truthy(osPath.attr("exists")(path))) os.attr("remove")(path);
    }
}

}  // namespace vx::media
