#!/usr/bin/python3
"""Writes the step responses the stepwise parameter searches must recover.

Run from this folder: /usr/bin/python3 make_stepwise_cases.py (needs numpy and scipy). It writes
stepwise_responses.txt, which is committed; the tests read it from here.

Every response is the closed-form step response of a known plant to an input step 0 -> 1.000 at
sample S = 101, in stored units (value x 1000): y(k) = y0 + 1000 Ks h(k - S) for k > S, y0 before,
rounded halves to even. Each closed form is checked here against scipy.signal.lsim of the plant's
transfer function before it is written.

Lines: "case <kind> <p1> <p2> <Ks> <y0> <typed|curve> <LeftVorSp> <RightVorSp> <LeftNachSp>
<RightNachSp> <LeftDyn> <RightDyn> : <1200 samples>" with the kinds and their two parameters
  PT1Tt  T Tt      PT2  T1 T2      PTn  n T      PT2osc  D T      PT1  T 0
  IT1Tt  T Tt      IT2  T1 T2      IT2osc  D T
(times in sample intervals; Ks is the gain, for the integrating kinds the rise per sample per unit
input), then one line "input : <1200 samples>", the input curve of the cases marked "curve".
The ranges: at rest before the step, settled at the end (integrating kinds: on the settled slope),
and the dynamic range from the step.
"""
import math

import numpy as np
from scipy import signal

N = 1200
S = 101


def half_even(v):
    return int(round(v))  # Python rounds halves to even


def h_pt1tt(T, Tt):
    return lambda t: 0.0 if t <= Tt else 1.0 - math.exp(-(t - Tt) / T)


def h_pt2(T1, T2):
    return lambda t: 1.0 - (T1 * math.exp(-t / T1) - T2 * math.exp(-t / T2)) / (T1 - T2)


def h_ptn(n, T):
    return lambda t: 1.0 - math.exp(-t / T) * sum((t / T) ** i / math.factorial(i) for i in range(n))


def h_pt2osc(D, T):
    r = math.sqrt(1 - D * D)
    w = r / T
    return lambda t: 1.0 - math.exp(-D * t / T) * (math.cos(w * t) + D / r * math.sin(w * t))


def h_it1tt(T, Tt):
    def h(t):
        u = t - Tt
        return 0.0 if u <= 0 else u - T * (1.0 - math.exp(-u / T))
    return h


def h_it2(T1, T2):
    return lambda t: t - (T1 + T2) + (T1 * T1 * math.exp(-t / T1) - T2 * T2 * math.exp(-t / T2)) / (T1 - T2)


def h_it2osc(D, T):
    r = math.sqrt(1 - D * D)
    w = r / T
    return lambda t: t - 2 * D * T + math.exp(-D * t / T) * (2 * D * T * math.cos(w * t) + T * (2 * D * D - 1) / r * math.sin(w * t))


def transfer(kind, a, b):
    """Numerator and denominator (descending powers of p) and the dead time."""
    if kind in ("PT1Tt", "PT1"):
        return [1.0], [a, 1.0], b
    if kind == "IT1Tt":
        return [1.0], [a, 1.0, 0.0], b
    if kind == "PT2":
        return [1.0], [a * b, a + b, 1.0], 0.0
    if kind == "IT2":
        return [1.0], [a * b, a + b, 1.0, 0.0], 0.0
    if kind == "PTn":
        return [1.0], list(np.poly1d([b, 1.0]) ** int(a)), 0.0
    if kind == "PT2osc":
        return [1.0], [b * b, 2 * a * b, 1.0], 0.0
    if kind == "IT2osc":
        return [1.0], [b * b, 2 * a * b, 1.0, 0.0], 0.0
    raise ValueError(kind)


CLOSED = {"PT1Tt": h_pt1tt, "PT1": h_pt1tt, "PT2": h_pt2, "PTn": h_ptn, "PT2osc": h_pt2osc,
          "IT1Tt": h_it1tt, "IT2": h_it2, "IT2osc": h_it2osc}


def checked_response(kind, a, b, span):
    h = CLOSED[kind](a, b)
    num, den, delay = transfer(kind, a, b)
    t = np.linspace(0.0, span, 20 * span + 1)
    _, y, _ = signal.lsim((num, den), np.ones_like(t), t)
    closed = np.array([h(v + delay) if v > 0 else 0.0 for v in t])
    scale = max(1.0, float(np.max(np.abs(y))))
    assert np.max(np.abs(closed - y)) < 1e-6 * scale, (kind, a, b, np.max(np.abs(closed - y)))
    return h


def samples(h, Ks, y0):
    return [y0 + (half_even(1000.0 * Ks * h(k - S)) if k > S else 0) for k in range(1, N + 1)]


def main():
    # kind, p1, p2, Ks, y0, input, span of the dynamic range, length of the range after the step
    cases = [
        ("PT1Tt", 12.3, 4.7, 1.5, 200, "curve", 250, 50),
        ("PT1Tt", 8.0, 2.0, 1.0, 0, "typed", 200, 50),
        ("PT1Tt", 5.6, 11.4, 0.8, -300, "curve", 200, 50),
        ("PT2", 6.4, 17.8, 1.0, 0, "curve", 250, 50),
        ("PT2", 3.0, 9.0, 2.0, 100, "typed", 200, 50),
        ("PTn", 4, 7.3, 1.0, 0, "typed", 250, 50),
        ("PTn", 3, 15.0, 0.5, 500, "typed", 300, 50),
        ("PTn", 6, 5.0, 1.2, 0, "typed", 200, 50),
        ("PTn", 4, 7.3, 1.0, 0, "curve", 250, 50),
        ("PTn", 3, 15.0, 0.5, 500, "curve", 300, 50),
        ("PTn", 6, 5.0, 1.2, 0, "curve", 200, 50),
        ("PTn", 2, 11.6, 0.8, -200, "curve", 200, 50),
        ("PTn", 5, 6.2, 1.0, 100, "curve", 250, 50),
        ("PTn", 8, 3.0, 1.0, 0, "curve", 200, 50),
        ("PT2osc", 0.35, 9.0, 1.0, 0, "curve", 300, 50),
        ("PT2osc", 0.6, 14.0, 1.5, 300, "typed", 300, 50),
        ("PT2osc", 0.25, 9.4, 1.0, 0, "curve", 300, 50),
        ("IT1Tt", 10.6, 3.2, 0.02, 100, "curve", 200, 40),
        ("IT1Tt", 6.0, 8.5, 0.01, 0, "typed", 200, 40),
        ("IT2", 5.2, 13.9, 0.01, 0, "curve", 200, 40),
        ("IT2osc", 0.4, 8.0, 0.01, 0, "curve", 200, 40),
        ("PT1", 9.0, 0.0, 1.0, 0, "curve", 200, 50),
    ]
    out = []
    for kind, a, b, Ks, y0, inp, span, after in cases:
        h = checked_response(kind, a, b, span)
        left_dyn, right_dyn = S, S + span
        vor = (10, 90)
        nach = (right_dyn - after + 1, right_dyn)
        head = "case %s %s %s %s %d %s %d %d %d %d %d %d" % (kind, a, b, Ks, y0, inp, vor[0], vor[1], nach[0], nach[1],
                                                            left_dyn, right_dyn)
        out.append(head + " : " + " ".join(str(v) for v in samples(h, Ks, y0)) + "\n")
    out.append("input : " + " ".join("1000" if k >= S else "0" for k in range(1, N + 1)) + "\n")
    with open("stepwise_responses.txt", "w") as f:
        f.writelines(out)


if __name__ == "__main__":
    main()
