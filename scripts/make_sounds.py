#!/usr/bin/env python3
"""Makes the game's sound clips: 16-bit mono 44.1 kHz WAV files in assets/sounds/.

Every clip is synthesised here from a few oscillators and a noise source, with the standard
library only (no numpy), and the noise is seeded, so a rebuild gives the same bytes.

Rebuild the clips (from the repository root) after changing a recipe below:

    python3 scripts/make_sounds.py            # writes assets/sounds/*.wav
    python3 scripts/make_sounds.py OUT_DIR    # or somewhere else

Clips: throw (whoosh), take (pop), hit (thud), win (rising arpeggio), lose (falling two
notes), button (click), coin (two-tone ding).
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100
TWO_PI = 2.0 * math.pi


def seconds(n):
    return int(n * RATE)


def envelope(i, n, attack, release):
    """Linear attack, exponential-ish tail; i and n in samples, attack/release in seconds."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    left = (n - i) / RATE
    r = min(1.0, left / release) if release > 0 else 1.0
    return a * r


def tone(freq_at, length, attack=0.005, decay=8.0, release=0.02, harmonics=((1, 1.0),)):
    """A tone whose frequency follows freq_at(t); decays as exp(-decay * t)."""
    n = seconds(length)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * freq_at(t) / RATE
        v = sum(amp * math.sin(phase * k) for k, amp in harmonics)
        out.append(v * math.exp(-decay * t) * envelope(i, n, attack, release))
    return out


def mix(*parts):
    """Adds clips given as (start seconds, samples, gain)."""
    n = max(seconds(start) + len(s) for start, s, _ in parts)
    out = [0.0] * n
    for start, samples, gain in parts:
        o = seconds(start)
        for i, v in enumerate(samples):
            out[o + i] += v * gain
    return out


def normalise(samples, peak=0.85):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def whoosh(rng):
    """Noise through a resonant band-pass whose centre sweeps up then down: air rushing by."""
    length = 0.38
    n = seconds(length)
    out = []
    low = band = 0.0
    for i in range(n):
        t = i / n
        centre = 300.0 + 2200.0 * math.sin(math.pi * t) ** 1.5
        f = 2.0 * math.sin(math.pi * centre / RATE)
        q = 0.35
        x = rng.uniform(-1.0, 1.0)
        # State-variable filter.
        low += f * band
        high = x - low - q * band
        band += f * high
        loud = math.sin(math.pi * t) ** 2
        out.append(band * loud)
    return out


def pop():
    """A short pluck: a fast downward pitch blip with a touch of overtone."""
    return tone(lambda t: 900.0 * math.exp(-t * 30.0) + 420.0, 0.14, attack=0.001, decay=28.0,
                harmonics=((1, 1.0), (2, 0.25)))


def thud(rng):
    """A low body hit: a falling sine with a brief noise click at the front."""
    body = tone(lambda t: 55.0 + 110.0 * math.exp(-t * 25.0), 0.30, attack=0.001, decay=11.0)
    click = [rng.uniform(-1.0, 1.0) * math.exp(-i / (RATE * 0.006)) for i in range(seconds(0.03))]
    return mix((0.0, body, 1.0), (0.0, click, 0.35))


def note(freq, length, decay=5.0):
    return tone(lambda t: freq, length, attack=0.004, decay=decay,
                harmonics=((1, 1.0), (2, 0.35), (3, 0.12)))


def win():
    """C major arpeggio rising to the octave, the last note held."""
    c5, e5, g5, c6 = 523.25, 659.25, 783.99, 1046.5
    return mix((0.00, note(c5, 0.16, 7.0), 0.8),
               (0.10, note(e5, 0.16, 7.0), 0.8),
               (0.20, note(g5, 0.16, 7.0), 0.8),
               (0.30, note(c6, 0.55, 3.5), 1.0))


def lose():
    """Two falling notes, the second bending flat: a gentle 'aww'."""
    first = tone(lambda t: 392.0, 0.26, attack=0.01, decay=3.0, harmonics=((1, 1.0), (3, 0.2)))
    second = tone(lambda t: 311.13 * (1.0 - 0.06 * min(1.0, t / 0.45)), 0.55, attack=0.01, decay=2.5,
                  harmonics=((1, 1.0), (3, 0.2)))
    return mix((0.0, first, 0.9), (0.24, second, 1.0))


def click(rng):
    """A tiny tick: a very short high blip with a pinch of noise."""
    blip = tone(lambda t: 2200.0, 0.035, attack=0.0005, decay=120.0, release=0.004)
    noise = [rng.uniform(-1.0, 1.0) * math.exp(-i / (RATE * 0.002)) for i in range(seconds(0.01))]
    return mix((0.0, blip, 1.0), (0.0, noise, 0.3))


def ding():
    """Two bright bell tones a fourth apart, the second ringing out."""
    bell = ((1, 1.0), (2.76, 0.25), (5.4, 0.08))

    def chime(freq, length, decay):
        n = seconds(length)
        return [sum(a * math.sin(TWO_PI * freq * k * i / RATE) for k, a in bell)
                * math.exp(-decay * i / RATE) * envelope(i, n, 0.002, 0.02) for i in range(n)]

    return mix((0.0, chime(1318.5, 0.12, 14.0), 0.7), (0.08, chime(1760.0, 0.45, 6.0), 1.0))


def tick():
    """A bright, dry tick for a target's count going down: one short high blip."""
    return tone(lambda t: 1760.0, 0.06, attack=0.0005, decay=60.0, release=0.006,
                harmonics=((1, 1.0), (2, 0.3)))


def miss():
    """A soft falling 'fwip' for a rope that struck nothing."""
    return tone(lambda t: 620.0 * math.exp(-t * 9.0) + 140.0, 0.20, attack=0.004, decay=10.0,
                harmonics=((1, 1.0), (3, 0.15)))


def write(path, samples):
    samples = normalise(samples)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767.0)))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(20240611)
    clips = {
        "throw": whoosh(rng),
        "take": pop(),
        "hit": thud(rng),
        "win": win(),
        "lose": lose(),
        "button": click(rng),
        "coin": ding(),
        "tick": tick(),
        "miss": miss(),
    }
    for name, samples in clips.items():
        path = os.path.join(out_dir, name + ".wav")
        write(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
