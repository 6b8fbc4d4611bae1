"""What Dribbo's data generators share: where the repository is, and how a
generated sound becomes an Ogg Vorbis file."""

import os
import subprocess
import tempfile
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 22050


def out(*parts):
    """The path of a file under the repository root, its folder made."""
    path = os.path.join(ROOT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_ogg(samples, path, serial):
    """Encodes float samples in [-1, 1] (mono, or frames x channels) at RATE.
    A fixed stream serial and no comments keep the output byte-identical
    from run to run."""
    pcm = np.clip(samples, -1.0, 1.0)
    channels = 1 if pcm.ndim == 1 else pcm.shape[1]
    data = (pcm * 32767).astype("<i2").tobytes()
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "sound.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data)
        subprocess.run(["oggenc", "-Q", "-q", "3", "-s", str(serial), "--discard-comments",
                        "-o", path, wav_path], check=True)


def lowpass(signal, cutoff):
    """One-pole low-pass filter at RATE."""
    k = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    y = 0.0
    result = np.empty_like(signal)
    for i, s in enumerate(signal):
        y += k * (s - y)
        result[i] = y
    return result


def loop_lowpass(signal, cutoff):
    """The same filter run twice around a loop, so that the loop has no start."""
    k = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    y = 0.0
    for _ in range(2):
        result = np.empty_like(signal)
        for i, s in enumerate(signal):
            y += k * (s - y)
            result[i] = y
    return result


def normalise(pcm, peak):
    """Scales the samples so that the loudest one has the given peak."""
    return pcm * (peak / max(np.max(np.abs(pcm)), 1e-9))
