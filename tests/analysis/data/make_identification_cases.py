#!/usr/bin/python3
"""Writes the step responses and model outputs the identification tests compare against.

Run from this folder: /usr/bin/python3 make_identification_cases.py (needs numpy and scipy). The two
files it writes are committed; the tests read them from here:

- step_responses.txt: closed-form step responses of known plants, stored units (value x 1000),
  input 0 -> 1.000 at sample 101 (the output at sample k is 1000 h(k - 101), h the plant's step
  response, rounded halves to even). The estimators must find the plants' parameters within the
  tolerances the tests state.
  Lines: "response <kind> <parameters> : <1200 samples>", kinds PTn (n, T), PT2 (T1, T2), PT1Tt
  (T, Tt), PT2osc (D, T); and one "input : <1200 samples>".

- model_outputs.txt: the model curve of every model type, computed here from the sub-step
  equations of the model simulation with scipy.signal.dlsim (ten sub-steps per sample, the input
  held over a sample; the first-order model with dead time takes its new input after the second
  sub-step), each sample taken before its sub-steps: round(state) + y0, halves to even; the
  integrating types round(z / 10) + y0 with z the sum of the stage output over all sub-steps.
  Parameters are dyadic numbers, so the program's 48-bit values equal them exactly.
  Lines: "input : <1200 samples>" (the input curve of the cases marked "curve"), then
  "model <type> <Ks> <T1> <T2> <D> <Tt> <n> <y0> <inputLevelBefore> <inputLevelAfter>
  <curve|typed> <leftDyn> : <1200 samples>".
"""
import math
import random

import numpy as np
from scipy import signal

N = 1200
SUB = 10


def half_even(v):
    return int(round(v))  # Python rounds halves to even


def line(head, values):
    return head + " : " + " ".join(str(v) for v in values) + "\n"


# ---- closed-form step responses ------------------------------------------------------------------
def response(h):
    return [half_even(1000.0 * (h(k - 101) if k > 101 else 0.0)) for k in range(1, N + 1)]


def ptn(n, T):
    return lambda t: 1.0 - math.exp(-t / T) * sum((t / T) ** i / math.factorial(i) for i in range(n))


def pt2(T1, T2):
    return lambda t: 1.0 - (T1 * math.exp(-t / T1) - T2 * math.exp(-t / T2)) / (T1 - T2)


def pt1tt(T, Tt):
    return lambda t: 0.0 if t <= Tt else 1.0 - math.exp(-(t - Tt) / T)


def pt2osc(D, T):
    w = math.sqrt(1 - D * D) / T
    return lambda t: 1.0 - math.exp(-D * t / T) * (math.cos(w * t) + D / math.sqrt(1 - D * D) * math.sin(w * t))


def write_responses(path):
    with open(path, "w") as f:
        f.write(line("input", [0] * 100 + [1000] * (N - 100)))
        for n in range(2, 7):
            for T in (12, 18, 24, 30):
                f.write(line("response PTn %d %d" % (n, T), response(ptn(n, T))))
        f.write(line("response PT2 32 8", response(pt2(32.0, 8.0))))
        for T in (5, 12, 25, 40):
            for Tt in (0, 3, 10):
                f.write(line("response PT1Tt %d %d" % (T, Tt), response(pt1tt(T, Tt))))
        for D in (0.2, 0.3, 0.4):
            for T in (8, 15, 30):
                f.write(line("response PT2osc %s %d" % (D, T), response(pt2osc(D, T))))


# ---- model outputs -------------------------------------------------------------------------------
def input_curve():
    rng = random.Random(28)
    return [200 + rng.randint(-4, 4) if k <= 100 else 1200 + rng.randint(-4, 4) for k in range(1, N + 1)]


def deviations(c):
    """u(k), k = 1..1200."""
    if c["curve"]:
        return [x - c["ilb"] for x in c["input"]]
    return [0 if k < c["left"] else c["ila"] for k in range(1, N + 1)]


def held(u):
    """The input of every sub-step: sample k's value over its ten sub-steps."""
    return np.repeat(np.array(u, dtype=float), SUB)


def run(sys, x):
    """States after each sub-step, i.e. out[j] = output after j sub-steps (out[0] = 0)."""
    A, B, C, D = sys
    _, y, _ = signal.dlsim((A, B, C, D, 1), np.concatenate([x, [0.0]]), x0=np.zeros(A.shape[0]))
    return y[:, 0]


def samples(c, after, integrating):
    """Sample k from the state after 10 (k - 1) sub-steps."""
    if integrating:
        z = np.concatenate([[0.0], np.cumsum(after[1:])])
        return [half_even(z[SUB * (k - 1)] / 10.0) + c["y0"] for k in range(1, N + 1)]
    return [half_even(after[SUB * (k - 1)]) + c["y0"] for k in range(1, N + 1)]


def oscillating(c):
    Ks, T1, D = c["Ks"], c["T1"], c["D"]
    Tn = 10 * T1
    r = math.sqrt(1 - D * D)
    w = r / Tn
    e = math.exp(-D / Tn)
    a1 = -2 * e * math.cos(w)
    a2 = math.exp(-2 * D / Tn)
    b1 = Ks * (1 - e * (math.cos(w) + D / r * math.sin(w)))
    b2 = Ks * (a2 + e * (D / r * math.sin(w) - math.cos(w)))
    # y_j = -a1 y_(j-1) - a2 y_(j-2) + b1 v_(j-1) + b2 v_(j-2), v_j the input of sub-step j.
    # Observer form of (b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
    A = np.array([[-a1, 1.0], [-a2, 0.0]])
    B = np.array([[b1], [b2]])
    C = np.array([[1.0, 0.0]])
    v = held(deviations(c))
    x = np.concatenate([[0.0], v[:-1]])  # y_j uses the inputs before sub-step j
    after = run((A, B, C, np.zeros((1, 1))), x)
    return samples(c, after, c["type"] == 10)


def two_lags(c):
    c1 = math.exp(-0.1 / c["T1"])
    c2 = math.exp(-0.1 / c["T2"])
    A = np.array([[c1, 0.0], [1 - c2, c2]])
    B = np.array([[c["Ks"] * (1 - c1)], [0.0]])
    C = np.array([[0.0, 1.0]])
    after = run((A, B, C, np.zeros((1, 1))), held(deviations(c)))
    return samples(c, after, c["type"] == 12)


def chain(c):
    n = c["n"]
    cc = math.exp(-0.1 / c["T1"])
    b = 1 - cc
    A = np.diag([cc] * n) + np.diag([b] * (n - 1), -1)
    B = np.zeros((n, 1))
    B[0, 0] = b
    C = np.zeros((1, n))
    C[0, n - 1] = 1.0
    u = [c["Ks"] * v for v in deviations(c)]
    after = run((A, B, C, np.zeros((1, 1))), held(u))
    return samples(c, after, False)


def dead_time(c):
    rt = half_even(c["Tt"])
    d = rt if c["curve"] else rt + c["left"] - 1
    cc = math.exp(-0.1 / c["T1"])
    b = c["Ks"] * (1 - cc)
    u = deviations(c)
    # From sample d + 1 on: two sub-steps with the input held from the sample before, then eight
    # with the input rt samples back (the typed step from the first sample on).
    x = []
    v = 0.0
    for k in range(d + 1, N + 1):
        x += [v, v]
        v = float(u[k - rt - 1]) if c["curve"] else float(c["ila"])
        x += [v] * (SUB - 2)
    after = run((np.array([[cc]]), np.array([[b]]), np.array([[1.0]]), np.zeros((1, 1))), np.array(x))
    out = [c["y0"]] * d
    integrating = c["type"] == 11
    z = np.concatenate([[0.0], np.cumsum(after[1:])])
    for i in range(N - d):
        s = z[SUB * i] / 10.0 if integrating else after[SUB * i]
        out.append(half_even(s) + c["y0"])
    return out


def literal(c):
    """The sub-step equations written out as loops, the check of the state-space runs above."""
    t = c["type"]
    u = deviations(c)
    y0 = c["y0"]
    out = []
    if t in (1, 10):
        Ks, T1, D = c["Ks"], c["T1"], c["D"]
        Tn = 10 * T1
        r = math.sqrt(1 - D * D)
        w = r / Tn
        e = math.exp(-D / Tn)
        a1, a2 = -2 * e * math.cos(w), math.exp(-2 * D / Tn)
        b1 = Ks * (1 - e * (math.cos(w) + D / r * math.sin(w)))
        b2 = Ks * (a2 + e * (D / r * math.sin(w) - math.cos(w)))
        y = y1 = y2 = q1 = q2 = z = 0.0
        for k in range(N):
            v = u[k]
            out.append(half_even(z / 10 if t == 10 else y) + y0)
            for _ in range(SUB):
                y = -a1 * y1 - a2 * y2 + b1 * q1 + b2 * q2
                q2, q1, y2, y1 = q1, v, y1, y
                z += y
    elif t in (2, 11):
        rt = half_even(c["Tt"])
        d = rt if c["curve"] else rt + c["left"] - 1
        out = [y0] * d
        cc = math.exp(-0.1 / c["T1"])
        b = c["Ks"] * (1 - cc)
        y = z = v = 0.0
        for k in range(d + 1, N + 1):
            out.append(half_even(z / 10 if t == 11 else y) + y0)
            for i in range(SUB):
                if i == 2:
                    v = u[k - rt - 1] if c["curve"] else c["ila"]
                y = cc * y + b * v
                z += y
    elif t in (3, 12):
        c1, c2 = math.exp(-0.1 / c["T1"]), math.exp(-0.1 / c["T2"])
        b1, b2 = c["Ks"] * (1 - c1), 1 - c2
        x1 = x2 = z = 0.0
        for k in range(N):
            v = u[k]
            out.append(half_even(z / 10 if t == 12 else x2) + y0)
            for _ in range(SUB):
                x2 = c2 * x2 + b2 * x1
                x1 = c1 * x1 + b1 * v
                z += x2
    else:
        n = c["n"]
        cc = math.exp(-0.1 / c["T1"])
        b = 1 - cc
        x = [0.0] * (n + 1)
        for k in range(N):
            out.append(half_even(x[n]) + y0)
            v = c["Ks"] * u[k]
            for _ in range(SUB):
                for i in range(n, 1, -1):
                    x[i] = cc * x[i] + b * x[i - 1]
                x[1] = cc * x[1] + b * v
    return out


def model(c):
    t = c["type"]
    if t in (1, 10):
        return oscillating(c)
    if t in (2, 11):
        return dead_time(c)
    if t in (3, 12):
        return two_lags(c)
    return chain(c)


def write_models(path):
    inp = input_curve()
    cases = [
        dict(type=1, Ks=0.75, T1=12.5, T2=0, D=0.3125, Tt=0, n=0, y0=50, ilb=200, ila=1200, curve=True, left=101),
        dict(type=1, Ks=1.5, T1=6.25, T2=0, D=0.0, Tt=0, n=0, y0=-20, ilb=0, ila=800, curve=False, left=1),
        dict(type=10, Ks=0.015625, T1=9.5, T2=0, D=0.5, Tt=0, n=0, y0=50, ilb=200, ila=1200, curve=True, left=101),
        dict(type=2, Ks=1.25, T1=7.5, T2=0, D=0, Tt=3.625, n=0, y0=50, ilb=200, ila=1200, curve=True, left=101),
        dict(type=2, Ks=0.5, T1=20.0, T2=0, D=0, Tt=2.5, n=0, y0=0, ilb=0, ila=2000, curve=False, left=1),
        dict(type=11, Ks=0.03125, T1=4.0, T2=0, D=0, Tt=5.5, n=0, y0=-100, ilb=0, ila=1000, curve=False, left=40),
        dict(type=3, Ks=0.8, T1=20.0, T2=5.5, D=0, Tt=0, n=0, y0=50, ilb=200, ila=1200, curve=True, left=101),
        dict(type=12, Ks=0.0078125, T1=3.0, T2=12.25, D=0, Tt=0, n=0, y0=0, ilb=0, ila=1000, curve=False, left=100),
        dict(type=4, Ks=0.625, T1=9.25, T2=0, D=0, Tt=0, n=3, y0=50, ilb=200, ila=1200, curve=True, left=101),
        dict(type=4, Ks=1.0, T1=4.5, T2=0, D=0, Tt=0, n=10, y0=0, ilb=0, ila=1000, curve=False, left=100),
        dict(type=4, Ks=2.0, T1=15.0, T2=0, D=0, Tt=0, n=1, y0=10, ilb=200, ila=1200, curve=True, left=101),
    ]
    with open(path, "w") as f:
        f.write(line("input", inp))
        for c in cases:
            c["input"] = inp
            head = "model %d %r %r %r %r %r %d %d %d %d %s %d" % (
                c["type"], c["Ks"], c["T1"], c["T2"], c["D"], c["Tt"], c["n"], c["y0"], c["ilb"], c["ila"],
                "curve" if c["curve"] else "typed", c["left"])
            m = model(c)
            check = literal(c)
            worst = max(abs(a - b) for a, b in zip(m, check))
            assert worst <= 1, "type %d: the state-space run and the loops differ by %d" % (c["type"], worst)
            f.write(line(head, m))


if __name__ == "__main__":
    write_responses("step_responses.txt")
    write_models("model_outputs.txt")
