#!/usr/bin/env python3
"""Makes the game's background music: two short seamless loops, 16-bit mono 22.05 kHz WAV
files in assets/music/.

Like the sound clips (scripts/make_sounds.py) every note is synthesised here with the
standard library only, and the hi-hat noise is seeded, so a rebuild gives the same bytes.
Each loop is four bars; whatever rings past the end of the last bar is folded back onto the
start, so the loop joins without a click.

    python3 scripts/make_music.py            # writes assets/music/*.wav
    python3 scripts/make_music.py OUT_DIR    # or somewhere else

Tracks: menu (calm, 108 bpm: boot, splash and result screens), play (brighter, 132 bpm: the
levels). Scenes pick theirs with a MusicTrack component on a root object.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Loop:
    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.length = int(round(bars * 4 * self.beat * RATE))
        self.out = [0.0] * self.length

    def add(self, start_beat, samples, gain):
        """Adds samples at a beat; what runs past the end wraps round to the start."""
        o = int(round(start_beat * self.beat * RATE))
        for i, v in enumerate(samples):
            self.out[(o + i) % self.length] += v * gain


def note(freq, length, attack=0.01, decay=3.0, harmonics=((1, 1.0),), release=0.05):
    n = int(length * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        a = min(1.0, t / attack)
        r = min(1.0, (length - t) / release)
        v = sum(amp * math.sin(TWO_PI * freq * k * t) for k, amp in harmonics)
        out.append(v * a * r * math.exp(-decay * t))
    return out


def kick(length=0.25):
    n = int(length * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * (45.0 + 90.0 * math.exp(-30.0 * t)) / RATE
        out.append(math.sin(phase) * math.exp(-14.0 * t))
    return out


def hat(rng, length=0.05):
    n = int(length * RATE)
    out, last = [], 0.0
    for i in range(n):
        white = rng.uniform(-1.0, 1.0)
        out.append((white - last) * math.exp(-70.0 * i / RATE))  # a crude high-pass
        last = white
    return out


PIANO = ((1, 1.0), (2, 0.35), (3, 0.12))
BASS = ((1, 1.0), (2, 0.25))


def track(bpm, chords, melody, seed, drums):
    """chords: a (root, third, fifth) MIDI triad a bar; melody: (beat, MIDI note, beats)."""
    loop = Loop(bpm, len(chords))
    b = loop.beat
    rng = random.Random(seed)
    for bar, (root, third, fifth) in enumerate(chords):
        at = bar * 4
        loop.add(at, note(midi(root - 24), 4 * b, decay=0.8, harmonics=BASS), 0.30)
        # A broken chord in eighths, up and back.
        for k, n in enumerate((root, third, fifth, root + 12, fifth, third, root, third)):
            loop.add(at + k * 0.5, note(midi(n), 0.9 * b, decay=4.0, harmonics=PIANO), 0.11)
        if drums:
            for beat in (0, 2):
                loop.add(at + beat, kick(), 0.45)
            for k in range(8):
                loop.add(at + k * 0.5 + 0.25, hat(rng), 0.06 if k % 2 else 0.035)
    for beat, n, beats in melody:
        loop.add(beat, note(midi(n), beats * b, attack=0.02, decay=1.5, harmonics=PIANO), 0.20)
    peak = max(abs(v) for v in loop.out) or 1.0
    return [v * 0.8 / peak for v in loop.out]


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples))


# C - A minor - F - G: the menu's, slow and without drums.
MENU = track(
    108,
    [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)],
    [(0, 76, 2), (2, 74, 1), (3, 72, 1), (4, 72, 3), (8, 69, 2), (10, 72, 2),
     (12, 71, 2), (14, 74, 2)],
    seed=7,
    drums=False,
)

# G - E minor - C - D at a quicker pace, with kick and hats, for play.
PLAY = track(
    132,
    [(55, 59, 62), (52, 55, 59), (48, 52, 55), (50, 54, 57)],
    [(0, 74, 1), (1, 79, 1), (2, 78, 1), (3, 74, 1), (4, 76, 2), (6, 71, 2),
     (8, 72, 1), (9, 76, 1), (10, 79, 2), (12, 78, 1.5), (13.5, 76, 0.5), (14, 74, 2)],
    seed=11,
    drums=True,
)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "music")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in (("menu", MENU), ("play", PLAY)):
        write(os.path.join(out_dir, name + ".wav"), samples)


if __name__ == "__main__":
    main()
