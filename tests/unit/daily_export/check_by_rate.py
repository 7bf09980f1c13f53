"""Reads a daily export and a by-rate export of the same memory and range as
a spreadsheet would, and pivots the daily rows by hand: every month row must
be the sum of that month's daily slot figures at the rate each day carried.

Usage: check_by_rate.py DAILY.csv BYRATE.csv
"""
import csv
import sys
from collections import defaultdict
from decimal import Decimal

SLOTS = "ABCDEFG"
FIELDS = {"23,00": "K_19/K_20", "22,00": "K_19/K_20", "8,00": "K_17/K_18", "7,00": "K_17/K_18",
          "5,00": "K_15/K_16", "0,00": "K_13", "zw": "K_10"}


def read(path):
    raw = open(path, "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
    assert raw.count(b"\n") == raw.count(b"\r\n"), "a line ends without CR LF"
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.DictReader(f, delimiter=";"))


def number(text):
    # As a spreadsheet with a Polish locale reads it: a decimal comma, no grouping.
    assert text == "" or text.replace(",", "", 1).lstrip("-").isdigit(), text
    return Decimal(text.replace(",", ".")) if text else Decimal(0)


def main():
    days, months = read(sys.argv[1]), read(sys.argv[2])
    assert days and months
    expected = defaultdict(lambda: defaultdict(Decimal))
    numbers = defaultdict(list)
    for d in days:
        key = (d["data"][:7], d["waluta"])
        numbers[key].append(int(d["numer"]))
        for x in SLOTS:
            rate = d["stawka_" + x]
            if not rate:
                continue
            for name in ("netto", "ptu", "brutto"):
                expected[key + (rate,)][name] += number(d[name + "_" + x])
                expected[key + (rate,)][name + "_fv"] += number(d[name + "_fv_" + x])
    seen = set()
    for m in months:
        key = (m["miesiac"], m["waluta"], m["stawka"])
        assert key not in seen, key
        seen.add(key)
        assert key in expected, key
        for name, value in expected[key].items():
            assert number(m[name]) == value, (key, name, m[name], value)
        assert number(m["netto"]) + number(m["ptu"]) == number(m["brutto"]), key
        assert number(m["netto_fv"]) + number(m["ptu_fv"]) == number(m["brutto_fv"]), key
        assert m["pole_jpk"] == FIELDS.get(m["stawka"], ""), key
        span = numbers[key[:2]]
        assert (int(m["od_raportu"]), int(m["do_raportu"])) == (min(span), max(span)), key
    assert seen == set(expected), set(expected) - seen
    print("ok", len(months), "rows")


if __name__ == "__main__":
    main()
