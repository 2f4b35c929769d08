#!/usr/bin/env python3
# Synthesises the game's sound clips into content/audio/: the looping background tune "bg" and
# the neigh "Horse_Neighing". Mono, 16-bit, 22050 Hz. Deterministic: re-running gives the same files.
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")


class Noise:
    """A small linear congruential generator, so the clips do not depend on any library's random."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.89 / peak
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * gain * 32767))) for s in samples))


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def triangle(phase):
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def background():
    """Two bars at 120 beats a minute (4 s). Note tails that run past the end wrap to the start,
    so the loop has no seam."""
    beat = 0.5
    length = int(RATE * beat * 8)
    buf = [0.0] * length

    def add(start_beat, beats, hz, amp, shape, decay):
        start = int(start_beat * beat * RATE)
        n = int((beats * beat + decay * 3) * RATE)
        phase = 0.0
        for i in range(n):
            t = i / RATE
            env = min(1.0, t / 0.01) * math.exp(-t / decay)
            if t > beats * beat:
                env *= math.exp(-(t - beats * beat) / 0.05)
            phase += hz / RATE
            buf[(start + i) % length] += amp * env * shape(phase)

    sine = lambda p: math.sin(2 * math.pi * p)
    # A jaunty pentatonic tune in G (semitones from A4).
    melody = [(0, 1, -2), (1, 0.5, 2), (1.5, 0.5, 5), (2, 1, 7), (3, 1, 5),
              (4, 0.5, 2), (4.5, 0.5, 0), (5, 1, -2), (6, 0.5, 0), (6.5, 0.5, 2), (7, 1, -2)]
    for start, beats, semis in melody:
        add(start, beats, note_hz(semis), 0.35, triangle, 0.28)
    # Bass on every beat: G, G, D, D, C, C, D, D.
    for b, semis in enumerate([-26, -26, -19, -19, -21, -21, -19, -19]):
        add(b, 0.9, note_hz(semis), 0.45, sine, 0.35)
    # A light off-beat tick.
    noise = Noise(7)
    for b in range(8):
        start = int((b + 0.5) * beat * RATE)
        for i in range(int(0.04 * RATE)):
            buf[(start + i) % length] += 0.08 * math.exp(-i / (0.008 * RATE)) * noise.next()
    return buf


def neigh():
    """A whinny: a fast rise, then a wavering fall with a strong vibrato, and a breathy snort."""
    length = int(RATE * 1.4)
    out = []
    phase = 0.0
    noise = Noise(11)
    low = 0.0
    for i in range(length):
        t = i / RATE
        if t < 0.12:
            contour = 420 + (980 - 420) * (t / 0.12)
        else:
            contour = 980 - 430 * min(1.0, (t - 0.12) / 1.0) ** 0.7
        vibrato = 1.0 + 0.09 * math.sin(2 * math.pi * 11.0 * t) * min(1.0, t / 0.2)
        phase += contour * vibrato / RATE
        voiced = sum(math.sin(2 * math.pi * k * phase) / k ** 1.3 for k in range(1, 7))
        env = min(1.0, t / 0.03) * (1.0 if t < 0.9 else math.exp(-(t - 0.9) / 0.12))
        tremolo = 0.75 + 0.25 * math.sin(2 * math.pi * 22.0 * t)
        low += 0.15 * (noise.next() - low)  # breath: low-passed noise, strongest at the end
        breath = low * (0.25 + 0.9 * max(0.0, t - 0.9) / 0.5) * min(1.0, (1.4 - t) / 0.1)
        out.append(voiced * env * tremolo * 0.6 + breath)
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("bg", background())
    write("Horse_Neighing", neigh())
