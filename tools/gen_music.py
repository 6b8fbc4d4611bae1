#!/usr/bin/python3
"""Composes Dribbo's music: the menu piece (data/snd/menu.ogg) and one piece
per world (data/worlds/N/music.ogg).

Every piece is a loop of whole bars. It is rendered once with every note's
tail that rings past the loop's end folded back onto its start, and its echo
and room are computed around the loop as well, so the stream that restarts
the file at its end plays on without a seam.

    tools/gen_music.py            writes the five files
    tools/gen_music.py --check    decodes them again and prints their measures

Debian's python3-numpy and vorbis-tools (oggenc, oggdec) are all it needs;
the output is the same on every run.
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

from datagen import RATE, out, write_ogg

TAIL = 4 * RATE           # longest ring of a note past the loop's end
PEAK = 0.8                # headroom for the codec's overshoot

MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
DORIAN = (0, 2, 3, 5, 7, 9, 10)


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- instruments

def envelope(n, attack, release, hold=None, sustain=1.0, decay=0.0):
    """Attack, a decay towards sustain while the note is held, then a release
    from wherever the level is at the note's end. Times in seconds."""
    t = np.arange(n) / RATE
    held = n / RATE if hold is None else hold
    level = np.minimum(t / max(attack, 1e-4), 1.0)
    if decay > 0:
        level = level * (sustain + (1 - sustain) * np.exp(-np.maximum(t - attack, 0) / decay))
    after = t > held
    if np.any(after):
        at_end = level[min(int(held * RATE), n - 1)]
        level[after] = at_end * np.exp(-(t[after] - held) / max(release, 1e-4))
    return level


def additive(freq, n, partials, phase=0.0):
    """Sum of harmonics (number, amplitude, decay in seconds or 0 for none),
    leaving out the ones above the band."""
    t = np.arange(n) / RATE
    wave_ = np.zeros(n)
    for k, amp, decay in partials:
        if freq * k >= RATE * 0.45:
            continue
        part = amp * np.sin(2 * np.pi * freq * k * t + phase * k)
        if decay > 0:
            part *= np.exp(-t / decay)
        wave_ += part
    return wave_


def saw(freq, n, bright, detune=0.0):
    """A band-limited, softened sawtooth, optionally two voices apart."""
    partials = [(k, np.exp(-k / bright) / k, 0.0) for k in range(1, 40)]
    if detune == 0.0:
        return additive(freq, n, partials)
    return 0.5 * (additive(freq * (1 + detune), n, partials)
                  + additive(freq * (1 - detune), n, partials, 1.3))


def fm(freq, n, ratio, index, index_decay, vibrato=0.0):
    t = np.arange(n) / RATE
    f = freq * (1 + vibrato * np.sin(2 * np.pi * 5.2 * t) * np.minimum(t / 0.3, 1))
    carrier_phase = 2 * np.pi * np.cumsum(f) / RATE
    modulator = np.sin(ratio * carrier_phase)
    return np.sin(carrier_phase + index * np.exp(-t / index_decay) * modulator)


def pluck(freq, n, rng, decay=0.995, soft=0.5):
    """Karplus-Strong string. The delay line is an integer number of samples,
    so the string is rendered at its own rate and resampled to the pitch."""
    period = max(int(RATE / freq), 2)
    natural = RATE / (period + 0.5)
    m = int(n * freq / natural) + 2
    y = np.zeros(m + period + 1)
    burst = rng.uniform(-1, 1, period)
    smooth = np.convolve(burst, np.ones(3) / 3, mode="same")
    y[1:period + 1] = (1 - soft) * burst + soft * smooth
    start = period + 1
    while start < len(y):
        end = min(start + period, len(y))
        y[start:end] = decay * 0.5 * (y[start - period:end - period]
                                       + y[start - period - 1:end - period - 1])
        start = end
    y = y[1:]
    positions = np.arange(n) * freq / natural
    return np.interp(positions, np.arange(len(y)), y)


def band_noise(rng, n, low, high):
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum[(freqs < low) | (freqs > high)] = 0
    noise = np.fft.irfft(spectrum, n)
    return noise / max(np.max(np.abs(noise)), 1e-9)


def kick(rng, hard=1.0):
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    f = 45 + 110 * hard * np.exp(-t / 0.035)
    body = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / (0.12 + 0.05 * hard))
    click = band_noise(rng, n, 1000, 5000) * np.exp(-t / 0.004) * 0.3
    return body + click


def snare(rng, tone=190.0, snap=0.16):
    n = int(0.3 * RATE)
    t = np.arange(n) / RATE
    noise = band_noise(rng, n, 1200, 8500) * np.exp(-t / snap)
    body = np.sin(2 * np.pi * tone * t) * np.exp(-t / 0.05)
    return 0.75 * noise + 0.5 * body


def hat(rng, open_=False):
    n = int((0.35 if open_ else 0.08) * RATE)
    t = np.arange(n) / RATE
    return band_noise(rng, n, 6000, 10500) * np.exp(-t / (0.12 if open_ else 0.018))


def rim(rng):
    n = int(0.08 * RATE)
    t = np.arange(n) / RATE
    return (0.6 * np.sin(2 * np.pi * 1700 * t) + 0.5 * band_noise(rng, n, 2000, 6000)) \
        * np.exp(-t / 0.012)


def shaker(rng):
    n = int(0.09 * RATE)
    t = np.arange(n) / RATE
    return band_noise(rng, n, 4000, 10000) * np.minimum(t / 0.02, 1) * np.exp(-t / 0.03)


# ---------------------------------------------------------------- the score

class Harmony:
    """A key and its chords, by scale degree from 0."""

    def __init__(self, root, scale):
        self.root = root
        self.scale = scale

    def pitch(self, step):
        """The midi note of a scale step (0 = the root, 7 = an octave up)."""
        octave, degree = divmod(step, 7)
        return self.root + 12 * octave + self.scale[degree]

    def chord(self, degree, size=3):
        return [degree + 2 * i for i in range(size)]

    def nearest(self, step, candidates):
        """The step nearest to `step` whose degree is one of the candidates'."""
        best = None
        for s in range(step - 4, step + 5):
            if any((s - c) % 7 == 0 for c in candidates):
                if best is None or abs(s - step) < abs(best - step):
                    best = s
        return best


class Track:
    """A stereo bus of the loop: notes are added at their onset and rolled
    around the end."""

    def __init__(self, length, pan=0.0, gain=1.0):
        self.length = length
        self.mono = np.zeros(length + TAIL)
        self.pan = pan
        self.gain = gain

    def add(self, at, sound):
        at = at % self.length
        end = min(at + len(sound), len(self.mono))
        self.mono[at:end] += sound[:end - at]
        if at + len(sound) > len(self.mono):
            rest = sound[end - at:]
            self.mono[:len(rest)] += rest

    def folded(self):
        loop = self.mono[:self.length].copy()
        loop[:TAIL] += self.mono[self.length:]
        return loop * self.gain

    def stereo(self):
        loop = self.folded()
        angle = (self.pan + 1) * np.pi / 4
        return np.stack([loop * np.cos(angle), loop * np.sin(angle)], axis=1)


def echo(stereo, delay, feedback, taps=5):
    """A ping-pong echo computed around the loop."""
    wet = np.zeros_like(stereo)
    for k in range(1, taps + 1):
        shifted = np.roll(stereo, k * delay, axis=0) * feedback ** k
        if k % 2:
            shifted = shifted[:, ::-1]
        wet += shifted
    return wet


def room(stereo, rng, amount):
    """A light room: a spread of soft, darkened reflections around the loop."""
    mono = stereo.mean(axis=1)
    spectrum = np.fft.rfft(mono)
    freqs = np.fft.rfftfreq(len(mono), 1.0 / RATE)
    dark = np.fft.irfft(spectrum / (1 + (freqs / 3000.0) ** 2), len(mono))
    wet = np.zeros_like(stereo)
    for i in range(14):
        for ch in range(2):
            delay = int(rng.uniform(0.02, 0.35) * RATE)
            wet[:, ch] += np.roll(dark, delay) * np.exp(-delay / RATE / 0.25) * rng.uniform(0.5, 1)
    return wet * amount / 7


class Piece:
    """One loop of bars at a tempo; times are counted in sixteenth notes."""

    def __init__(self, bpm, bars, seed):
        self.step = int(round(RATE * 15.0 / bpm))      # samples per sixteenth
        self.bars = bars
        self.length = self.step * 16 * bars
        self.rng = np.random.default_rng(seed)
        self.tracks = {}

    def track(self, name, pan=0.0, gain=1.0):
        if name not in self.tracks:
            self.tracks[name] = Track(self.length, pan, gain)
        return self.tracks[name]

    def gains(self, **levels):
        for name, gain in levels.items():
            self.track(name).gain = gain

    def at(self, bar, sixteenth, swing=0.0):
        offset = swing * self.step if sixteenth % 2 else 0.0
        return int(bar * 16 * self.step + sixteenth * self.step + offset)

    def seconds(self, sixteenths):
        return sixteenths * self.step / RATE


def drums(piece, bar, pattern, kit, swing=0.0):
    """A bar of drums from step strings: 'x' full, 'o' soft, '.' rest."""
    for name, steps in pattern.items():
        length = len(steps)
        for i, c in enumerate(steps):
            if c == ".":
                continue
            sixteenth = i * 16 // length
            velocity = 1.0 if c == "x" else 0.45
            sound = kit[name][piece.rng.integers(len(kit[name]))]
            piece.track(name).add(piece.at(bar, sixteenth, swing), sound * velocity)


def make_kit(rng, hard=1.0):
    return {
        "kick": [kick(rng, hard) for _ in range(2)],
        "snare": [snare(rng) for _ in range(3)],
        "hat": [hat(rng) for _ in range(4)],
        "open": [hat(rng, True) for _ in range(2)],
        "rim": [rim(rng) for _ in range(2)],
        "shaker": [shaker(rng) for _ in range(4)],
    }


RHYTHMS = {
    # onsets and lengths in sixteenths, one bar each
    "even": [(0, 4), (4, 2), (6, 2), (8, 4), (12, 4)],
    "long": [(0, 6), (6, 2), (8, 8)],
    "skip": [(0, 3), (3, 3), (6, 2), (8, 3), (11, 3), (14, 2)],
    "busy": [(0, 2), (2, 2), (4, 2), (6, 2), (8, 4), (12, 2), (14, 2)],
    "held": [(0, 12), (12, 4)],
    "pickup": [(0, 4), (4, 4), (8, 2), (10, 2), (12, 4)],
    "drive": [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 2), (14, 2)],
    "sparse": [(0, 8), (10, 6)],
    "end": [(0, 4), (4, 4), (8, 8)],
}


def phrase(harmony, chords, rhythms, rng, start, low, high):
    """A melody over a list of chords (one per bar): on the strong sixteenths
    the tune lands on a chord tone, between them it moves by step, and the
    last note comes home to the chord's root. Returns (bar, onset, length,
    scale step) tuples."""
    notes = []
    step = start
    for bar, (degree, rhythm) in enumerate(zip(chords, rhythms)):
        tones = harmony.chord(degree)
        for i, (onset, length) in enumerate(RHYTHMS[rhythm]):
            if onset % 8 == 0:
                step = harmony.nearest(step + int(rng.integers(-2, 3)), tones)
            else:
                step += int(rng.choice([-1, -1, 1, 1, 2, -2, 0]))
            if step > high:
                step -= 2
            if step < low:
                step += 2
            notes.append((bar, onset, length, step))
    last_bar, onset, length, step = notes[-1]
    notes[-1] = (last_bar, onset, length, harmony.nearest(step, [chords[-1]]))
    return notes


def melody_section(harmony, chords, rhythms, rng, start, low, high):
    """An eight-bar period: a four-bar question, then an answer that starts
    like the question and ends differently."""
    question = phrase(harmony, chords[:4], rhythms[:4], rng, start, low, high)
    opening = [n for n in question if n[0] < 2]
    rest = phrase(harmony, chords[6:8], rhythms[6:8], rng, opening[-1][3], low, high)
    answer = [(b + 4, o, l, harmony.nearest(s, harmony.chord(chords[4 + b])) if o == 0 else s)
              for b, o, l, s in opening]
    answer += [(b + 6, o, l, s) for b, o, l, s in rest]
    return question + answer


def themes(key, rng, low, high, *specs):
    """The eight-bar tunes of a piece by name, from (name, chords, rhythms,
    first scale step) each."""
    return {name: melody_section(key, chords, rhythms, rng, start, low, high)
            for name, chords, rhythms, start in specs}


def play_melody(piece, harmony, bar0, notes, voice, track, octave=0, swing=0.0):
    for bar, onset, length, step in notes:
        midi = harmony.pitch(step) + 12 * octave
        hold = piece.seconds(length)
        track.add(piece.at(bar0 + bar, onset, swing), voice(hz(midi), hold))


def render(piece, rng, mix):
    """Sums the tracks, adds the shared echo and room, and masters."""
    dry = sum(piece.tracks[name].stereo() for name in piece.tracks)
    sends = mix.get("echo", {})
    wet = sum(piece.tracks[name].stereo() * amount for name, amount in sends.items()
              if name in piece.tracks)
    total = dry
    if sends:
        total = total + echo(wet, mix["echo_delay"], mix.get("echo_feedback", 0.4))
    total = total + room(dry, rng, mix.get("room", 0.3))
    total -= total.mean(axis=0)
    total /= np.max(np.abs(total))
    drive = mix.get("drive", 1.2)
    total = np.tanh(drive * total) / np.tanh(drive)
    return total * (PEAK / np.max(np.abs(total)))


# ---------------------------------------------------------------- the pieces

def world1():
    """Bright and light: a flute-like tune over plucked chords in D major."""
    piece = Piece(bpm=116, bars=48, seed=101)
    rng = piece.rng
    key = Harmony(62, MAJOR)
    kit = make_kit(rng, 0.8)
    verse = [0, 4, 5, 3, 0, 4, 3, 4]
    bridge = [3, 4, 2, 5, 3, 4, 1, 4]
    form = [("A", verse), ("A2", verse), ("B", bridge), ("A", verse), ("B2", bridge), ("A2", verse)]
    lead = piece.track("lead", 0.1, 0.34)
    pluck_track = piece.track("pluck", -0.35, 0.20)
    bass = piece.track("bass", 0.0, 0.45)

    def flute(f, hold):
        n = int((hold + 0.4) * RATE)
        tone = fm(f, n, 1.0, 0.6, 0.4, vibrato=0.004) + 0.25 * additive(f, n, [(2, 1, 0), (3, 0.4, 0)])
        return tone * envelope(n, 0.03, 0.12, hold * 0.9)

    def bell(f, hold):
        n = int(1.6 * RATE)
        return fm(f * 2, n, 3.5, 2.0, 0.15) * envelope(n, 0.002, 0.5, 0.05, 0.0, 0.5) * 0.5

    melodies = themes(key, rng, 4, 13,
                      ("A", verse, ["even", "skip", "pickup", "long", "even", "skip", "busy", "end"], 7),
                      ("B", bridge, ["long", "pickup", "held", "skip", "long", "even", "pickup", "end"], 9))
    for section, (name, chords) in enumerate(form):
        bar0 = section * 8
        notes = melodies[name[0]]
        play_melody(piece, key, bar0, notes, flute, lead)
        if name.endswith("2"):
            play_melody(piece, key, bar0, notes[::3], bell, piece.track("bell", 0.5, 0.22), 1)
        for bar, degree in enumerate(chords):
            tones = [key.pitch(s) for s in key.chord(degree)]
            for i in range(8):
                midi = tones[[0, 1, 2, 1, 0, 2, 1, 2][i] % 3] + (12 if i % 4 == 2 else 0)
                pluck_track.add(piece.at(bar0 + bar, 2 * i),
                                pluck(hz(midi), int(0.8 * RATE), rng, 0.993) * (1 if i % 2 == 0 else 0.7))
            root = key.pitch(degree) - 24
            for onset, midi, length in [(0, root, 5), (6, root + 7, 2), (8, root, 4), (12, root + 12, 3)]:
                n = int(piece.seconds(length + 2) * RATE)
                tone = additive(hz(midi), n, [(1, 1, 0), (2, 0.35, 0.2), (3, 0.15, 0.1)])
                bass.add(piece.at(bar0 + bar, onset), tone * envelope(n, 0.01, 0.06, piece.seconds(length)))
            pattern = {"kick": "x.......x.x.....", "snare": "....x.......x...",
                       "hat": "x.o.x.o.x.o.x.o.", "shaker": "..o...o...o...o."}
            if section == 0 and bar < 2:
                pattern = {"shaker": "..o...o...o...o."}
            drums(piece, bar0 + bar, pattern, kit)
    piece.gains(kick=0.5, snare=0.22, hat=0.12, shaker=0.12)
    piece.track("hat").pan = 0.3
    piece.track("shaker").pan = -0.4
    return render(piece, rng, {"echo": {"lead": 0.25, "bell": 0.5}, "echo_delay": piece.step * 3,
                               "room": 0.35})


def world2():
    """Bouncy: a swung, staccato tune over an octave-jumping bass in F major."""
    piece = Piece(bpm=128, bars=48, seed=202)
    rng = piece.rng
    key = Harmony(65, MAJOR)
    kit = make_kit(rng, 1.0)
    swing = 0.33
    verse = [0, 5, 1, 4, 0, 5, 1, 4]
    chorus = [3, 4, 0, 5, 3, 4, 0, 0]
    form = [("A", verse), ("B", chorus), ("A", verse), ("C", verse), ("B", chorus), ("B2", chorus)]
    lead = piece.track("lead", -0.1, 0.30)
    comp = piece.track("comp", 0.35, 0.16)
    bass = piece.track("bass", 0.0, 0.42)

    def pip(f, hold):
        n = int((min(hold, 0.18) + 0.25) * RATE)
        tone = additive(f, n, [(1, 1, 0), (3, 0.33, 0), (5, 0.2, 0), (7, 0.14, 0)])
        return tone * envelope(n, 0.004, 0.06, min(hold, 0.18), 0.5, 0.1)

    def marimba(f, hold):
        n = int(0.9 * RATE)
        return fm(f, n, 4.0, 1.6, 0.03) * envelope(n, 0.001, 0.2, 0.0, 0.0, 0.25)

    melodies = themes(key, rng, 2, 12,
                      ("A", verse, ["skip", "busy", "skip", "end", "skip", "busy", "drive", "end"], 7),
                      ("B", chorus, ["pickup", "skip", "pickup", "long", "pickup", "skip", "busy", "end"], 9),
                      ("C", verse, ["sparse", "skip", "sparse", "held", "sparse", "skip", "pickup", "end"], 4))
    for section, (name, chords) in enumerate(form):
        bar0 = section * 8
        notes = melodies[name[0]]
        play_melody(piece, key, bar0, notes, pip, lead, swing=swing)
        if name in ("B2", "C"):
            play_melody(piece, key, bar0, notes, marimba, piece.track("marimba", 0.45, 0.22),
                        -1 if name == "C" else 1, swing=swing)
        for bar, degree in enumerate(chords):
            tones = [key.pitch(s) - 12 for s in key.chord(degree, 4)]
            for onset in (2, 6, 10, 14):
                n = int(0.25 * RATE)
                stab = sum(additive(hz(m), n, [(1, 1, 0.1), (2, 0.5, 0.05), (3, 0.2, 0.03)]) for m in tones)
                comp.add(piece.at(bar0 + bar, onset, swing), stab * envelope(n, 0.003, 0.04, 0.08) * 0.4)
            root = key.pitch(degree) - 24
            for onset, midi in [(0, root), (4, root + 12), (6, root + 7), (8, root), (12, root + 12),
                                (14, root + 4)]:
                bass.add(piece.at(bar0 + bar, onset, swing),
                         pluck(hz(midi), int(0.5 * RATE), rng, 0.99, 0.8) * envelope(int(0.5 * RATE), 0.002, 0.05, 0.3))
            pattern = {"kick": "x.....x.x.......", "snare": "....x.......x..o",
                       "hat": "x.xox.xox.xox.xo", "rim": "..........o....."}
            if name == "C":
                pattern = {"kick": "x.......x.......", "rim": "....x.......x...", "hat": "x.x.x.x.x.x.x.x."}
            if bar == 7:
                pattern["snare"] = "....x...x.x.xxxx"
            drums(piece, bar0 + bar, pattern, kit, swing)
    piece.gains(kick=0.5, snare=0.25, hat=0.13, rim=0.2)
    piece.track("hat").pan = -0.3
    return render(piece, rng, {"echo": {"lead": 0.15, "marimba": 0.3}, "echo_delay": piece.step * 2,
                               "room": 0.25, "drive": 2.2})


def world3():
    """Cool and mysterious: slow pads and a ringing bell tune in D dorian,
    with rim clicks instead of a snare."""
    piece = Piece(bpm=88, bars=32, seed=303)
    rng = piece.rng
    key = Harmony(62, DORIAN)
    kit = make_kit(rng, 0.7)
    verse = [0, 3, 5, 4, 0, 3, 2, 6]
    other = [5, 3, 0, 4, 5, 3, 6, 6]
    form = [("A", verse), ("B", other), ("A", verse), ("B2", other)]
    pad = piece.track("pad", 0.0, 0.22)
    lead = piece.track("lead", 0.2, 0.32)
    bass = piece.track("bass", 0.0, 0.45)
    arp = piece.track("arp", -0.45, 0.12)

    def glass(f, hold):
        n = int((hold + 1.5) * RATE)
        tone = fm(f, n, 2.0, 1.2, 0.6, vibrato=0.003) * 0.7 + 0.3 * fm(f * 2, n, 3.01, 1.0, 0.2)
        return tone * envelope(n, 0.02, 0.8, hold, 0.5, 0.6)

    melodies = themes(key, rng, 3, 12,
                      ("A", verse, ["long", "held", "sparse", "held", "long", "held", "sparse", "held"], 7),
                      ("B", other, ["sparse", "long", "even", "held", "sparse", "long", "pickup", "held"], 9))
    for section, (name, chords) in enumerate(form):
        bar0 = section * 8
        play_melody(piece, key, bar0, melodies[name[0]], glass, lead)
        for bar, degree in enumerate(chords):
            hold = piece.seconds(16)
            n = int((hold + 1.2) * RATE)
            tones = [key.pitch(s) - 12 for s in key.chord(degree, 4)]
            chord = sum(saw(hz(m), n, 4.0, 0.004) for m in tones)
            pad.add(piece.at(bar0 + bar, 0), chord * envelope(n, 0.6, 1.0, hold))
            bn = int((hold + 0.5) * RATE)
            root = key.pitch(degree) - 24
            bass.add(piece.at(bar0 + bar, 0),
                     additive(hz(root), bn, [(1, 1, 0), (2, 0.3, 0), (3, 0.1, 0)]) * envelope(bn, 0.05, 0.3, hold * 0.9))
            if section % 2 == 1 or name == "B2":
                for i in range(8):
                    midi = tones[[0, 2, 1, 3, 2, 1, 3, 2][i]] + 24
                    arp.add(piece.at(bar0 + bar, 2 * i), pluck(hz(midi), int(0.7 * RATE), rng, 0.992))
            pattern = {"kick": "x.........x.....", "rim": "....x.......x...", "hat": "..o...o...o...oo"}
            if section == 0 and bar < 4:
                pattern = {"hat": "..o...o...o...o."}
            drums(piece, bar0 + bar, pattern, kit)
    piece.gains(kick=0.5, rim=0.2, hat=0.09)
    piece.track("hat").pan = 0.4
    return render(piece, rng, {"echo": {"lead": 0.45, "arp": 0.4}, "echo_delay": piece.step * 3,
                               "echo_feedback": 0.5, "room": 0.6})


def world4():
    """Driving and intense: eighth-note saw bass, four on the floor and a
    bright lead with power-chord stabs in E minor."""
    piece = Piece(bpm=140, bars=56, seed=404)
    rng = piece.rng
    key = Harmony(64, MINOR)
    kit = make_kit(rng, 1.3)
    verse = [0, 0, 5, 6, 0, 0, 5, 4]
    climb = [5, 6, 0, 0, 5, 6, 3, 4]
    form = [("I", verse), ("A", verse), ("B", climb), ("A", verse), ("B", climb), ("C", verse),
            ("B2", climb)]
    lead = piece.track("lead", 0.15, 0.26)
    stabs = piece.track("stabs", -0.3, 0.17)
    bass = piece.track("bass", 0.0, 0.36)

    def lead_voice(f, hold):
        n = int((hold + 0.15) * RATE)
        t = np.arange(n) / RATE
        vib = 1 + 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.25, 1)
        phase = 2 * np.pi * np.cumsum(f * vib) / RATE
        tone = sum(np.exp(-k / 6.0) / k * np.sin(k * phase) for k in range(1, 24) if f * k < RATE * 0.45)
        return tone * envelope(n, 0.01, 0.05, hold, 0.75, 0.2)

    melodies = themes(key, rng, 4, 14,
                      ("A", verse, ["drive", "even", "drive", "long", "drive", "even", "busy", "end"], 7),
                      ("B", climb, ["long", "pickup", "drive", "held", "long", "pickup", "busy", "end"], 9),
                      ("C", verse, ["held", "held", "long", "held", "held", "held", "long", "held"], 11))
    for section, (name, chords) in enumerate(form):
        bar0 = section * 8
        if name != "I":
            play_melody(piece, key, bar0, melodies[name[0]], lead_voice, lead)
        if name == "B2":
            play_melody(piece, key, bar0, melodies["B"], lead_voice, piece.track("lead2", -0.2, 0.12), -1)
        for bar, degree in enumerate(chords):
            root = key.pitch(degree) - 24
            for i in range(8):
                midi = root + (12 if i in (3, 7) else 0)
                n = int(piece.seconds(2) * RATE)
                tone = saw(hz(midi), n, 7.0)
                bass.add(piece.at(bar0 + bar, 2 * i), tone * envelope(n, 0.003, 0.03, piece.seconds(1.6), 0.6, 0.08))
            power = [root + 24, root + 31, root + 36]
            for onset in ((0, 6, 12) if name != "C" else (0,)):
                n = int(0.5 * RATE)
                chord = sum(saw(hz(m), n, 5.0, 0.006) for m in power)
                stabs.add(piece.at(bar0 + bar, onset), chord * envelope(n, 0.004, 0.1, 0.22 if name != "C" else 0.45))
            pattern = {"kick": "x...x...x...x...", "snare": "....x.......x...",
                       "hat": "oxoxoxoxoxoxoxox", "open": "..x...x...x...x."}
            if name == "I" and bar < 4:
                pattern = {"kick": "x...x...x...x...", "hat": "oxoxoxoxoxoxoxox"}
            if bar == 7:
                pattern["snare"] = "....x.x.x.xxxxxx"
            drums(piece, bar0 + bar, pattern, kit)
    piece.gains(kick=0.55, snare=0.3, hat=0.1, open=0.07)
    piece.track("hat").pan = 0.35
    piece.track("open").pan = -0.35
    return render(piece, rng, {"echo": {"lead": 0.2}, "echo_delay": piece.step * 3, "room": 0.2,
                               "drive": 1.6})


def menu():
    """Friendly: a warm piano-like tune and a strummed string in C major,
    unhurried, with brushes."""
    piece = Piece(bpm=100, bars=32, seed=505)
    rng = piece.rng
    key = Harmony(60, MAJOR)
    kit = make_kit(rng, 0.6)
    verse = [0, 5, 3, 4, 0, 5, 1, 4]
    other = [3, 4, 2, 5, 3, 4, 0, 4]
    form = [("A", verse), ("B", other), ("A", verse), ("B", other)]
    lead = piece.track("lead", -0.1, 0.36)
    strum = piece.track("strum", 0.3, 0.14)
    bass = piece.track("bass", 0.0, 0.4)

    def piano(f, hold):
        n = int((hold + 0.8) * RATE)
        tone = additive(f, n, [(1, 1, 1.2), (2, 0.5, 0.6), (3, 0.25, 0.35), (4, 0.12, 0.25), (5, 0.06, 0.2)])
        return tone * envelope(n, 0.004, 0.25, hold)

    melodies = themes(key, rng, 5, 14,
                      ("A", verse, ["even", "long", "pickup", "held", "even", "long", "skip", "end"], 9),
                      ("B", other, ["long", "even", "long", "pickup", "long", "even", "busy", "end"], 11))
    for section, (name, chords) in enumerate(form):
        bar0 = section * 8
        play_melody(piece, key, bar0, melodies[name], piano, lead)
        for bar, degree in enumerate(chords):
            tones = [key.pitch(s) for s in key.chord(degree)] + [key.pitch(degree) + 12]
            for onset, down in [(0, True), (4, False), (6, True), (10, False), (12, True)]:
                order = tones if down else tones[::-1]
                for k, midi in enumerate(order):
                    n = int(1.2 * RATE)
                    strum.add(piece.at(bar0 + bar, onset) + int(k * 0.012 * RATE),
                              pluck(hz(midi), n, rng, 0.994, 0.6) * (0.8 if down else 0.5))
            root = key.pitch(degree) - 24
            for onset, midi, length in [(0, root, 6), (6, root + 7, 2), (8, root + 12, 6), (14, root + 7, 2)]:
                n = int(piece.seconds(length + 2) * RATE)
                tone = additive(hz(midi), n, [(1, 1, 0), (2, 0.25, 0.3)])
                bass.add(piece.at(bar0 + bar, onset), tone * envelope(n, 0.01, 0.08, piece.seconds(length)))
            drums(piece, bar0 + bar, {"kick": "x.......x.......", "rim": "....o.......o...",
                                      "shaker": "o.oxo.oxo.oxo.ox"}, kit)
    piece.gains(kick=0.4, rim=0.18, shaker=0.1)
    piece.track("shaker").pan = 0.45
    return render(piece, rng, {"echo": {"lead": 0.2}, "echo_delay": piece.step * 4, "room": 0.4})


PIECES = [
    (("data", "snd", "menu.ogg"), menu, 700),
    (("data", "worlds", "1", "music.ogg"), world1, 701),
    (("data", "worlds", "2", "music.ogg"), world2, 702),
    (("data", "worlds", "3", "music.ogg"), world3, 703),
    (("data", "worlds", "4", "music.ogg"), world4, 704),
]


# ---------------------------------------------------------------- checking

def decode(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "music.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav_path, path], check=True)
        with wave.open(wav_path, "rb") as w:
            rate, channels = w.getframerate(), w.getnchannels()
            data = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768
    return rate, data.reshape(-1, channels)


def measures(path):
    """Duration, size, peak, loudness, the jump across the loop's seam against
    the ordinary sample-to-sample steps, and how many different pitch classes
    carry the sound (a single tone has one)."""
    rate, pcm = decode(path)
    mono = pcm.mean(axis=1)
    steps = np.abs(np.diff(mono))
    seam = abs(mono[0] - mono[-1])
    around = np.concatenate([mono[-200:], mono[:200]])
    local = np.abs(np.diff(around))
    chroma = np.zeros(12)
    spectrum = np.abs(np.fft.rfft(mono[: rate * 30]))
    freqs = np.fft.rfftfreq(min(len(mono), rate * 30), 1.0 / rate)
    band = (freqs > 60) & (freqs < 2000)
    notes = np.round(12 * np.log2(freqs[band] / 440.0)).astype(int) % 12
    np.add.at(chroma, notes, spectrum[band] ** 2)
    chroma /= chroma.max()
    return {
        "seconds": len(mono) / rate,
        "kbytes": os.path.getsize(path) / 1024,
        "peak": float(np.max(np.abs(pcm))),
        "rms_db": float(20 * np.log10(np.sqrt(np.mean(pcm ** 2)))),
        "seam": float(seam),
        "step_p99": float(np.percentile(steps, 99)),
        "local_max": float(local.max()),
        "pitch_classes": int(np.sum(chroma > 0.2)),
    }


def main():
    if "--check" in sys.argv:
        for parts, _, _ in PIECES:
            m = measures(os.path.join(*((out(*parts),))))
            print("%-26s %6.1f s %6.0f KB peak %.3f rms %5.1f dB seam %.4f (largest step around "
                  "it %.4f, p99 step %.4f) pitch classes %d"
                  % ("/".join(parts), m["seconds"], m["kbytes"], m["peak"], m["rms_db"], m["seam"],
                     m["local_max"], m["step_p99"], m["pitch_classes"]))
        return
    only = [a for a in sys.argv[1:] if not a.startswith("-")]
    for parts, make, serial in PIECES:
        if only and make.__name__ not in only:
            continue
        write_ogg(make(), out(*parts), serial)


if __name__ == "__main__":
    main()
