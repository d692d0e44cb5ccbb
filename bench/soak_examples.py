"""Memory soak of the two example instruments (Tk and Qt) at their normal
tick rate: each runs in its own process for SECONDS (default 240); its
resident size is sampled every 2 s and the slope after the first quarter
(the warm-up) is printed in MB per hour, with the start and end sizes.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/soak_examples.py [SECONDS]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = [("Tk", os.path.join(ROOT, "vexa", "main", "VEXAExample_Spectrum.py")),
            ("Qt", os.path.join(ROOT, "examples", "VEXAExample_SpectrumQt.py"))]


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return None


def slope(samples):
    """Least-squares slope of (seconds, MB) in MB per hour."""
    n = len(samples)
    mt = sum(t for t, _ in samples) / n
    mm = sum(m for _, m in samples) / n
    num = sum((t - mt) * (m - mm) for t, m in samples)
    den = sum((t - mt) ** 2 for t, _ in samples) or 1
    return num / den * 3600


def soak(script, seconds):
    env = dict(os.environ, VEXA_DEMO_SECONDS=str(seconds), PYTHONPATH=ROOT)
    p = subprocess.Popen(["/usr/bin/python3", script], cwd=os.path.dirname(script), env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t0, samples = time.time(), []
    while p.poll() is None:
        try:
            samples.append((time.time() - t0, rss_mb(p.pid)))
        except (OSError, TypeError):
            break
        time.sleep(2)
    p.wait()
    kept = [s for s in samples if s[1] is not None and s[0] >= seconds / 4]
    return kept


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 240
    print(f"{'example':8s} {'start MB':>9s} {'end MB':>9s} {'MB/hour':>9s}  ({seconds:.0f} s, slope after warm-up)")
    for name, script in EXAMPLES:
        s = soak(script, seconds)
        if len(s) < 3:
            print(f"{name:8s} too few samples")
            continue
        print(f"{name:8s} {s[0][1]:9.1f} {s[-1][1]:9.1f} {slope(s):9.1f}")


if __name__ == "__main__":
    main()
