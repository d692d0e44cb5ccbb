// The kernels' test program, run by test_kernels.py.
//   kernels_test path   prints the SIMD path in use
//   kernels_test stop   checks that long kernels give up after requestStop()
// Exits non-zero, naming each failed check, when one fails.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "../../src/kernels/decimate.h"
#include "../../src/kernels/fourier.h"
#include "../../src/kernels/lifting.h"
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
    std::fprintf(stderr, "usage: kernels_test path|stop\n");
    return 2;
}
