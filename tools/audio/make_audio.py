#!/usr/bin/python3
"""Makes every sound of the game and the clip table assets/audio/clips.json.

- effects: tones and noises synthesised by sox, mixed and levelled here;
- music: small MIDI files written by midi.py, rendered by fluidsynth with the
  General MIDI sound font, cut into seamless loops by a cross-fade;
- voice: espeak-ng, then sox for filtering, level and fades.

All levels are peak levels in dBFS, chosen so that one music loop, three
effects and one voice line playing at once still sum below full scale (see
docs/assets.md). Running the script again gives the same files: sox runs in
repeatable mode, the composer uses a fixed seed, and oggenc gets a fixed
stream serial per clip.

Usage: tools/audio/make_audio.py [--only music|sfx|voice]
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import midi  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "audio")
RATE = 44100
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

MUSIC_PEAK_DB = -14.0
SFX_PEAK_DB = -19.0
VOICE_PEAK_DB = -11.0

TMP = tempfile.mkdtemp(prefix="kivvo-audio-")


def run(cmd):
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), done.stderr))
    if "clipped" in done.stderr:
        sys.exit("clipping in: %s\n%s" % (" ".join(cmd), done.stderr))


def read_wav(path):
    with wave.open(path, "rb") as w:
        channels = w.getnchannels()
        frames = w.readframes(w.getnframes())
        rate = w.getframerate()
        assert w.getsampwidth() == 2, path
    data = np.frombuffer(frames, dtype="<i2").astype(np.float64) / 32768.0
    data = data.reshape(-1, channels)
    assert rate == RATE, (path, rate)
    return data


def write_wav(path, data):
    data = np.clip(data, -1.0, 32767 / 32768.0)
    pcm = np.round(data * 32768.0).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def level(data, peak_db):
    peak = np.max(np.abs(data))
    if peak <= 0:
        return data
    return data * (10 ** (peak_db / 20.0) / peak)


def encode(data, rel_path, quality):
    """Writes assets/<rel_path> as OGG Vorbis; returns rel_path."""
    wav = os.path.join(TMP, "enc.wav")
    write_wav(wav, data)
    dst = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    serial = zlib.crc32(rel_path.encode()) & 0x7FFFFFFF
    run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", dst, wav])
    return rel_path


# --- effects -------------------------------------------------------------------

_tone_count = 0


def sox(duration, *synth, effects=()):
    """One mono sound made by `sox -n ... synth`."""
    global _tone_count
    _tone_count += 1
    path = os.path.join(TMP, "tone%d.wav" % _tone_count)
    run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path,
         "synth", "%.4f" % duration, *synth, *effects])
    return read_wav(path)


def mix(parts, tail=0.0):
    """parts: (offset seconds, samples, gain). Answers the sum, mono."""
    length = max(int(off * RATE) + len(s) for off, s, _ in parts) + int(tail * RATE)
    out = np.zeros((length, 1))
    for off, s, g in parts:
        i = int(off * RATE)
        out[i:i + len(s)] += s * g
    return out


def with_room(data, amount=25):
    """A short soft room (sox reverb) so the effects do not sound dry."""
    src = os.path.join(TMP, "room-in.wav")
    dst = os.path.join(TMP, "room-out.wav")
    write_wav(src, level(data, -6))
    run(["sox", "-R", src, dst, "reverb", str(amount), "50", "40", "pad", "0", "0.25"])
    return read_wav(dst)[:, :1]


def make_loop(data, fade_seconds):
    """Cross-fades the end into the start so the sound loops without a click."""
    n = int(fade_seconds * RATE)
    body = data[:-n].copy()
    tail = data[-n:]
    ramp = np.linspace(0.0, 1.0, n).reshape(-1, 1)
    body[:n] = body[:n] * ramp + tail * (1.0 - ramp)
    return body


def pluck(note, dur=0.4, extra=()):
    return sox(dur, "pluck", note, effects=("fade", "q", "0.002", "%.3f" % dur, "%.3f" % (dur * 0.8), *extra))


def sweep(f0, f1, dur, kind="sine"):
    return sox(dur, kind, "%d-%d" % (f0, f1), effects=("fade", "q", "0.004", "%.3f" % dur, "%.3f" % (dur * 0.7)))


def bell(note, dur=0.9):
    a = sox(dur, "sine", note, effects=("fade", "p", "0.003", "%.3f" % dur, "%.3f" % (dur * 0.95)))
    b = sox(dur, "sine", note, effects=("pitch", "1900", "fade", "p", "0.003", "%.3f" % dur, "%.3f" % (dur * 0.98)))
    return a + 0.25 * b[:len(a)]


def effects():
    fx = {}
    # Looping stroke sounds: soft, even textures; each loop length holds a
    # whole number of tremolo periods so the loop has no bump.
    fx["PaintingSFX"] = make_loop(sox(1.8, "brownnoise", effects=(
        "highpass", "250", "lowpass", "1800", "tremolo", "2.5", "35")), 0.2)
    fx["ErasingSFX"] = make_loop(sox(1.2, "pinknoise", effects=(
        "bandpass", "2600", "1.2q", "tremolo", "5", "60")), 0.2)
    stamp = mix([(0.0, sweep(220, 620, 0.06), 1.0), (0.02, pluck("E5", 0.18), 0.5)])
    stamp = with_room(stamp, 20)
    loop = np.zeros((int(0.45 * RATE), 1))
    loop[:min(len(stamp), len(loop))] = stamp[:len(loop)]
    fx["StampSFX"] = loop
    fx["UndoRedo"] = with_room(mix([(0, sweep(480, 1100, 0.14), 1.0), (0.05, pluck("G5", 0.2), 0.5)]))
    whoosh = sox(0.75, "pinknoise", effects=("lowpass", "1500", "fade", "t", "0.3", "0.75", "0.4"))
    sparkle = mix([(0.1 + 0.06 * i, bell(n, 0.35), 0.25) for i, n in enumerate(["C7", "A6", "F6", "D6", "C6"])])
    fx["ClearCanvas"] = with_room(mix([(0, whoosh, 1.0), (0, sparkle, 1.0)]))
    thud = sox(0.3, "sine", "130-55", effects=("fade", "q", "0.002", "0.3", "0.26"))
    knock = pluck("G3", 0.25)
    fx["DropTheBoard"] = with_room(mix([(0, thud, 1.0), (0.01, knock, 0.5), (0.12, pluck("C4", 0.2), 0.3)]))
    fx["SavePicture"] = with_room(mix([(0.1 * i, bell(n, 0.8), 1.0)
                                       for i, n in enumerate(["C6", "E6", "G6", "C7"])]), 40)
    fx["OpenPopup"] = with_room(mix([(0, sweep(380, 880, 0.11), 1.0), (0.04, pluck("C6", 0.2), 0.5)]))
    fx["Close"] = with_room(mix([(0, sweep(880, 380, 0.12), 1.0), (0.03, pluck("G5", 0.2), 0.4)]))
    fx["ScrollUI"] = mix([(0, sox(0.025, "sine", "1800", effects=("fade", "q", "0", "0.025", "0.02")), 1.0),
                          (0.03, sox(0.025, "sine", "2200", effects=("fade", "q", "0", "0.025", "0.02")), 0.6)])
    fx["ColorScrollUI"] = with_room(mix([(0, sweep(700, 1400, 0.06), 1.0)]), 15)
    fx["ScrollArtGallery"] = with_room(mix([(0, sox(0.35, "pinknoise", effects=(
        "bandpass", "1200", "1q", "fade", "t", "0.1", "0.35", "0.2")), 1.0),
        (0.05, pluck("E6", 0.15), 0.25)]), 15)
    fx["AnyButton"] = with_room(mix([(0, sweep(500, 900, 0.05), 1.0), (0.01, pluck("A5", 0.15), 0.5)]), 15)
    fx["Back"] = with_room(mix([(0, pluck("G5", 0.25), 1.0), (0.11, pluck("C5", 0.35), 1.0)]))
    fx["Home"] = with_room(mix([(0.0, pluck("C5", 0.3), 1.0), (0.1, pluck("G5", 0.3), 1.0),
                                (0.2, bell("C6", 0.6), 0.8)]))
    creak = sox(0.6, "sawtooth", "150-230", effects=("lowpass", "900", "tremolo", "18", "70",
                                                        "fade", "t", "0.1", "0.6", "0.25"))
    fx["ArtGalleryDoor"] = with_room(mix([(0, creak, 0.6), (0.55, bell("E6", 0.7), 0.9),
                                          (0.65, bell("G6", 0.7), 0.7)]), 35)
    fx["PaintCan"] = with_room(mix([(0.0, sweep(260, 640, 0.09), 1.0), (0.12, sweep(320, 760, 0.08), 0.8),
                                    (0.22, sweep(240, 560, 0.1), 0.9)]))
    fx["EnterNumber"] = with_room(mix([(0, sox(0.09, "sine", "988", effects=("fade", "q", "0.003", "0.09", "0.06")), 1.0),
                                       (0, pluck("B5", 0.12), 0.4)]), 15)
    fx["ParentsArea"] = with_room(mix([(0, bell("E6", 0.7), 1.0), (0.28, bell("C6", 0.9), 1.0)]), 35)
    fx["ChoosePaintOrColor"] = with_room(mix([(0, pluck("E6", 0.2), 1.0), (0.0, sweep(600, 1200, 0.08), 0.6)]), 15)
    fx["RateusCancel"] = with_room(mix([(0, sweep(620, 300, 0.18), 1.0), (0.06, pluck("D5", 0.2), 0.4)]))
    return fx


SFX_TEXT = {
    "PaintingSFX": "soft brush stroke, loops while painting",
    "ErasingSFX": "soft rubbing, loops while erasing",
    "StampSFX": "little pop, loops while stamping",
    "UndoRedo": "quick rising bloop",
    "ClearCanvas": "whoosh with falling sparkles",
    "DropTheBoard": "soft wooden thud of a page landing on the board",
    "SavePicture": "happy four-note chime",
    "OpenPopup": "rising pop",
    "Close": "falling pop",
    "ScrollUI": "two soft ticks",
    "ColorScrollUI": "bubbly tick",
    "ScrollArtGallery": "soft swish with a plink",
    "AnyButton": "soft click-pop",
    "Back": "two falling plucks",
    "Home": "two rising plucks and a bell",
    "ArtGalleryDoor": "creaky door and a welcome chime",
    "PaintCan": "three paint bubbles",
    "EnterNumber": "soft key beep",
    "ParentsArea": "ding-dong",
    "ChoosePaintOrColor": "bright plink",
    "RateusCancel": "falling boop",
}

# --- music ---------------------------------------------------------------------

MAJOR = [0, 2, 4, 5, 7, 9, 11]

RHYTHMS = [
    [1, 1, 1, 1], [1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1.5, 0.5, 1, 1],
    [2, 1, 1], [1, 1, 2], [0.5, 0.5, 0.5, 0.5, 1, 1], [1, 0.5, 0.5, 2],
]


def scale_pitch(root, step):
    octave, degree = divmod(step, 7)
    return root + 12 * octave + MAJOR[degree]


def compose_melody(rng, chords, root):
    """16 bars as A A' B A, melody steps in the scale around the fifth octave."""
    def phrase(chord_row, end_on_tonic):
        notes = []
        step = 7 + chord_row[0]  # start on the chord's root, one octave up
        for bar, chord in enumerate(chord_row):
            rhythm = RHYTHMS[rng.randrange(len(RHYTHMS))] if bar < 3 else [2, 2]
            t = 0.0
            tones = [chord, chord + 2, chord + 4]
            for i, length in enumerate(rhythm):
                if t in (0.0, 2.0):
                    # Strong beats land on the nearest chord tone.
                    options = [c + 7 * o for c in tones for o in (0, 1, 2)]
                    step = min(options, key=lambda s: (abs(s - step), s))
                else:
                    step += rng.choice([-2, -1, -1, 1, 1, 2])
                step = max(5, min(15, step))
                if bar == 3 and i == len(rhythm) - 1 and end_on_tonic:
                    step = 7 if abs(step - 7) < abs(step - 14) else 14
                notes.append((bar * 4 + t, length, step))
                t += length
        return notes

    a_chords, b_chords = chords[:4], chords[8:12]
    a = phrase(a_chords, True)
    a2 = [n for n in a if n[0] < 12] + [n for n in phrase(chords[4:8], False) if n[0] >= 12]
    b = phrase(b_chords, False)
    out = []
    for offset, part in ((0, a), (16, a2), (32, b), (48, a)):
        out += [(offset + t, length, step) for t, length, step in part]
    return out


def song(name, bpm, root, chords, melody_prog, chord_prog, bass_prog, style, drums, seed, second=None):
    """Writes one MIDI file holding the 16-bar loop three times; answers (path, loop seconds)."""
    rng = random.Random(seed)
    melody = compose_melody(rng, chords, root)
    lead = midi.Track("melody", 0, melody_prog, volume=104, pan=58, reverb=50)
    pad = midi.Track("chords", 1, chord_prog, volume=70, pan=76, reverb=60)
    bass = midi.Track("bass", 2, bass_prog, volume=88, pan=64, reverb=20)
    echo = midi.Track("counter", 3, second, volume=60, pan=40, reverb=70) if second is not None else None
    kit = midi.Track("drums", 9, None, volume=70, pan=64, reverb=30)
    for rep in range(3):
        base = rep * 64
        for t, length, step in melody:
            vel = 86 if t % 4 == 0 else 74
            lead.note(base + t, length * 0.92, scale_pitch(root + 12, step - 7), vel + rng.randrange(6))
            if echo is not None and 32 <= t < 48:
                echo.note(base + t, length * 0.9, scale_pitch(root + 24, step - 7), 50)
        for bar, chord in enumerate(chords):
            b0 = base + bar * 4
            tones = [scale_pitch(root, chord), scale_pitch(root, chord + 2), scale_pitch(root, chord + 4)]
            if style == "arp":
                order = [0, 1, 2, 1, 0, 1, 2, 1]
                for i, k in enumerate(order):
                    pad.note(b0 + i * 0.5, 0.5, tones[k], 52 + (8 if i % 2 == 0 else 0))
            elif style == "stabs":
                for beat in (1, 3):
                    for tone in tones:
                        pad.note(b0 + beat, 0.4, tone, 56)
            else:  # "pads"
                for tone in tones:
                    pad.note(b0, 3.9, tone, 48)
            bass.note(b0, 1.8, scale_pitch(root - 24, chord), 80)
            bass.note(b0 + 2, 1.8, scale_pitch(root - 24, chord + 4), 72)
            if drums == "band":
                for beat in (0, 2):
                    kit.note(b0 + beat, 0.25, 36, 56)
                for beat in (1, 3):
                    kit.note(b0 + beat, 0.25, 39, 40)
                for e in range(8):
                    kit.note(b0 + e * 0.5, 0.2, 42, 26 + (8 if e % 2 == 0 else 0))
            elif drums == "shaker":
                for e in range(8):
                    kit.note(b0 + e * 0.5, 0.2, 70, 22 + (10 if e % 2 == 0 else 0))
    tracks = [lead, pad, bass, kit] + ([echo] if echo is not None else [])
    path = os.path.join(TMP, name + ".mid")
    midi.write(path, tracks, bpm)
    return path, 64 * 60.0 / bpm


# progressions as scale degrees 0..6 (I=0, ii=1, IV=3, V=4, vi=5), 16 bars
POP = [0, 4, 5, 3, 0, 4, 5, 3, 3, 0, 4, 4, 0, 4, 5, 3]
GENTLE = [0, 3, 0, 4, 0, 3, 4, 0, 5, 3, 0, 4, 0, 3, 4, 0]
BOUNCY = [0, 5, 3, 4, 0, 5, 3, 4, 3, 4, 0, 5, 0, 5, 3, 4]

SONGS = {
    # name: (description, bpm, root, chords, melody, chords, bass, style, drums, seed, counter-melody)
    "HomeScreenBG": ("home screen music: cheerful marimba and guitar", 104, 60, POP, 12, 24, 32, "arp", "band", 11, 9),
    "ArtGalleryBG": ("art gallery music: calm music box and strings", 84, 65, GENTLE, 10, 48, 32, "pads", "shaker", 23, None),
    "NormalDrawingBG": ("free drawing music: playful xylophone and pizzicato", 112, 67, BOUNCY, 13, 45, 32, "stabs", "band", 37, 72),
    "NeonDrawingBG": ("neon drawing music: glowing vibraphone over a warm synth pad", 100, 62, POP, 11, 89, 38, "pads", "band", 41, 98),
    "ColoringBG": ("colouring music: gentle celesta, harp and flute", 92, 62, GENTLE, 8, 46, 32, "arp", "shaker", 53, 73),
}


def music():
    out = {}
    for name, (text, bpm, root, chords, mel, chd, bas, style, drums, seed, second) in SONGS.items():
        mid, loop_seconds = song(name, bpm, root, chords, mel, chd, bas, style, drums, seed, second)
        wav = os.path.join(TMP, name + ".wav")
        run(["fluidsynth", "-n", "-i", "-q", "-C", "0", "-R", "1", "-g", "0.35", "-r", str(RATE),
             "-F", wav, SOUND_FONT, mid])
        data = read_wav(wav)
        if np.max(np.abs(data)) > 0.98:
            sys.exit("%s: the synthesiser's output clips; lower its gain" % name)
        n = int(round(loop_seconds * RATE))
        fade = int(0.3 * RATE)
        # The second pass already holds the reverb and release tails of the first;
        # the start is cross-faded from the sound that follows the end, so the join
        # is continuous.
        loop = data[n:2 * n].copy()
        follow = data[2 * n:2 * n + fade]
        ramp = np.linspace(0.0, 1.0, fade).reshape(-1, 1)
        loop[:fade] = loop[:fade] * ramp + follow * (1.0 - ramp)
        out[name] = (text, level(loop, MUSIC_PEAK_DB))
    return out


# --- voice ---------------------------------------------------------------------

VOICE_TEXT = {
    "GrownupsOnly": "Grown-ups only!",
    "Hi": "Hi there!",
    "Tap": "Hee hee! That tickles!",
    "I_Am_Kivvo": "Hello! I am Kivvo!",
    "Lets_Color_Pictures": "Let's color pictures!",
    "Lets_Draw_Something": "Let's draw something!",
    "Lets_Play_With_Colors": "Let's play with colors!",
    "Look_At_Our_Art": "Look at our art!",
    "Hmm": "Hmmmm?",
    "Cmon_Lets_Make_Something": "Come on, let's make something!",
    "Giggling": "Hee hee hee!",
    "I_Like_The_Color": "I like the color!",
    "I_Love_It": "I love it!",
    "Its_So_Pretty": "It's so pretty!",
    "This_Is_Great_Picture": "This is a great picture!",
    "Well_Done": "Well done!",
    "Wow": "Wow!",
    "Dance": "Yay! Let's dance!",
}

# Until the mascot's skeleton lists its events, its talking animations are the
# event names (idle animations say nothing).
DEFAULT_EVENTS = [k for k in VOICE_TEXT if k != "GrownupsOnly"]


def voice_events():
    path = os.path.join(ASSETS, "skeletons", "voice_events.txt")
    if not os.path.exists(path):
        return DEFAULT_EVENTS
    names = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#") and line not in names:
                names.append(line)
    return names


def spoken_text(name):
    if name in VOICE_TEXT:
        return VOICE_TEXT[name]
    base = name.split("/")[-1]
    return base.replace("_", " ").strip() + "!"


def voice(name):
    raw = os.path.join(TMP, "voice-raw.wav")
    run(["espeak-ng", "-v", "en-us+Annie", "-s", "145", "-p", "62", "-a", "100", "-w", raw, spoken_text(name)])
    out = os.path.join(TMP, "voice.wav")
    run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", out,
         "gain", "-8", "highpass", "90", "lowpass", "7000", "silence", "1", "0.01", "0.5%", "reverse",
         "silence", "1", "0.01", "0.5%", "reverse",
         "pad", "0.05", "0.15", "reverb", "8", "50", "30"])
    data = read_wav(out)[:, :1].copy()
    # sox cannot fade after trimming silence (the length is not known then).
    fade_in, fade_out = int(0.01 * RATE), int(0.06 * RATE)
    data[:fade_in] *= np.linspace(0.0, 1.0, fade_in).reshape(-1, 1)
    data[-fade_out:] *= np.linspace(1.0, 0.0, fade_out).reshape(-1, 1)
    return level(data, VOICE_PEAK_DB)


def clip_file_name(name):
    return name.replace("/", "_")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", choices=["music", "sfx", "voice"])
    args = parser.parse_args()
    table_path = os.path.join(OUT, "clips.json")
    bindings = {}
    if args.only and os.path.exists(table_path):
        with open(table_path) as f:
            for b in json.load(f)["m_ClipBindings"]:
                bindings[b["Name"]] = b

    if args.only in (None, "music"):
        for name, (text, data) in music().items():
            path = encode(data, "audio/music/%s.ogg" % name, 3)
            bindings[name] = {"Name": name, "Discription": text, "audioClip": path}
    if args.only in (None, "sfx"):
        for name, data in effects().items():
            path = encode(level(data, SFX_PEAK_DB), "audio/sfx/%s.ogg" % name, 2)
            bindings[name] = {"Name": name, "Discription": SFX_TEXT[name], "audioClip": path}
    if args.only in (None, "voice"):
        for name in ["GrownupsOnly"] + voice_events():
            path = encode(voice(name), "audio/voice/%s.ogg" % clip_file_name(name), 2)
            bindings[name] = {"Name": name, "Discription": 'voice: "%s"' % spoken_text(name),
                              "audioClip": path}

    order = list(SONGS) + list(SFX_TEXT) + ["GrownupsOnly"] + voice_events()
    ordered = [bindings[n] for n in order if n in bindings]
    ordered += [b for n, b in bindings.items() if n not in order]
    with open(table_path, "w") as f:
        json.dump({"m_ClipBindings": ordered}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
