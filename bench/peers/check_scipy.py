#!/usr/bin/python3
"""The orthogonality check at N = M = 5, R = 10^7 in SciPy, to set beside BM_CheckLegendreSimpson:
P_5 sampled twice with eval_legendre on the uniform grid of R intervals, the product integrated
by Simpson's rule on the same grid (given by its step, SciPy's faster way). Double precision (SciPy has no extended). Prints the median
and the range of the repetitions, in milliseconds, and the median processor time (a loaded
machine stretches the first more than the second).

Run: /usr/bin/python3 bench/peers/check_scipy.py [repetitions]   (Debian's python3-scipy)
"""
import statistics
import sys
import time

import numpy as np
from scipy.integrate import simpson
from scipy.special import eval_legendre

N = M = 5
R = 10_000_000


def check():
    x = np.linspace(-1.0, 1.0, R + 1)
    y = eval_legendre(N, x) * eval_legendre(M, x)
    return simpson(y, dx=2.0 / R)  # the grid's step: faster than passing x


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    check()  # first touch of the memory, outside the figures
    times = []
    cpu = []
    for _ in range(repetitions):
        start = time.perf_counter()
        start_cpu = time.process_time()
        value = check()
        cpu.append((time.process_time() - start_cpu) * 1e3)
        times.append((time.perf_counter() - start) * 1e3)
    print(f"scipy check N=M={N} R={R}: median {statistics.median(times):.1f} ms, "
          f"range {min(times):.1f}-{max(times):.1f} ms over {repetitions} "
          f"(processor time median {statistics.median(cpu):.1f} ms), value {value!r}, "
          f"exact {2 / (2 * N + 1)!r}")


if __name__ == "__main__":
    main()
