#!/usr/bin/env python3
"""Compares two renders of tools/rendu (korvane_rendu), reference first, and says how they
differ: bytes, 32-bit words, the largest difference read as float samples, and where. Exit
status 0 when they are the same bytes, or when every differing word lies in the audio of the
first render (44.1 kHz, default settings) and both of its values are below 1e-20 in
magnitude: the denormal-range tail of the first block, where C runtimes' maths may differ in
its last bits."""
import math
import struct
import sys

reference, autre = (open(f, "rb").read() for f in sys.argv[1:3])
if len(reference) != len(autre):
    print(f"Renders differ in length: {len(reference)} and {len(autre)} bytes")
    sys.exit(1)

octets = sum(1 for a, b in zip(reference, autre) if a != b)
if octets == 0:
    print(f"Renders: the same {len(reference)} bytes")
    sys.exit(0)

bloc, canaux = 512, 2
premier_rendu = math.ceil(44100 * 1.5 / bloc) * canaux * bloc * 4  # bytes of its audio
mots = []
for i in range(0, len(reference) - 3, 4):
    if reference[i:i + 4] != autre[i:i + 4]:
        a, = struct.unpack_from("<f", reference, i)
        b, = struct.unpack_from("<f", autre, i)
        mots.append((i, a, b))
plus_grand = max(mots, key=lambda m: abs(m[1] - m[2]) if math.isfinite(m[1] - m[2]) else math.inf)
i, a, b = plus_grand
print(f"Renders: {octets} of {len(reference)} bytes differ, in {len(mots)} 32-bit words; "
      f"largest difference {abs(a - b):.3g} ({a!r} against {b!r}) at byte {i}")
blocs = sorted({m[0] // (4 * canaux * bloc) for m in mots})
print(f"  in blocks {blocs[:10]}{'…' if len(blocs) > 10 else ''} of the first render" if mots[-1][0] < premier_rendu
      else f"  up to byte {mots[-1][0]}")
connus = all(m[0] < premier_rendu and abs(m[1]) < 1e-20 and abs(m[2]) < 1e-20 for m in mots)
sys.exit(0 if connus else 1)
