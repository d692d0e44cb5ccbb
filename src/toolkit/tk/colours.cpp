// The colour names a Tk canvas takes, known without asking Tk (a worker
// never calls into Tk): the X server's colour table as Xvfb and Xorg have it,
// matched as X matches it (case aside, blanks as written), and the numeric
// forms X reads: #rgb with 1 to 4 hex digits a channel, rgb:r/g/b with 1 to 4
// hex digits a channel, rgbi:r/g/b with decimal numbers.
#include "control.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>

namespace vx::tk {

namespace {

// Lower case, sorted.
// clang-format off
const char* const kNames[] = {
    "alice blue", "aliceblue", "antique white", "antiquewhite", "antiquewhite1", "antiquewhite2", "antiquewhite3",
    "antiquewhite4", "aqua", "aquamarine", "aquamarine1", "aquamarine2", "aquamarine3", "aquamarine4", "azure",
    "azure1", "azure2", "azure3", "azure4", "beige", "bisque", "bisque1", "bisque2", "bisque3", "bisque4", "black",
    "blanched almond", "blanchedalmond", "blue", "blue violet", "blue1", "blue2", "blue3", "blue4", "blueviolet",
    "brown", "brown1", "brown2", "brown3", "brown4", "burlywood", "burlywood1", "burlywood2", "burlywood3",
    "burlywood4", "cadet blue", "cadetblue", "cadetblue1", "cadetblue2", "cadetblue3", "cadetblue4", "chartreuse",
    "chartreuse1", "chartreuse2", "chartreuse3", "chartreuse4", "chocolate", "chocolate1", "chocolate2", "chocolate3",
    "chocolate4", "coral", "coral1", "coral2", "coral3", "coral4", "cornflower blue", "cornflowerblue", "cornsilk",
    "cornsilk1", "cornsilk2", "cornsilk3", "cornsilk4", "crimson", "cyan", "cyan1", "cyan2", "cyan3", "cyan4",
    "dark blue", "dark cyan", "dark goldenrod", "dark gray", "dark green", "dark grey", "dark khaki", "dark magenta",
    "dark olive green", "dark orange", "dark orchid", "dark red", "dark salmon", "dark sea green", "dark slate blue",
    "dark slate gray", "dark slate grey", "dark turquoise", "dark violet", "darkblue", "darkcyan", "darkgoldenrod",
    "darkgoldenrod1", "darkgoldenrod2", "darkgoldenrod3", "darkgoldenrod4", "darkgray", "darkgreen", "darkgrey",
    "darkkhaki", "darkmagenta", "darkolivegreen", "darkolivegreen1", "darkolivegreen2", "darkolivegreen3",
    "darkolivegreen4", "darkorange", "darkorange1", "darkorange2", "darkorange3", "darkorange4", "darkorchid",
    "darkorchid1", "darkorchid2", "darkorchid3", "darkorchid4", "darkred", "darksalmon", "darkseagreen",
    "darkseagreen1", "darkseagreen2", "darkseagreen3", "darkseagreen4", "darkslateblue", "darkslategray",
    "darkslategray1", "darkslategray2", "darkslategray3", "darkslategray4", "darkslategrey", "darkturquoise",
    "darkviolet", "deep pink", "deep sky blue", "deeppink", "deeppink1", "deeppink2", "deeppink3", "deeppink4",
    "deepskyblue", "deepskyblue1", "deepskyblue2", "deepskyblue3", "deepskyblue4", "dim gray", "dim grey", "dimgray",
    "dimgrey", "dodger blue", "dodgerblue", "dodgerblue1", "dodgerblue2", "dodgerblue3", "dodgerblue4", "firebrick",
    "firebrick1", "firebrick2", "firebrick3", "firebrick4", "floral white", "floralwhite", "forest green",
    "forestgreen", "fuchsia", "gainsboro", "ghost white", "ghostwhite", "gold", "gold1", "gold2", "gold3", "gold4",
    "goldenrod", "goldenrod1", "goldenrod2", "goldenrod3", "goldenrod4", "gray", "gray0", "gray1", "gray10",
    "gray100", "gray11", "gray12", "gray13", "gray14", "gray15", "gray16", "gray17", "gray18", "gray19", "gray2",
    "gray20", "gray21", "gray22", "gray23", "gray24", "gray25", "gray26", "gray27", "gray28", "gray29", "gray3",
    "gray30", "gray31", "gray32", "gray33", "gray34", "gray35", "gray36", "gray37", "gray38", "gray39", "gray4",
    "gray40", "gray41", "gray42", "gray43", "gray44", "gray45", "gray46", "gray47", "gray48", "gray49", "gray5",
    "gray50", "gray51", "gray52", "gray53", "gray54", "gray55", "gray56", "gray57", "gray58", "gray59", "gray6",
    "gray60", "gray61", "gray62", "gray63", "gray64", "gray65", "gray66", "gray67", "gray68", "gray69", "gray7",
    "gray70", "gray71", "gray72", "gray73", "gray74", "gray75", "gray76", "gray77", "gray78", "gray79", "gray8",
    "gray80", "gray81", "gray82", "gray83", "gray84", "gray85", "gray86", "gray87", "gray88", "gray89", "gray9",
    "gray90", "gray91", "gray92", "gray93", "gray94", "gray95", "gray96", "gray97", "gray98", "gray99", "green",
    "green yellow", "green1", "green2", "green3", "green4", "greenyellow", "grey", "grey0", "grey1", "grey10",
    "grey100", "grey11", "grey12", "grey13", "grey14", "grey15", "grey16", "grey17", "grey18", "grey19", "grey2",
    "grey20", "grey21", "grey22", "grey23", "grey24", "grey25", "grey26", "grey27", "grey28", "grey29", "grey3",
    "grey30", "grey31", "grey32", "grey33", "grey34", "grey35", "grey36", "grey37", "grey38", "grey39", "grey4",
    "grey40", "grey41", "grey42", "grey43", "grey44", "grey45", "grey46", "grey47", "grey48", "grey49", "grey5",
    "grey50", "grey51", "grey52", "grey53", "grey54", "grey55", "grey56", "grey57", "grey58", "grey59", "grey6",
    "grey60", "grey61", "grey62", "grey63", "grey64", "grey65", "grey66", "grey67", "grey68", "grey69", "grey7",
    "grey70", "grey71", "grey72", "grey73", "grey74", "grey75", "grey76", "grey77", "grey78", "grey79", "grey8",
    "grey80", "grey81", "grey82", "grey83", "grey84", "grey85", "grey86", "grey87", "grey88", "grey89", "grey9",
    "grey90", "grey91", "grey92", "grey93", "grey94", "grey95", "grey96", "grey97", "grey98", "grey99", "honeydew",
    "honeydew1", "honeydew2", "honeydew3", "honeydew4", "hot pink", "hotpink", "hotpink1", "hotpink2", "hotpink3",
    "hotpink4", "indian red", "indianred", "indianred1", "indianred2", "indianred3", "indianred4", "indigo", "ivory",
    "ivory1", "ivory2", "ivory3", "ivory4", "khaki", "khaki1", "khaki2", "khaki3", "khaki4", "lavender",
    "lavender blush", "lavenderblush", "lavenderblush1", "lavenderblush2", "lavenderblush3", "lavenderblush4",
    "lawn green", "lawngreen", "lemon chiffon", "lemonchiffon", "lemonchiffon1", "lemonchiffon2", "lemonchiffon3",
    "lemonchiffon4", "light blue", "light coral", "light cyan", "light goldenrod", "light goldenrod yellow",
    "light gray", "light green", "light grey", "light pink", "light salmon", "light sea green", "light sky blue",
    "light slate blue", "light slate gray", "light slate grey", "light steel blue", "light yellow", "lightblue",
    "lightblue1", "lightblue2", "lightblue3", "lightblue4", "lightcoral", "lightcyan", "lightcyan1", "lightcyan2",
    "lightcyan3", "lightcyan4", "lightgoldenrod", "lightgoldenrod1", "lightgoldenrod2", "lightgoldenrod3",
    "lightgoldenrod4", "lightgoldenrodyellow", "lightgray", "lightgreen", "lightgrey", "lightpink", "lightpink1",
    "lightpink2", "lightpink3", "lightpink4", "lightsalmon", "lightsalmon1", "lightsalmon2", "lightsalmon3",
    "lightsalmon4", "lightseagreen", "lightskyblue", "lightskyblue1", "lightskyblue2", "lightskyblue3",
    "lightskyblue4", "lightslateblue", "lightslategray", "lightslategrey", "lightsteelblue", "lightsteelblue1",
    "lightsteelblue2", "lightsteelblue3", "lightsteelblue4", "lightyellow", "lightyellow1", "lightyellow2",
    "lightyellow3", "lightyellow4", "lime", "lime green", "limegreen", "linen", "magenta", "magenta1", "magenta2",
    "magenta3", "magenta4", "maroon", "maroon1", "maroon2", "maroon3", "maroon4", "medium aquamarine", "medium blue",
    "medium orchid", "medium purple", "medium sea green", "medium slate blue", "medium spring green",
    "medium turquoise", "medium violet red", "mediumaquamarine", "mediumblue", "mediumorchid", "mediumorchid1",
    "mediumorchid2", "mediumorchid3", "mediumorchid4", "mediumpurple", "mediumpurple1", "mediumpurple2",
    "mediumpurple3", "mediumpurple4", "mediumseagreen", "mediumslateblue", "mediumspringgreen", "mediumturquoise",
    "mediumvioletred", "midnight blue", "midnightblue", "mint cream", "mintcream", "misty rose", "mistyrose",
    "mistyrose1", "mistyrose2", "mistyrose3", "mistyrose4", "moccasin", "navajo white", "navajowhite", "navajowhite1",
    "navajowhite2", "navajowhite3", "navajowhite4", "navy", "navy blue", "navyblue", "old lace", "oldlace", "olive",
    "olive drab", "olivedrab", "olivedrab1", "olivedrab2", "olivedrab3", "olivedrab4", "orange", "orange red",
    "orange1", "orange2", "orange3", "orange4", "orangered", "orangered1", "orangered2", "orangered3", "orangered4",
    "orchid", "orchid1", "orchid2", "orchid3", "orchid4", "pale goldenrod", "pale green", "pale turquoise",
    "pale violet red", "palegoldenrod", "palegreen", "palegreen1", "palegreen2", "palegreen3", "palegreen4",
    "paleturquoise", "paleturquoise1", "paleturquoise2", "paleturquoise3", "paleturquoise4", "palevioletred",
    "palevioletred1", "palevioletred2", "palevioletred3", "palevioletred4", "papaya whip", "papayawhip", "peach puff",
    "peachpuff", "peachpuff1", "peachpuff2", "peachpuff3", "peachpuff4", "peru", "pink", "pink1", "pink2", "pink3",
    "pink4", "plum", "plum1", "plum2", "plum3", "plum4", "powder blue", "powderblue", "purple", "purple1", "purple2",
    "purple3", "purple4", "rebecca purple", "rebeccapurple", "red", "red1", "red2", "red3", "red4", "rosy brown",
    "rosybrown", "rosybrown1", "rosybrown2", "rosybrown3", "rosybrown4", "royal blue", "royalblue", "royalblue1",
    "royalblue2", "royalblue3", "royalblue4", "saddle brown", "saddlebrown", "salmon", "salmon1", "salmon2",
    "salmon3", "salmon4", "sandy brown", "sandybrown", "sea green", "seagreen", "seagreen1", "seagreen2", "seagreen3",
    "seagreen4", "seashell", "seashell1", "seashell2", "seashell3", "seashell4", "sienna", "sienna1", "sienna2",
    "sienna3", "sienna4", "silver", "sky blue", "skyblue", "skyblue1", "skyblue2", "skyblue3", "skyblue4",
    "slate blue", "slate gray", "slate grey", "slateblue", "slateblue1", "slateblue2", "slateblue3", "slateblue4",
    "slategray", "slategray1", "slategray2", "slategray3", "slategray4", "slategrey", "snow", "snow1", "snow2",
    "snow3", "snow4", "spring green", "springgreen", "springgreen1", "springgreen2", "springgreen3", "springgreen4",
    "steel blue", "steelblue", "steelblue1", "steelblue2", "steelblue3", "steelblue4", "tan", "tan1", "tan2", "tan3",
    "tan4", "teal", "thistle", "thistle1", "thistle2", "thistle3", "thistle4", "tomato", "tomato1", "tomato2",
    "tomato3", "tomato4", "turquoise", "turquoise1", "turquoise2", "turquoise3", "turquoise4", "violet", "violet red",
    "violetred", "violetred1", "violetred2", "violetred3", "violetred4", "web gray", "web green", "web grey",
    "web maroon", "web purple", "webgray", "webgreen", "webgrey", "webmaroon", "webpurple", "wheat", "wheat1",
    "wheat2", "wheat3", "wheat4", "white", "white smoke", "whitesmoke", "x11 gray", "x11 green", "x11 grey",
    "x11 maroon", "x11 purple", "x11gray", "x11green", "x11grey", "x11maroon", "x11purple", "yellow", "yellow green",
    "yellow1", "yellow2", "yellow3", "yellow4", "yellowgreen",
};
// clang-format on

bool hexDigits(const std::string& s, size_t from, size_t to) {
    // Checks the half-open range from up to but not including to, so a caller passes s.size() to
    // reach the end. An empty range counts as a failure, which is how a channel without digits is
    // refused. That test stands first, so the iterators are formed only for a range that runs
    // forward; to must not exceed s.size(). The character is taken as unsigned char because
    // isxdigit is undefined for the negative values a plain char can hold.
    return to > from && std::all_of(s.begin() + long(from), s.begin() + long(to),
                                    [](unsigned char ch) { return std::isxdigit(ch) != 0; });
}

// Three channels separated by '/', each read by ok(text of the channel).
template <class F>
bool channels(const std::string& s, size_t from, F ok) {
    // from is the index just past the prefix. For "rgb:ff/80/0" it is 4, the slashes are found at
    // a = 6 and b = 9, and the channels are "ff", "80" and "0".
    size_t a = s.find('/', from);
    // Leaves before a is used in arithmetic: npos + 1 wraps to 0, and the next search would start
    // again at the head of the string.
    if (a == std::string::npos) return false;
    size_t b = s.find('/', a + 1);
    // Exactly two slashes are accepted: "rgb:1/2" lacks the second and "rgb:1/2/3/4" has a third.
    // When the text ends with the second slash, b + 1 equals s.size(), which both find and substr
    // allow; the last channel is then empty.
    if (b == std::string::npos || s.find('/', b + 1) != std::string::npos) return false;
    // Channels are passed on as they are, empty ones too, so ok has to refuse an empty text
    // itself; both callers' tests do. The first channel refused ends the check.
    return ok(s.substr(from, a - from)) && ok(s.substr(a + 1, b - a - 1)) && ok(s.substr(b + 1));
}

}  // namespace

// Normalises the name, then lets its prefix choose one form. Each numeric branch returns its own
// verdict, so a malformed "#12" or "rgb:1/2" is refused there and is never looked up as a name.
// The answer is only whether the text is accepted; no colour value is worked out. Nothing is kept
// between calls, and only the argument and the constant table are read.
bool knownColour(const std::string& name) {
    // Without a NUL, find gives npos and substr copies the whole name. With one, the rest is
    // ignored: "red", a NUL and "x" is judged as "red". The cut also means that no later step
    // meets a NUL inside s, which the strtod check below relies on.
    std::string s(name.substr(0, name.find('\0')));  // Tk reads a name up to its first NUL
    // Has to come before the tests below, since the prefixes and the table are in lower case:
    // "RGB:FF/0/0" and "Red" are accepted because of it. Blanks are not touched, so "dark  blue"
    // with two blanks matches no entry. The parameter is unsigned char because tolower, too, is
    // undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    // A lone "#" does not enter this branch; it goes on to the table, which has no such entry, and
    // is refused there.
    if (s.size() > 1 && s[0] == '#') {
        size_t n = s.size() - 1;
        // n counts the digits after the "#" and is at least 1 here, so the two tests leave 3, 6, 9
        // or 12, that is 1 to 4 for each channel. "#ff8000" has 6 and passes; "#12345" has 5,
        // which does not divide by 3, and fails.
        return n % 3 == 0 && n <= 12 && hexDigits(s, 1, s.size());
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test. "rgbi:"
    // does not match here, as its fourth character differs, so the order of the two branches does
    // not matter. Each channel is measured by itself and widths may be mixed: "rgb:f/80/1234"
    // passes, while "rgb:12345/0/0" has a channel of 5 digits and fails.
    if (s.rfind("rgb:", 0) == 0)
        return channels(s, 4, [](const std::string& v) { return v.size() <= 4 && hexDigits(v, 0, v.size()); });
    // The channels start at 5 here, one further than above, because the prefix is one character
    // longer.
    if (s.rfind("rgbi:", 0) == 0)
        return channels(s, 5, [](const std::string& v) {
            char* end = nullptr;
            // Both cases would get past strtod. For an empty text it reads nothing and leaves end
            // at the start, which is also the end of the text, so the comparison below would hold.
            // Leading blanks it skips without complaint, so " 1" would pass as a number.
            if (v.empty() || std::isspace(static_cast<unsigned char>(v[0]))) return false;
            // The number is dropped; the call is made for end, which strtod sets to the first
            // character it did not read.
            std::strtod(v.c_str(), &end);
            // Holds only if the number takes up the whole channel. For "0.5x" strtod stops at
            // index 3 while the text is 4 long, so it is refused; "0.5" ends at 3 of 3 and passes.
            return end == v.c_str() + v.size();
        });
    // The search needs the table in the order of this same comparison, which goes by the
    // characters' codes. A blank sorts before digits and letters, so "alice blue" precedes
    // "aliceblue", and "gray10" and "gray100" come between "gray1" and "gray11". An entry added
    // out of that order, or with a capital, can be missed, and a misplaced one can hide others.
    // The parameters are std::string, so the table's pointers are converted and compared by their
    // text, not by address.
    return std::binary_search(std::begin(kNames), std::end(kNames), s,
                              [](const std::string& a, const std::string& b) { return a < b; });
}

}  // namespace vx::tk
