#!/usr/bin/python3
"""Writes the end-of-job sound, a short two-note chime ("ta-da").

A short grace note (G5) and a longer major chord an octave above the
key (C6, E6, G6), each note a struck bell: a few partials that die away
exponentially, with a soft 5 ms attack so that nothing clicks. 0.8 s,
mono, 16-bit PCM at 22050 Hz. The output depends on nothing but this
script (no random numbers), so the file in data/sound can be made again
byte for byte:

    /usr/bin/python3 tools/make_tada.py data/sound/Rbs5tada.wav
"""
import math
import struct
import sys
import wave

RATE = 22050
LENGTH = 0.8          # seconds
ATTACK = 0.005        # seconds
PEAK = 0.7            # of full scale, after mixing

# (start s, fundamental Hz, decay time s, loudness)
NOTES = [
    (0.00, 783.99, 0.06, 0.8),    # G5, the grace note
    (0.12, 1046.50, 0.25, 1.0),   # C6
    (0.12, 1318.51, 0.22, 0.7),   # E6
    (0.12, 1567.98, 0.20, 0.6),   # G6
]
# A bell's partials: (multiple of the fundamental, relative loudness).
PARTIALS = [(1.0, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.05)]


def sample(t):
    value = 0.0
    for start, frequency, decay, loudness in NOTES:
        u = t - start
        if u < 0.0:
            continue
        envelope = loudness * math.exp(-u / decay) * min(1.0, u / ATTACK)
        for multiple, weight in PARTIALS:
            value += envelope * weight * math.sin(2.0 * math.pi * frequency * multiple * u)
    return value


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_tada.py OUTPUT.wav")
    count = int(RATE * LENGTH)
    values = [sample(n / RATE) for n in range(count)]
    # The last 20 ms fade to silence.
    fade = int(0.02 * RATE)
    for k in range(fade):
        values[count - 1 - k] *= k / fade
    scale = PEAK * 32767.0 / max(abs(v) for v in values)
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in values)
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
