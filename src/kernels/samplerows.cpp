// Serial board sample lines and binary frames parsed into rows (samplerows.h).
#include "samplerows.h"

#include <algorithm>
#include <cstring>

namespace vx::kern {

namespace {

inline bool isBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
inline bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// ORs the bytes together, so one test of the top bit covers the whole range; an empty range
// passes.
bool ascii(const char* b, const char* e) {
    unsigned char acc = 0;
    for (; b < e; ++b) acc |= static_cast<unsigned char>(*b);
    return acc < 0x80;
}

}  // namespace

bool parseInt(const char* b, const char* e, int64_t& v) {
    while (b < e && isBlank(*b)) ++b;
    while (e > b && isBlank(e[-1])) --e;
    bool neg = false;
    if (b < e && (*b == '+' || *b == '-')) neg = *b++ == '-';
    // Blanks are stripped before the sign only, so "- 5", a lone sign and an empty field are all
    // refused here.
    if (b == e || !isDigit(*b)) return false;
    int64_t acc = 0;
    int digits = 0;
    for (; b < e; ++b) {
        char ch = *b;
        if (ch == '_') {
            // The text is known to start with a digit, so asking for a digit after each underscore
            // is enough to refuse "1__2" and "12_".
            if (b + 1 == e || !isDigit(b[1])) return false;
            continue;
        }
        // Eighteen digits stay below 10^18, which int64_t holds, so acc cannot overflow; leading
        // zeros count towards the limit too.
        if (!isDigit(ch) || ++digits > 18) return false;
        acc = acc * 10 + (ch - '0');
    }
    v = neg ? -acc : acc;
    return true;
}

size_t lineEnd(const char* p, size_t n, size_t from) {
    if (from >= n) return n;
    auto nl = static_cast<const char*>(std::memchr(p + from, '\n', n - from));
    size_t lim = nl ? static_cast<size_t>(nl - p) : n;
    // The search for "\r" stops at the "\n" already found, so the earlier line end wins: "a\rb\n"
    // read from 0 gives 2, and "a\r\n" gives 3.
    auto cr = static_cast<const char*>(std::memchr(p + from, '\r', lim - from));
    if (!cr) return nl ? lim + 1 : n;
    size_t k = static_cast<size_t>(cr - p);
    return k + 1 < n && p[k + 1] == '\n' ? k + 2 : k + 1;
}

size_t wholeLines(const char* p, size_t n) {
    for (size_t i = n; i > 0; --i)
        if (p[i - 1] == '\n' || p[i - 1] == '\r') return i;
    return 0;
}

TextStop parseTextLines(const char* p, size_t n, size_t from, int fields, SampleRows& out) {
    TextStop st;
    size_t i = from;
    while (i < n) {
        const char* ls = p + i;
        size_t le = lineEnd(p, n, i);
        const char* end = p + le;
        if (!ascii(ls, end)) {
            st.done = false;
            st.line = i;
            st.lineEnd = le;
            return st;
        }
        if (!isDigit(*ls)) {
            st.hasBack = true;
            st.backBegin = i;
            st.backEnd = le;
            i = le;
            continue;
        }
        SampleRow r;
        r.count = 0;
        const char* f = ls;
        bool ok = true;
        // Only a space splits fields, so two spaces in a row give an empty field that parseInt
        // refuses. The last field still holds the line end, which parseInt strips as a blank.
        while (r.count < kChannels) {
            const char* sp = static_cast<const char*>(std::memchr(f, ' ', end - f));
            const char* fe = sp ? sp : end;
            if (!parseInt(f, fe, r.v[r.count])) {
                ok = false;
                break;
            }
            ++r.count;
            if (!sp) break;
            f = sp + 1;
        }
        // Rows appended from earlier lines stay in out, and nothing of the refused line is added.
        if (!ok) {
            st.done = false;
            st.line = i;
            st.lineEnd = le;
            return st;
        }
        if (r.count >= fields)
            out.rows.push_back(r);
        else
            ++out.leftOut;
        i = le;
    }
    return st;
}

// Looks back for the lead byte and compares the length it announces with the bytes present: E2 82
// at the end gives size 3 at i = 2, so 2 is returned.
size_t openCharTail(const char* p, size_t n) {
    for (size_t i = 1; i <= std::min<size_t>(3, n); ++i) {
        auto c = static_cast<unsigned char>(p[n - i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        size_t size = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return size > i ? i : 0;
    }
    return 0;
}

size_t parseFrames(const unsigned char* p, size_t n, size_t ch, SampleRows& out) {
    size_t fb = 2 * ch;
    size_t frames = n / fb;
    int keep = static_cast<int>(std::min<size_t>(ch, kChannels));
    out.rows.reserve(out.rows.size() + frames);
    for (size_t k = 0; k < frames; ++k, p += fb) {
        SampleRow r;
        r.count = keep;
        // The low byte comes first: 0x34 0x12 gives 0x1234, which is 4660.
        for (ptrdiff_t c = 0; c < keep; ++c) r.v[c] = p[2 * c] | (p[2 * c + 1] << 8);
        out.rows.push_back(r);
    }
    return frames * fb;
}

size_t carried(const SampleRows& s, int c) {
    size_t k = 0;
    for (const SampleRow& r : s.rows) k += r.count > c;
    return k;
}

// Fills out from its end, newest row first, skipping rows without channel c. With len 4, old 1 2 3
// 4 and samples 5 6, two slots remain and take 3 4, giving 3 4 5 6.
void shiftIn(const int64_t* old, size_t len, const SampleRows& s, int c, int64_t* out) {
    size_t j = len;
    for (size_t r = s.rows.size(); r > 0 && j > 0; --r) {
        const SampleRow& row = s.rows[r - 1];
        if (row.count > c) out[--j] = row.v[c];
    }
    // j slots are left: the oldest kept samples of the old buffer.
    if (j > 0) std::memmove(out, old + (len - j), j * sizeof(int64_t));
}

size_t storeBlock(int64_t* const ch[kChannels], size_t len, const SampleRows& s, size_t from, size_t to, size_t kk) {
    for (size_t r = from; r < to; ++r) {
        const SampleRow& row = s.rows[r];
        for (int c = 0; c < row.count; ++c) ch[c][kk] = row.v[c];
        // At the end kk stays on the last slot, which later rows overwrite: with len 3 and kk 1,
        // three rows go to 1, 2 and 2.
        if (++kk >= len) kk -= 1;
    }
    return kk;
}

}  // namespace vx::kern
