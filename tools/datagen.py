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
