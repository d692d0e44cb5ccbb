// The kernels' test program, run by test_kernels.py.
//   kernels_test path   prints the SIMD path in use
//   kernels_test stop   checks that long kernels give up after requestStop()
//   kernels_test columns checks the polyline column reduction against its definition,
//                        and that a reduced curve outline fills the same pixels
// Exits non-zero, naming each failed check, when one fails.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "../../src/kernels/autorange.h"
#include "../../src/kernels/decimate.h"
#include "../../src/kernels/fourier.h"
#include "../../src/kernels/lifting.h"
#include "../../src/kernels/mappeak.h"
#include "../../src/kernels/scrollpaint.h"
#include "../../src/kernels/simd.h"
#include "../../src/kernels/stop.h"
#include "../../src/kernels/wavestats.h"

namespace k = vx::kern;

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

const double kUnset = std::numeric_limits<double>::quiet_NaN();

std::vector<double> signal(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(0.01 * double(i)) + 0.25 * std::cos(0.37 * double(i));
    return x;
}

// True when v[from..] still holds kUnset everywhere.
bool unsetFrom(const std::vector<double>& v, std::size_t from) {
    for (std::size_t i = from; i < v.size(); ++i)
        if (!std::isnan(v[i])) return false;
    return true;
}

// A DFT long enough to take seconds, stopped from another thread shortly after
// it starts, must return with bins left unwritten.
void stopWhileRunning() {
    const std::size_t N = 1 << 17;
    std::vector<double> x = signal(N), re(N, kUnset), im(N, kUnset);
    std::thread worker([&] { k::dft(x.data(), N, N, re.data(), im.data()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    k::requestStop();
    worker.join();
    std::size_t unset = 0;
    for (std::size_t i = 0; i < N; ++i) unset += std::isnan(re[i]);
    check(unset > N / 2, "dft stopped from another thread leaves most bins unwritten");
}

// After the request every long kernel returns before its second chunk.
void stoppedKernels() {
    const std::size_t n = 8 * k::kStopChunk, tail = k::kStopChunk;
    const std::vector<double> x = signal(2 * n);
    std::vector<double> a(n, kUnset), b(n, kUnset), out(2 * n, kUnset);
    auto reset = [&] {
        a.assign(n, kUnset);
        b.assign(n, kUnset);
        out.assign(2 * n, kUnset);
    };
    using Fwd = void (*)(const double*, std::size_t, double*, double*);
    using Inv = void (*)(const double*, const double*, std::size_t, double*);
    const struct {
        const char *fwdName, *invName;
        Fwd fwd;
        Inv inv;
    } lifts[] = {{"haarForward", "haarInverse", k::haarForward, k::haarInverse},
                 {"lt53Forward", "lt53Inverse", k::lt53Forward, k::lt53Inverse},
                 {"lt97Forward", "lt97Inverse", k::lt97Forward, k::lt97Inverse}};
    const std::vector<double> bands = signal(n);
    for (const auto& l : lifts) {
        reset();
        l.fwd(x.data(), n, a.data(), b.data());
        check(unsetFrom(a, tail) && unsetFrom(b, tail), l.fwdName);
        l.inv(bands.data(), bands.data(), n, out.data());
        check(unsetFrom(out, 2 * tail), l.invName);
    }

    reset();
    k::dft(x.data(), n, n, a.data(), b.data());
    check(unsetFrom(a, tail) && unsetFrom(b, tail), "dft");

    const std::vector<double> ones(2 * n, 1.0);
    double am = kUnset, bm = kUnset;
    k::cftPoint(ones.data(), 2 * n, 2 * n, 0.0, 1.0, am, bm);
    check(am <= double(tail), "cftPoint");  // a full sum of ones would be 2n

    check(k::waveStats(ones.data(), long(2 * n)).sum <= double(tail), "waveStats");

    const k::YMap y{100, 80, -1, 2};
    std::vector<double> xy;
    reset();
    k::clampCopy(x.data(), 2 * n, out.data(), -1, 1);
    check(unsetFrom(out, tail), "clampCopy");
    reset();
    k::sampleVertices(x.data(), 2 * n, out.data(), -1, 1, 0.01, 0, y, xy);
    check(unsetFrom(out, tail) && xy.size() <= 2 * tail, "sampleVertices");
    reset();
    xy.clear();
    k::columnStrokes(x.data(), 2 * n, out.data(), -1, 1, 0.001, 0, y, xy);
    check(unsetFrom(out, tail) && xy.size() <= 4 * tail, "columnStrokes");
    reset();
    k::abscissas(out.data(), 2 * n, 0, 0.5);
    check(unsetFrom(out, tail), "abscissas");
    std::vector<double> t(2 * n);
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = double(i);
    reset();
    xy.clear();
    k::abscissaVertices(x.data(), t.data(), 2 * n, out.data(), -1, 1, 0, 300, 0, double(2 * n), y, xy);
    check(unsetFrom(out, tail) && xy.size() <= 2 * tail, "abscissaVertices");
}

// columnPoints as its header defines it: column floor(a + k t) clamped to
// [-kEdge, cols + kEdge - 1]; first, lowest, highest and last point of each
// column in their order without repeats; kNotReduced for a decreasing or
// non-finite polyline.
std::vector<double> columnsByDefinition(const std::vector<double>& xy, double a, double kk, long cols, bool& reduced) {
    const std::size_t n = xy.size() / 2;
    std::vector<double> out;
    reduced = false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(xy[2 * i]) || !std::isfinite(xy[2 * i + 1]) || (i > 0 && xy[2 * i] < xy[2 * i - 2]))
            return out;
    reduced = true;
    auto column = [&](std::size_t i) {
        double c = std::floor(a + kk * xy[2 * i]);
        return std::min(std::max(c, double(-k::kEdge)), double(cols + k::kEdge - 1));
    };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i, low = i, high = i;
        while (j < n && column(j) == column(i)) {
            if (xy[2 * j + 1] < xy[2 * low + 1]) low = j;
            if (xy[2 * j + 1] > xy[2 * high + 1]) high = j;
            ++j;
        }
        for (std::size_t q : {i, std::min(low, high), std::max(low, high), j - 1}) {
            std::size_t m = out.size();
            if (m && out[m - 2] == xy[2 * q] && out[m - 1] == xy[2 * q + 1]) continue;
            out.push_back(xy[2 * q]);
            out.push_back(xy[2 * q + 1]);
        }
        i = j;
    }
    return out;
}

// Random polylines with repeated abscissas, points on column edges and far
// outside, equal ordinates, a rare decrease, NaN or infinity.
void columnReduction() {
    std::mt19937_64 r(7);
    int wrong = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const std::size_t n = 1 + r() % 2000;
        const long cols = 1 + long(r() % 600);
        const double a = (double(r() % 2000) - 1000) / 100.0, kk = std::ldexp(double(1 + r() % 1000), -int(r() % 12));
        std::vector<double> xy(2 * n);
        double t = (double(r() % 10000) - 5000) / 7.0;
        for (std::size_t i = 0; i < n; ++i) {
            switch (r() % 4) {
                case 0: break;                                             // the same t again
                case 1: t = (std::floor(a + kk * t) + 1 - a) / kk; break;  // near a column edge
                default: t += double(r() % 1000) / 997.0 / kk;
            }
            if (r() % 3000 == 0) t -= 1;
            xy[2 * i] = t;
            xy[2 * i + 1] = r() % 50 == 0 ? -0.0 : double(int(r() % 7) - 3) * 0.5;
            if (r() % 20000 == 0) xy[2 * i + 1] = kUnset;
            if (r() % 40000 == 0) xy[2 * i] = std::numeric_limits<double>::infinity();
        }
        bool reduced;
        std::vector<double> want = columnsByDefinition(xy, a, kk, cols, reduced);
        std::vector<double> got(8 * std::size_t(cols + 2 * k::kEdge), kUnset);
        std::size_t m = k::columnPoints(xy.data(), n, a, kk, cols, got.data());
        bool same =
            reduced ? m == want.size() / 2 && std::memcmp(got.data(), want.data(), 16 * m) == 0 : m == k::kNotReduced;
        wrong += !same;
    }
    check(wrong == 0, "columnPoints equals its definition");

    // min and max as the built-ins give them; the times' range where all is finite
    const double nan = kUnset, inf = HUGE_VAL;
    const struct {
        std::vector<double> x;
        double lo, hi;  // signs of zeros included
        bool finite;
    } cases[] = {{{3, 1, 2, 1}, 1, 3, true},
                 {{nan, 1, 5}, nan, nan, false},
                 {{2, nan, -1, 4}, -1, 4, false},
                 {{0.0, -0.0, 1}, 0.0, 1, true},
                 {{-0.0, 0.0, -0.0}, -0.0, -0.0, true},
                 {{1, 2, 3, 4, 5, -inf}, -inf, 5, false},
                 {{1, 2, 3, 4, 5, 6, 7}, 1, 7, true}};
    for (const auto& c : cases) {
        const std::size_t n = c.x.size();
        std::vector<double> t(n), xy(2 * n), xs(2 * n);
        for (std::size_t i = 0; i < n; ++i) t[i] = double(n - 1 - i) * 0.25;  // descending times
        k::PolyRanges r, r2;
        bool f = k::polyPoints(t.data(), c.x.data(), n, xy.data(), r);
        bool f2 = k::polyPointsStepped(0.25, c.x.data(), n, xs.data(), r2);
        auto same = [](double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0 || (p != p && q != q); };
        bool ok = same(r.lo, c.lo) && same(r.hi, c.hi) && same(r2.lo, r.lo) && same(r2.hi, r.hi) && f == c.finite &&
                  f2 == c.finite && r.finite == f && r2.finite == f2;
        if (c.finite) ok = ok && r.t0 == 0 && r.tn == 0.25 * double(n - 1) && r2.t0 == r.t0 && r2.tn == r.tn;
        for (std::size_t i = 0; i < n; ++i)
            ok = ok && xy[2 * i] == t[i] && same(xy[2 * i + 1], c.x[i]) && xs[2 * i] == 0.25 * double(i) &&
                 same(xs[2 * i + 1], c.x[i]);
        check(ok, "polyPoints: points, min and max, the times' range");
    }
    {
        // a time that is no finite number, or a step that overflows, is no finite point
        std::vector<double> t = {0, 1, inf, 3, 4}, x = {1, 2, 3, 4, 5}, xy(10);
        k::PolyRanges r;
        bool ok = !k::polyPoints(t.data(), x.data(), 5, xy.data(), r);
        ok = ok && !k::polyPointsStepped(1e308, x.data(), 5, xy.data(), r) &&
             k::polyPointsStepped(1e300, x.data(), 5, xy.data(), r);
        check(ok, "polyPoints: a time that is no finite number");
    }
    {
        // positions of drawn points only: a point whose value is not finite is not counted
        const double xy[] = {5, nan, 1, 2, 3, inf, 2, 7, nan, 1};
        double lo = -1, hi = -1;
        bool ok = k::positionRange(xy, xy + 1, 5, 2, lo, hi) && lo == 1 && hi == 2;
        const double none[] = {1, nan, 2, inf};
        ok = ok && !k::positionRange(none, none + 1, 2, 2, lo, hi) && lo == 1 && hi == 2;
        check(ok, "positionRange counts the drawn points only");
    }
}

// Random curve outlines, many points a pixel column, abscissas on pixel
// edges and centres, values on row centres: the reduced outline fills the
// very same pixels, under the odd-even rule, as the whole one.
void outlineReduction() {
    std::mt19937_64 r(11);
    int wrong = 0, reduced = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t n = 1 + r() % 20000;
        const long width = 1 + long(r() % 300), height = 1 + long(r() % 120);
        std::vector<double> t(n), x(n);
        double tt = double(int(r() % 7) - 2);
        for (std::size_t i = 0; i < n; ++i) {
            switch (r() % 5) {
                case 0: break;
                case 1: tt = std::floor(2 * tt + 1) / 2; break;  // onto a pixel edge or centre
                default: tt += double(r() % 1000) * width / 1000.0 / double(n) * 3;
            }
            t[i] = tt;
            x[i] = r() % 4 == 0 ? double(long(r() % (2 * height))) / 2 : double(r() % 100000) / 100000.0 * height;
        }
        const double base = double(height) - 2;
        std::vector<double> full(2 * (n + 3));
        std::size_t m = k::curveOutline(t.data(), x.data(), n, t[n - 1], 5.0, base, 1.0, 1.0, full.data());
        std::vector<double> few(2 * k::outlineCap(width));
        std::size_t f = m > k::outlineCap(width) ? k::reduceOutline(full.data(), m, width, few.data()) : k::kNotReduced;
        if (f == k::kNotReduced) continue;
        ++reduced;
        std::vector<uint32_t> a(std::size_t(width * height)), b(a.size());
        k::fillOddEven(full.data(), m, 1, a.data(), width, 0, height);
        k::fillOddEven(few.data(), f, 1, b.data(), width, 0, height);
        wrong += a != b;
    }
    check(reduced > 100, "most outlines were reduced");
    check(wrong == 0, "a reduced outline fills the same pixels");
}

// Cells finer than the pixels: each pixel holds every cell that overlaps it,
// wide cells stay one segment, either order of edges, and the peak of a
// block leaves gaps and NaN out.
void mapPeaks() {
    k::PixelBins b;
    std::vector<double> e;
    for (int i = 0; i <= 10; ++i) e.push_back(0.25 * i);  // 10 cells over 2.5 px
    check(k::pixelBins(e.data(), 10, 0, 100, b), "fine cells binned");
    check(b.from == std::vector<std::size_t>{0, 4, 8} && b.to == std::vector<std::size_t>{4, 8, 10} &&
              b.edges == std::vector<double>{0, 1, 2, 3},
          "four cells a pixel, the last two on the half pixel that rounds up");
    std::vector<double> d(e.rbegin(), e.rend());
    check(k::pixelBins(d.data(), 10, 0, 100, b), "descending edges binned");
    check(b.from == std::vector<std::size_t>{6, 2, 0} && b.to == std::vector<std::size_t>{10, 6, 2},
          "descending edges: the same cells from the other end");
    std::vector<double> wide{0.5, 10.5, 11.0, 20.5};  // a wide cell, a thin one, a wide one
    check(k::pixelBins(wide.data(), 3, 0, 100, b), "wide cells binned");
    check(b.from == std::vector<std::size_t>{0, 0, 2} && b.to == std::vector<std::size_t>{1, 2, 3} &&
              b.edges == std::vector<double>{1, 10, 11, 21},
          "a wide cell one segment, the thin one shares its pixel with the first");
    check(k::pixelBins(e.data(), 10, 1, 2, b) && b.from == std::vector<std::size_t>{4} && b.edges.size() == 2,
          "clipped to the visible pixels");
    std::vector<double> thin{3.2, 3.3};
    check(k::pixelBins(thin.data(), 1, 0, 100, b) && b.edges == std::vector<double>{3, 4},
          "a map thinner than a pixel shows");
    std::vector<double> ends;
    for (int i = 0; i <= 18; ++i) ends.push_back(0.6 + 0.1 * i);  // 0.6 .. 2.4: one pixel's middle on it
    check(k::pixelBins(ends.data(), 18, 0, 100, b) && b.from == std::vector<std::size_t>{0} &&
              b.to == std::vector<std::size_t>{18} && b.edges == std::vector<double>{1, 2},
          "the end pixels hold the cells beyond their edges");
    std::vector<double> bad{0, 2, 1};
    check(!k::pixelBins(bad.data(), 2, 0, 100, b), "edges out of order refused");
    // 2 x 4 map, cols in two segments, rows in one
    double z[8] = {1, 7, kUnset, 2, 5, 3, 9, kUnset};
    unsigned char gap[8] = {0, 0, 0, 0, 0, 0, 1, 0};
    k::PixelBins rows, cols;
    rows.from = {0};
    rows.to = {2};
    cols.from = {0, 2};
    cols.to = {2, 4};
    double out[2];
    k::peakMap(z, gap, 4, rows, cols, out);
    check(out[0] == 7 && out[1] == 2, "peaks of the blocks, a gap and NaN left out");
    double none[2] = {kUnset, kUnset};
    unsigned char all[2] = {1, 0};
    cols.from = {0};
    cols.to = {2};
    rows.to = {1};
    k::peakMap(none, all, 2, rows, cols, out);
    check(std::isnan(out[0]), "NaN where every cell is a gap or NaN");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "path") == 0) {
        std::printf("%s\n", k::simd::pathName());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "stop") == 0) {
        check(!k::stopRequested(), "no stop request at start");
        stopWhileRunning();
        check(k::stopRequested(), "the request stays");
        stoppedKernels();
        if (failures == 0) std::printf("ok\n");
        return failures == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "columns") == 0) {
        columnReduction();
        outlineReduction();
        mapPeaks();
        if (failures == 0) std::printf("ok\n");
        return failures == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: kernels_test path|stop|columns\n");
    return 2;
}
