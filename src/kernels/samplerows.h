// Serial board input: text sample lines and binary frames read into rows of
// up to eight channel values, and the channel buffers those rows move into.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::kern {

constexpr int kChannels = 8;

// One sample line or frame: v[0, count) are the values of channels 1..count.
struct SampleRow {
    int64_t v[kChannels];
    int count;
};

// Rows in arrival order.  leftOut: sample lines with fewer fields than the
// channels asked for, which are not rows (so one index of every channel
// holds one line's values).
struct SampleRows {
    std::vector<SampleRow> rows;
    size_t leftOut = 0;
    void clear() {
        rows.clear();
        leftOut = 0;
    }
};

// int() of the ASCII text [b, e) in base 10, as the interpreter reads it:
// blanks (\t \n \v \f \r and space) around, one optional sign, digits with
// single underscores between them.  False for anything else, and for more
// than 18 digits (left to the interpreter: its digit limit, int64 overflow).
bool parseInt(const char* b, const char* e, int64_t& v);

// Where parseTextLines stopped.
struct TextStop {
    bool done = true;                   // every line was read
    size_t line = 0, lineEnd = 0;       // else the line [line, lineEnd) the interpreter must read
    bool hasBack = false;               // a line that is no sample line was read:
    size_t backBegin = 0, backEnd = 0;  // the last of them
};

// Where the line starting at p[from] ends, its line end included: "\n",
// "\r\n" or a lone "\r" ends a line, as in universal newlines; n when no
// line end comes.  A "\r" at p[n - 1] ends its line (a "\n" that follows
// in a later read belongs to it).
size_t lineEnd(const char* p, size_t n, size_t from);

// Where the last line end of p[0, n) ends; 0 when there is none.
size_t wholeLines(const char* p, size_t n);

// Reads the lines of p[from, n), each up to and including its line end (the
// last one may lack it).  A line whose first byte is an ASCII digit is a sample line:
// split at every blank, its first eight fields are read with parseInt and
// appended as one row when there are at least `fields` of them (else counted
// in leftOut).  Any other line is remembered as the last non-sample line.
// Stops before a line holding a byte above 0x7F or a field parseInt refuses;
// the caller reads that line with the interpreter and goes on after it.
TextStop parseTextLines(const char* p, size_t n, size_t from, int fields, SampleRows& out);

// How many bytes at the end of p[0, n) begin a UTF-8 character they do not
// finish (0 to 3): where text cut at n would split a character.
size_t openCharTail(const char* p, size_t n);

// Appends one row per whole frame of ch >= 1 unsigned 16-bit little-endian
// values (values after the eighth are not kept).  Returns the bytes used, a
// multiple of 2 * ch; a short tail is left.
size_t parseFrames(const unsigned char* p, size_t n, size_t ch, SampleRows& out);

// How many rows carry channel c (0-based).
size_t carried(const SampleRows& s, int c);

// Channel c's buffer after one shift towards index 0 per carried sample, each
// new sample written at the end: out[0, len) = old[k, len) followed by the
// newest min(k, len) samples, k = carried(s, c).  out must not overlap old.
void shiftIn(const int64_t* old, size_t len, const SampleRows& s, int c, int64_t* out);

// Block capture in place: rows [from, to) of s each write their values at
// index kk of ch[0..), then kk advances but stays at most len - 1.  ch[c]
// may be null for a channel no row carries.  Returns the new kk (kk < len on
// entry).
size_t storeBlock(int64_t* const ch[kChannels], size_t len, const SampleRows& s, size_t from, size_t to, size_t kk);

}  // namespace vx::kern
