#!/usr/bin/env python3
"""Synthesises the default sound effects and tunes of the program folder.

Usage: make_sounds.py OUTDIR
Writes 22050 Hz mono 16-bit WAV files: the effects under their final names and
the tunes as tune_<name>.wav (the asset script encodes those to MP3).
Pure Python: additive tones with envelopes, noise bursts and sweeps.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
random.seed(7)


def silence(sec):
    return [0.0] * int(sec * RATE)


def tone(freq, sec, vol=0.5, attack=0.005, decay=None, harmonics=(1.0,), vibrato=0.0, slide_to=None):
    """A note: sum of harmonics, linear attack, exponential or linear release."""
    n = int(sec * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if slide_to is None else freq + (slide_to - freq) * (i / max(1, n - 1))
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics))
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is None:
            env *= max(0.0, 1 - i / n) ** 1.5
        else:
            env *= math.exp(-t / decay)
        out.append(vol * env * s)
    return out


def square(freq, sec, vol=0.3):
    n = int(sec * RATE)
    return [vol * (1 if math.sin(2 * math.pi * freq * i / RATE) >= 0 else -1) * min(1, (n - i) / (0.02 * RATE)) for i in range(n)]


def noise(sec, vol=0.4, decay=0.05, lowpass=0.3):
    out, y = [], 0.0
    for i in range(int(sec * RATE)):
        y += lowpass * (random.uniform(-1, 1) - y)
        out.append(vol * y * math.exp(-(i / RATE) / decay))
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def at(track, sec, total=None):
    return silence(sec) + track


NOTE = {n: 440 * 2 ** ((i - 9) / 12) for i, n in enumerate(['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'])}


def hz(name):
    octave = int(name[-1])
    return NOTE[name[:-1]] * 2 ** (octave - 4)


def write(path, samples, peak=0.85):
    m = max(1e-9, max(abs(s) for s in samples))
    g = peak / m if m > peak else 1.0
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, s * g)) * 32767)) for s in samples))


BELL = (1.0, 0.4, 0.25, 0.1)
SOFT = (1.0, 0.2)


def chime(notes, step=0.09, last=0.45, harm=BELL, vol=0.45):
    parts = []
    for i, n in enumerate(notes):
        parts.append(at(tone(hz(n), last if i == len(notes) - 1 else step * 3, vol, decay=0.18, harmonics=harm), step * i))
    return mix(*parts)


def effects(out):
    def w(name, s):
        write(os.path.join(out, name), s)
    w('加分.wav', chime(['C5', 'E5', 'G5', 'C6'], 0.07, 0.35))
    w('减分.wav', chime(['G4', 'E4', 'C4'], 0.09, 0.35, SOFT))
    w('回答正确_U.wav', chime(['C5', 'E5', 'G5', 'C6', 'E6'], 0.07, 0.5))
    w('回答正确_I.wav', mix(tone(hz('E5'), 0.6, 0.4, decay=0.25, harmonics=BELL), at(tone(hz('B5'), 0.5, 0.35, decay=0.22, harmonics=BELL), 0.12)))
    w('回答正确_O.wav', chime(['G4', 'C5', 'E5', 'G5'], 0.1, 0.5, (1.0, 0.5, 0.3)))
    w('回答正确_P.wav', mix(*(at(tone(hz(n), 0.55, 0.25, decay=0.3, harmonics=BELL), 0.0) for n in ['C5', 'E5', 'G5', 'C6'])))
    w('回答错误_Q.wav', square(140, 0.55, 0.25))
    w('回答错误_W.wav', seq(tone(hz('E4'), 0.25, 0.4, harmonics=SOFT, slide_to=hz('D#4')), tone(hz('D4'), 0.45, 0.4, harmonics=SOFT, slide_to=hz('C4'))))
    w('回答错误_E.wav', seq(square(180, 0.18, 0.22), silence(0.06), square(150, 0.3, 0.22)))
    w('回答错误_R.wav', mix(tone(hz('C3'), 0.6, 0.35, decay=0.25, harmonics=(1, 0.6, 0.3)), tone(hz('D#3'), 0.6, 0.3, decay=0.25), noise(0.15, 0.3, 0.04)))
    w('倒计时.wav', mix(tone(1500, 0.08, 0.5, attack=0.001, decay=0.015), noise(0.03, 0.2, 0.01, 0.8)))
    w('时间到.wav', seq(*(seq(tone(880, 0.16, 0.45, decay=None, harmonics=(1, 0.3)), silence(0.08)) for _ in range(3)), tone(660, 0.4, 0.45, harmonics=(1, 0.3))))
    w('抢答.wav', mix(tone(hz('A5'), 0.5, 0.45, decay=0.15, harmonics=BELL), at(tone(hz('E6'), 0.4, 0.3, decay=0.12, harmonics=BELL), 0.06)))
    w('抢答犯规.wav', seq(square(120, 0.22, 0.25), silence(0.05), square(120, 0.3, 0.25)))
    w('争分夺秒时间到.wav', mix(tone(110, 1.3, 0.5, decay=0.5, harmonics=(1, 0.7, 0.5, 0.35, 0.2, 0.1)), noise(0.2, 0.25, 0.06)))
    beat = seq(tone(55, 0.12, 0.7, harmonics=(1, 0.4)), silence(0.1), tone(55, 0.12, 0.5, harmonics=(1, 0.4)), silence(0.46))
    w('紧张.wav', mix(seq(*([beat] * 4)), [0.08 * math.sin(2 * math.pi * 220 * i / RATE) * (0.5 + 0.5 * math.sin(2 * math.pi * 0.5 * i / RATE)) for i in range(int(3.2 * RATE))]))
    sweep = [s * min(1, i / (0.25 * RATE)) for i, s in enumerate(noise(0.3, 0.35, 0.3, 0.15))]
    w('出题.wav', seq(sweep, tone(hz('C6'), 0.35, 0.4, decay=0.12, harmonics=BELL)))
    w('滚动.wav', seq(*(mix(noise(0.05, 0.45, 0.015, 0.6), tone(900 + 40 * (k % 4), 0.03, 0.15)) + silence(0.03) for k in range(18))))
    w('停止滚动.wav', mix(tone(hz('G5'), 0.5, 0.45, decay=0.15, harmonics=BELL), noise(0.1, 0.4, 0.03, 0.2)))
    w('开始抽奖.wav', mix(tone(1200, 0.06, 0.4, attack=0.001, decay=0.012), noise(0.02, 0.2, 0.008, 0.9)))
    w('停止抽奖.wav', mix(chime(['C5', 'E5', 'G5'], 0.08, 0.9), at(mix(tone(hz('C5'), 0.8, 0.2), tone(hz('E5'), 0.8, 0.2), tone(hz('G5'), 0.8, 0.2), tone(hz('C6'), 0.8, 0.2)), 0.25)))


def tune(melody, chords, bpm, lead=(1.0, 0.35, 0.15), pad=(1.0, 0.2), bass=True):
    """melody: list of (note or None, beats); chords: list of (root note names, beats)."""
    beat = 60.0 / bpm
    mel = []
    for n, b in melody:
        mel += tone(hz(n), b * beat, 0.32, attack=0.01, decay=0.35 * b * beat + 0.05, harmonics=lead) if n else silence(b * beat)
    acc = []
    for notes, b in chords:
        sec = b * beat
        layers = [tone(hz(n), sec, 0.09, attack=0.03, harmonics=pad) for n in notes]
        if bass:
            root = hz(notes[0]) / 2
            pulse = []
            for k in range(int(b)):
                pulse += tone(root, beat, 0.2, attack=0.005, decay=0.18, harmonics=(1, 0.5))
            layers.append(pulse)
        acc += mix(*layers)
    return mix(mel, acc)


def tunes(out):
    I, IV, V, vi = ['C4', 'E4', 'G4'], ['F4', 'A4', 'C5'], ['G4', 'B4', 'D5'], ['A4', 'C5', 'E5']
    prog = [(I, 4), (vi, 4), (IV, 4), (V, 4)]
    # A: bright opening theme.
    a = [('E5', 1), ('G5', 1), ('C6', 2), ('B5', 1), ('A5', 1), ('G5', 2), ('A5', 1), ('F5', 1), ('A5', 2), ('G5', 1), ('D5', 1), ('G5', 2)]
    write(os.path.join(out, 'tune_背景音乐_A.wav'), tune(a * 2, prog * 2, 120))
    # S: calm, slow.
    s = [('C5', 2), ('E5', 2), ('A4', 2), ('C5', 2), ('F4', 2), ('A4', 2), ('G4', 4)]
    write(os.path.join(out, 'tune_背景音乐_S.wav'), tune(s, prog, 76, lead=(1.0, 0.1), pad=(1.0,), bass=False))
    # D: driving, quick.
    d = [('C5', 0.5), ('C5', 0.5), ('G5', 1), ('E5', 0.5), ('E5', 0.5), ('C5', 1)] * 2 + [('D5', 0.5), ('D5', 0.5), ('B4', 1), ('G4', 2)] * 2
    write(os.path.join(out, 'tune_背景音乐_D.wav'), tune(d * 2, [(I, 4), (I, 4), (V, 4), (V, 4)] * 2, 140, lead=(1.0, 0.5, 0.3, 0.2)))
    # F: festive fanfare (award music).
    f = [('G4', 0.5), ('C5', 0.5), ('E5', 0.5), ('G5', 1.5), ('E5', 0.5), ('G5', 2.5), ('A5', 1), ('G5', 1), ('F5', 1), ('E5', 1), ('D5', 2), ('C5', 2)]
    write(os.path.join(out, 'tune_背景音乐_F.wav'), tune(f * 2, [(I, 4), (IV, 2), (I, 2), (IV, 2), (V, 2), (I, 4)] * 2, 112, lead=(1.0, 0.6, 0.4, 0.2)))
    # Entrance music.
    e = [('C5', 1), ('E5', 1), ('G5', 1), ('C6', 1), ('B5', 1), ('G5', 1), ('D5', 2), ('A5', 1), ('F5', 1), ('D5', 1), ('F5', 1), ('G5', 4)]
    write(os.path.join(out, 'tune_上场音乐.wav'), tune(e * 2, prog * 2, 128, lead=(1.0, 0.5, 0.2)))
    # Demo audio question: count the notes (five).
    q = [('C5', 1), ('D5', 1), ('E5', 1), ('G5', 1), ('C6', 2), (None, 1)]
    write(os.path.join(out, 'tune_音频1.wav'), tune(q, [(I, 7)], 100, bass=False))


if __name__ == '__main__':
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    effects(out)
    tunes(out)
