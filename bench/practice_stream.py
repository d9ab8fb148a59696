#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What keying a very long practice line costs before and while it sounds.

Keys a generated line (random words of letters and digits, default 10 MiB)
with `vantrel-cli key` and reports how long the first symbol takes to be shown
and the memory of the process a few seconds into the run, then stops it. With
--wav the WAV goes to a pipe instead of the sound device and the time is to
the first tone sample. Needs a sound server for the device case (a PulseAudio
null sink will do).

    bench/practice_stream.py build/bin/vantrel-cli [MiB] [--wav]
"""
import random
import subprocess
import sys
import tempfile
import time


def line(mib):
    rng = random.Random(1)
    letters = "abcdefghijklmnopqrstuvwxyz0123456789"
    words, size = [], 0
    while size < mib * 1024 * 1024:
        word = "".join(rng.choice(letters) for _ in range(rng.randint(1, 8)))
        words.append(word)
        size += len(word) + 1
    return " ".join(words).encode()[: mib * 1024 * 1024]


def memory(pid):
    with open(f"/proc/{pid}/status") as status:
        fields = dict(l.split(":", 1) for l in status if l.startswith(("VmRSS", "VmHWM")))
    return {k: int(v.split()[0]) // 1024 for k, v in fields.items()}


def main():
    args = [a for a in sys.argv[1:] if a != "--wav"]
    if not args:
        sys.exit(__doc__)
    wav = "--wav" in sys.argv
    mib = int(args[1]) if len(args) > 1 else 10
    with tempfile.TemporaryFile() as text:
        text.write(line(mib))
        text.seek(0)
        command = [args[0], "key"] + (["--wav=-"] if wav else [])
        start = time.monotonic()
        child = subprocess.Popen(command, stdin=text, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if wav:
            child.stdout.read(44)  # the header comes before any sound
            while not any(child.stdout.read(4096)):
                pass
        else:
            child.stdout.read(1)
        first = time.monotonic() - start
        time.sleep(3)
        mem = memory(child.pid)
        child.kill()
        child.wait()
    what = "first tone sample" if wav else "first symbol shown"
    print(f"{mib} MiB line: {what} after {first * 1000:.0f} ms; "
          f"3 s later resident {mem['VmRSS']} MiB, peak {mem['VmHWM']} MiB")


if __name__ == "__main__":
    main()
