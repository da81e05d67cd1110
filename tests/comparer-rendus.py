#!/usr/bin/env python3
"""Compares two renders of tools/rendu (korvane_rendu), reference first, render by render
(44.1, 48 and 96 kHz; default settings, then every parameter at 0.15, 0.5 and 0.85: stereo
blocks of 512 floats, then the saved state, JUCE's binary XML and its null). Says how many bytes and
samples differ, the largest difference and where. Exit status 0 when the states are the same
bytes and every differing sample lies in the first block of a render and is below 1e-18 in
magnitude on both sides: the first few samples of the output, as it rises from silence after
the latency, where the two C runtimes' maths have been seen to part in the last bits."""
import math
import struct
import sys

reference, autre = (open(f, "rb").read() for f in sys.argv[1:3])
octets = sum(1 for a, b in zip(reference, autre) if a != b) + abs(len(reference) - len(autre))
if octets == 0:
    print(f"Renders: the same {len(reference)} bytes")
    sys.exit(0)
print(f"Renders: {octets} of {len(reference)} bytes differ")
if len(reference) != len(autre):
    sys.exit(1)

bloc, canaux, position, connus = 512, 2, 0, True
for frequence in (44100, 48000, 96000):
    for reglage in ("default settings", "all at 0.15", "all at 0.5", "all at 0.85"):
        blocs = math.ceil(frequence * 1.5 / bloc)
        n = blocs * canaux * bloc
        a = struct.unpack_from(f"<{n}f", reference, position)
        b = struct.unpack_from(f"<{n}f", autre, position)
        position += 4 * n
        differents = [i for i in range(n) if struct.pack("<f", a[i]) != struct.pack("<f", b[i])]
        taille = 9 + struct.unpack_from("<I", reference, position + 4)[0]  # with its null
        etat_pareil = reference[position:position + taille] == autre[position:position + taille]
        position += taille
        if differents:
            pire = max(differents, key=lambda i: abs(a[i] - b[i]))
            dans = sorted({i // (canaux * bloc) for i in differents})
            petits = all(abs(a[i]) < 1e-18 and abs(b[i]) < 1e-18 for i in differents)
            print(f"  {frequence} Hz, {reglage}: {len(differents)} samples differ, in blocks {dans[:8]}; "
                  f"largest difference {abs(a[pire] - b[pire]):.3g} ({a[pire]!r} against {b[pire]!r}), "
                  f"largest value {max(max(abs(a[i]), abs(b[i])) for i in differents):.3g}")
            connus = connus and dans == [0] and petits
        if not etat_pareil:
            print(f"  {frequence} Hz, {reglage}: the saved states differ")
            connus = False
sys.exit(0 if connus else 1)
