"""Reads an exported CSV as a spreadsheet would and checks its values.

Usage: check_csv.py DAILY.csv QUOTED.csv
DAILY.csv is the printer export memory, reports 1-5; QUOTED.csv holds one
report whose currency text is  a;"b .
"""
import csv
import sys
from decimal import Decimal

FIXED = ["unikatowy", "nip", "numer", "data", "godzina", "waluta"]
SLOTS = "ABCDEFG"


def read(path):
    raw = open(path, "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
    assert raw.count(b"\n") == raw.count(b"\r\n"), "a line ends without CR LF"
    with open(path, newline="", encoding="utf-8-sig") as f:
        reader = csv.DictReader(f, delimiter=";")
        return reader.fieldnames, list(reader)


def amount(text):
    return Decimal(text.replace(",", ".")) if text else Decimal(0)


def main():
    names, rows = read(sys.argv[1])
    for name in FIXED + ["brutto_razem", "ptu_razem", "paragony", "paragony_anulowane",
                         "kwota_anulowanych", "faktury"]:
        assert name in names, name
    assert [r["numer"] for r in rows] == ["1", "2", "3", "4", "5"], [r["numer"] for r in rows]
    assert [r["waluta"] for r in rows] == ["PLN", "PLN", "PLN", "EUR", "EUR"]
    assert {r["unikatowy"] for r in rows} == {"KLV 00012345"} and rows[0]["nip"] == "5260250274"
    assert rows[0]["data"] == "2024-03-02" and rows[0]["godzina"] == "21:00"
    expected = {(0, "stawka_A"): "23,00", (0, "brutto_A"): "123,00", (0, "netto_fv_A"): "20,00",
                (0, "stawka_E"): "", (0, "stawka_G"): "zw", (1, "ptu_A"): "0,19",
                (2, "stawka_A"): "22,00", (2, "stawka_B"): "zw", (2, "brutto_B"): "4,00",
                (0, "kwota_anulowanych"): "3,50", (2, "faktury"): "2"}
    for (row, name), value in expected.items():
        assert rows[row][name] == value, (row, name, rows[row][name], value)
    for r in rows:
        gross = tax = Decimal(0)
        for x in SLOTS:
            for fv in ("", "fv_"):
                b, n, p = (amount(r[k + fv + x]) for k in ("brutto_", "netto_", "ptu_"))
                assert n + p == b, (r["numer"], x, fv, n, p, b)
                gross += b
                tax += p
        assert gross == amount(r["brutto_razem"]), r["numer"]
        assert tax == amount(r["ptu_razem"]), r["numer"]

    names, rows = read(sys.argv[2])
    assert len(rows) == 1 and rows[0]["waluta"] == 'a;"b', rows
    assert None not in rows[0], "the quoted text split into more fields"
    print("ok")


if __name__ == "__main__":
    main()
