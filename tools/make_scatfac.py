#!/usr/bin/python3
"""Writes SCATFAC.DAT, the X-ray scattering factors of the IXS calculation.

Record k (0-based) serves the atom types whose reduced type number is k:
record 0 is all zeros, records 1 to 98 belong to the elements H to Cf. Each
record is one line:

    Z symbol a1 b1 a2 b2 a3 b3 a4 b4 c 0 ordinal

with the coefficients of the four-Gaussian approximation
f(s) = sum a_i exp(-b_i s^2) + c, s = sin(theta)/lambda in 1/A, as
published in International Tables for Crystallography, Vol. C (1992),
Table 6.1.1.4; a tenth value 0 that the program does not use; and the
ordinal k + 1. The coefficients are taken from the table that Debian's
python3-gemmi carries (Element(z).it92).

    /usr/bin/python3 tools/make_scatfac.py data/SCATFAC.DAT
"""
import sys

import gemmi

LAST_ELEMENT = 98


def record_line(z):
    if z == 0:
        symbol, values = "X", [0.0] * 9
    else:
        element = gemmi.Element(z)
        coefficients = element.it92.get_coefs()   # a1..a4, b1..b4, c
        a, b, c = coefficients[0:4], coefficients[4:8], coefficients[8]
        symbol = element.name
        values = [v for pair in zip(a, b) for v in pair] + [c]
    fields = [str(z), symbol] + [repr(float(v)) for v in values] + ["0", str(z + 1)]
    return " ".join(fields)


def main():
    out = open(sys.argv[1], "w", newline="\n") if len(sys.argv) > 1 else sys.stdout
    for z in range(LAST_ELEMENT + 1):
        out.write(record_line(z) + "\n")


if __name__ == "__main__":
    main()
