#!/usr/bin/env python3
# Synthesises the game's sound clips into content/audio/: the looping background tune "bg", the
# neigh "Horse_Neighing", and the short effects (button, coin, track and player level-up, gift box,
# purchase, reward, notice). Mono, 16-bit, 22050 Hz. Deterministic: re-running gives the same files.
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


def write(name, samples, level=0.89):
    """`level` is the clip's peak: effects heard often (the coin) are mixed quieter."""
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = level / peak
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


def tones(notes, length, harmonics=3, noise_amp=0.0, seed=1):
    """Notes as (start s, duration s, hz, amp); each a soft-edged tone with a few harmonics and an
    exponential tail. Optional noise burst at the start (a click or a shake)."""
    n = int(RATE * length)
    out = [0.0] * n
    for start, dur, hz, amp in notes:
        s0 = int(start * RATE)
        for i in range(int((dur + 0.25) * RATE)):
            if s0 + i >= n:
                break
            t = i / RATE
            env = min(1.0, t / 0.004) * math.exp(-t / (dur * 0.6))
            v = sum(math.sin(2 * math.pi * hz * k * t) / (k * k) for k in range(1, harmonics + 1))
            out[s0 + i] += amp * env * v
    if noise_amp:
        rnd = Noise(seed)
        for i in range(min(n, int(0.03 * RATE))):
            out[i] += noise_amp * math.exp(-i / (0.006 * RATE)) * rnd.next()
    # A short fade at the end so no clip ends in a click.
    for i in range(min(n, int(0.01 * RATE))):
        out[n - 1 - i] *= i / (0.01 * RATE)
    return out


def effects():
    """The short clips, by name, with their peak level."""
    hz = note_hz
    return {
        # A soft pop: a short blip with a little click.
        "Button": (tones([(0, 0.04, hz(15), 0.8)], 0.09, harmonics=2, noise_amp=0.3, seed=3), 0.5),
        # Two bright bell tones; quiet, since many horses cross.
        "Coin": (tones([(0, 0.07, hz(26), 0.6), (0.06, 0.14, hz(31), 0.7)], 0.26, harmonics=2), 0.28),
        # A rising three-note arpeggio.
        "TrackLevelUp": (tones([(0, 0.1, hz(3), 0.6), (0.08, 0.1, hz(7), 0.6), (0.16, 0.25, hz(10), 0.7)], 0.55), 0.7),
        # A little fanfare ending on a chord.
        "PlayerLevelUp": (tones([(0, 0.12, hz(-2), 0.6), (0.12, 0.12, hz(2), 0.6), (0.24, 0.12, hz(5), 0.6),
                                 (0.36, 0.5, hz(10), 0.6), (0.36, 0.5, hz(14), 0.45), (0.36, 0.5, hz(17), 0.4)], 1.1), 0.8),
        # A sparkle: quick high notes over a shake.
        "GiftBox": (tones([(0.02 * i, 0.08, hz(24 + (i * 5) % 12), 0.35) for i in range(10)], 0.6,
                          harmonics=1, noise_amp=0.5, seed=5), 0.6),
        # A till's ring: a rattle, then two bells.
        "Purchase": (tones([(0.05, 0.12, hz(19), 0.6), (0.13, 0.3, hz(24), 0.7)], 0.55, noise_amp=0.8, seed=9), 0.7),
        # A bright major arpeggio.
        "Reward": (tones([(0, 0.1, hz(12), 0.5), (0.07, 0.1, hz(16), 0.5), (0.14, 0.1, hz(19), 0.5),
                          (0.21, 0.35, hz(24), 0.6)], 0.75), 0.7),
        # Two soft falling notes.
        "Notice": (tones([(0, 0.1, hz(7), 0.6), (0.11, 0.18, hz(2), 0.6)], 0.4, harmonics=2), 0.6),
    }


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("bg", background())
    write("Horse_Neighing", neigh())
    for name, (samples, level) in effects().items():
        write(name, samples, level)
