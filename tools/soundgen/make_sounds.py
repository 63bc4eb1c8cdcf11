#!/usr/bin/env python3
"""Writes the game's synthesised sound clips into assets/Resources/Audio/.

click.wav: a short soft UI click. win.wav: a bright ascending arpeggio jingle.
Both 44100 Hz, 16-bit PCM, mono. Output is deterministic.
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
ROOT = Path(__file__).resolve().parents[2]
AUDIO_DIR = ROOT / "assets" / "Resources" / "Audio"


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buffer, samples, start_seconds):
    start = int(round(start_seconds * RATE))
    needed = start + len(samples)
    if needed > len(buffer):
        buffer.extend([0.0] * (needed - len(buffer)))
    for i, value in enumerate(samples):
        buffer[start + i] += value


def fade(samples, fade_in, fade_out):
    """Raised-cosine ramps at both ends so the clip starts and stops at zero."""
    n_in = max(1, int(fade_in * RATE))
    n_out = max(1, int(fade_out * RATE))
    out = list(samples)
    for i in range(min(n_in, len(out))):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, len(out))):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples] if top > 0 else samples


def click():
    """~60 ms: a damped 1.4 kHz ping over a faint low thump, no noise so it stays soft."""
    length = int(0.060 * RATE)
    out = []
    for i in range(length):
        t = i / RATE
        ping = math.sin(2 * math.pi * 1400 * t) * math.exp(-t / 0.010)
        body = 0.6 * math.sin(2 * math.pi * 420 * t) * math.exp(-t / 0.018)
        out.append(ping + body)
    return normalise(fade(out, 0.0015, 0.012), 0.45)


def note(frequency, seconds, level):
    """A bell-ish tone: fundamental plus soft octave and fifth partials, fast attack, exponential decay."""
    length = int(seconds * RATE)
    attack = int(0.008 * RATE)
    out = []
    for i in range(length):
        t = i / RATE
        envelope = (i / attack if i < attack else 1.0) * math.exp(-t / (seconds * 0.45))
        tone = (math.sin(2 * math.pi * frequency * t)
                + 0.35 * math.sin(2 * math.pi * 2 * frequency * t)
                + 0.12 * math.sin(2 * math.pi * 3 * frequency * t))
        out.append(level * envelope * tone)
    return fade(out, 0.002, 0.02)


def win():
    """~1.2 s: C major arpeggio C5 E5 G5 C6, then a held C major chord that rings out."""
    c5, e5, g5, c6 = 523.25, 659.26, 783.99, 1046.50
    step = 0.11
    buffer = silence(1.2)
    for index, frequency in enumerate((c5, e5, g5, c6)):
        mix_into(buffer, note(frequency, 0.30, 0.8), index * step)
    chord_start = 4 * step + 0.02
    chord_length = 1.2 - chord_start
    for frequency in (c5, e5, g5, c6):
        mix_into(buffer, note(frequency, chord_length, 0.45), chord_start)
    buffer = buffer[:int(1.2 * RATE)]
    return normalise(fade(buffer, 0.003, 0.15), 0.7)


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    AUDIO_DIR.mkdir(parents=True, exist_ok=True)
    for name, samples in (("click.wav", click()), ("win.wav", win())):
        path = AUDIO_DIR / name
        write_wav(path, samples)
        print(f"{path.relative_to(ROOT)}: {len(samples) / RATE * 1000:.0f} ms, "
              f"peak {max(abs(s) for s in samples):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
