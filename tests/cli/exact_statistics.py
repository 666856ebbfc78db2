#!/usr/bin/env python3
"""Statistics of archive records computed another way: exactly, with rational numbers.

Reads one JSON object on standard input:
  model     "AN", "TL", "EG" or "FX"
  unit      "mpa" or "kgs", as kadrel-cli's --unit
  required  a number in the unit shown, a class such as "B 20", or null
  from, to  days written YYYY-MM-DD, or null
  records   in list order: {"stored": the main value as the model stores it (MPa, or kN for
            FX) as a hexadecimal float, "date": YYYY-MM-DD or null, "num", "index"}
and writes the figures as one JSON object with the keys of kadrel-cli stats --json.

Every stored value is a single-precision float, so Fraction holds it exactly; the values in
the unit shown, their sums, the mean and the variance are exact, and each figure is rounded
once to a double at the end. Nothing here is shared with the program's code.
"""

import json
import math
import struct
import sys
from fractions import Fraction

KGS_PER_MPA = Fraction("10.19716212978")
KGF_PER_KN = Fraction("101.972")
G = Fraction("9.80665")

# Least strength of each class, kgf/cm2, highest first.
CLASSES = [
    ("B 75", "982.26"), ("B 70", "916.78"), ("B 65", "851.3"), ("B 60", "785.81"),
    ("B 55", "720.32"), ("B 50", "654.84"), ("B 45", "589.35"), ("B 40", "523.87"),
    ("B 35", "458.39"), ("B 30", "392.9"), ("B 27.5", "360.18"), ("B 25", "327.42"),
    ("B 22.5", "294.68"), ("B 20", "261.93"), ("B 15", "196.45"), ("B 12.5", "163.71"),
    ("B 10", "130.97"), ("B 7.5", "98.23"), ("B 5", "65.48"), ("B 3.5", "45.84"),
    ("B 2.5", "32.74"),
]
THRESHOLDS = {name: Fraction(kgs) for name, kgs in CLASSES}


def single(value):
    """The single-precision float nearest to value (infinite beyond the range)."""
    try:
        return struct.unpack("<f", struct.pack("<f", float(value)))[0]
    except OverflowError:
        return math.inf if value > 0 else -math.inf


def shown(model, unit, stored):
    """The value the record table shows, as an exact fraction; None when it is no number."""
    if not math.isfinite(stored):
        return None
    if unit == "kgs":
        value = single(Fraction(stored) * (KGF_PER_KN if model == "FX" else KGS_PER_MPA))
        return Fraction(value) if math.isfinite(value) else None
    return Fraction(stored) * (1000 if model == "EG" else 1)


def class_strength(strength):
    return Fraction(single(Fraction(strength) * 100 / G))


def strength_class(strength):
    a = class_strength(strength)
    for name, _ in CLASSES:
        if a >= THRESHOLDS[name]:
            return name
    return "???"


def main():
    task = json.load(sys.stdin)
    model, unit = task["model"], task["unit"]
    first, last = task["from"], task["to"]
    records = []
    for record in task["records"]:
        if first or last:
            date = record["date"]
            if date is None or (first and date < first) or (last and date > last):
                continue
        stored = float.fromhex(record["stored"])
        records.append((record, stored, shown(model, unit, stored)))

    counted = [(record, stored, value) for record, stored, value in records if value is not None]
    n = len(counted)

    required = task["required"]
    required_value = required_class = None
    if required is not None:
        if required.startswith("B "):
            required_class = required
            threshold = THRESHOLDS[required]
            required_value = threshold if unit == "kgs" else threshold * G / 100
        else:
            required_value = Fraction(float(required))

    def below(stored, value):
        if required_class is not None:
            return class_strength(stored) < THRESHOLDS[required_class]
        return value < required_value

    result = {"n": n, "leftOut": len(records) - n}
    if required is not None:
        count = sum(1 for _, stored, value in counted if below(stored, value))
        result["required"] = {"value": float(required_value), "class": required_class}
        result["below"] = count
        result["belowShare"] = float(Fraction(count, n)) if n else None
    else:
        result["required"] = result["below"] = result["belowShare"] = None

    def extreme(pick):
        record, _, value = pick
        return {"value": float(value), "num": record["num"], "index": record["index"]}

    if n == 0:
        result.update(mean=None, min=None, max=None, range=None, s=None, v=None, meanClass=None)
    else:
        values = [value for _, _, value in counted]
        mean = sum(values) / n
        least = greatest = counted[0]
        for pick in counted:
            if pick[2] < least[2]:
                least = pick
            if pick[2] > greatest[2]:
                greatest = pick
        result["mean"] = float(mean)
        result["min"] = extreme(least)
        result["max"] = extreme(greatest)
        result["range"] = float(greatest[2] - least[2])
        if n > 1:
            variance = sum((value - mean) ** 2 for value in values) / (n - 1)
            result["s"] = math.sqrt(variance)
            result["v"] = math.sqrt(variance / mean ** 2 * 10000) if mean > 0 else None
        else:
            result["s"] = result["v"] = None
        if model == "AN":
            mean_strength = sum(Fraction(stored) for _, stored, _ in counted) / n
            result["meanClass"] = strength_class(single(mean_strength))
        else:
            result["meanClass"] = None
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
