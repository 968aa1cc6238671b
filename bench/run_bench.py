#!/usr/bin/env python3
"""One benchmark report for both builds, beside the tools users would pick instead.

Run by `make bench` inside a Wine session (scripts/wine-session.sh), after both builds and their
benchmark programs are made. Prints one table and writes it to build/bench/report.md.

Figures:
- the cipher in memory (256 MiB, one key schedule then one stream) and the key schedule, from
  bench/bench_cipher.cpp, pinned to one core, natively and the Windows build under Wine;
- whole-process file passes of the command-line tool on a 256 MiB file in tmpfs (stored on
  random data, compressed on compressible text), natively and under Wine; under Wine also with
  Wine's start-up (a whole run encrypting a one-byte file) subtracted; each stored pass is also
  held against one run of the in-memory cipher of the same build made just before it;
- erase with 1 and 3 passes of a file on disk (a folder under build/bench) against shred;
- the 10,000-file bundle benchmarks (bench/bench_bundle*.cpp);
- compressed encryption of 128 MiB of text, stored encryption and decryption of the 256 MiB
  file, and stored encryption of a bundle of 512 files of 256 KiB, with --threads 1 up to the
  processor count, each count's speed-up over one thread, natively and under Wine (there also
  with Wine's start-up subtracted);
- on the same files: ccrypt, gpg --symmetric (AES-256, with and without compression), 7-Zip's
  AES-256 store mode, openssl enc -aes-256-cbc -pbkdf2, and zlib's own default-level deflate.

Every figure is the median of RUNS runs (BENCH_RUNS in the environment, default 5) with the
spread (minimum to maximum); MB/s are 10^6 bytes of plaintext per second of wall time; peak
memory is the largest resident size among the finished processes of a run (wait4).
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NATIVE = os.path.join(ROOT, "build", "native")
WIN = os.path.join(ROOT, "build", "win")
OUTDIR = os.path.join(ROOT, "build", "bench")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")
RUNS = max(1, int(os.environ.get("BENCH_RUNS", "5")))
SIZE = 256 << 20          # the file passes' input
WIPE_SIZE = 64 << 20      # the file erased on disk
THREAD_SIZE = 128 << 20   # the text compressed on 1 .. all processors
BUNDLE_FILES, BUNDLE_FILE_SIZE = 512, 256 << 10   # the bundle encrypted on 1 .. all processors
MB = 1e6
PASSWORD = "bench-password-8x"
PIN = ["taskset", "-c", "1"]
# Parts to run (BENCH_PARTS, comma-separated; default all).
PARTS = set(os.environ.get("BENCH_PARTS", "memory,files,peers,erase,bundle,threads").split(","))
FAILURES = []   # commands that failed: listed under the table

# Debian packages of the tools compared against: command -> package.
TOOLS = {"ccrypt": "ccrypt", "gpg": "gnupg", "7z": "p7zip-full", "openssl": "openssl",
         "shred": "coreutils", "taskset": "util-linux"}


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def install_missing():
    missing = sorted({pkg for cmd, pkg in TOOLS.items() if shutil.which(cmd) is None})
    if not missing:
        return
    log("installing " + " ".join(missing))
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "install", "-y", "-q"] + missing, check=True, env=env,
                   stdout=subprocess.DEVNULL)


def run_once(argv, stdout=None, stdin=None):
    """Runs argv as one process under /usr/bin/time (for its peak memory: the largest resident
    size among the process and the children it waited for); returns (wall seconds, peak KiB)."""
    out = open(stdout, "wb") if stdout else subprocess.DEVNULL
    inp = open(stdin, "rb") if stdin else subprocess.DEVNULL
    fd, memfile = tempfile.mkstemp(prefix="time-", dir=os.path.join(OUTDIR))
    os.close(fd)
    try:
        start = time.perf_counter()
        p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", memfile] + argv, stdout=out,
                           stdin=inp, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        with open(memfile) as f:
            fields = f.read().split()
    finally:
        os.remove(memfile)
        if stdout:
            out.close()
        if stdin:
            inp.close()
    if p.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), p.returncode,
                                                   p.stderr.decode("utf-8", "replace").strip()))
    return wall, int(fields[-1])


def self_timed(prefix, argv):
    """Runs a program that times itself; returns (its output, its peak resident KiB)."""
    fd, memfile = tempfile.mkstemp(prefix="time-", dir=OUTDIR)
    os.close(fd)
    try:
        p = subprocess.run(prefix + ["/usr/bin/time", "-f", "%M", "-o", memfile] + argv,
                           capture_output=True, text=True, check=True)
        with open(memfile) as f:
            peak = int(f.read().split()[-1])
    finally:
        os.remove(memfile)
    return p.stdout, peak


def timed(argv, setup=None, cleanup=None, runs=RUNS, **kw):
    """RUNS runs after one warm-up; setup/cleanup run around each, untimed."""
    walls, peaks = [], []
    for i in range(runs + 1):
        if setup:
            setup()
        wall, peak = run_once(argv, **kw)
        if cleanup:
            cleanup()
        if i > 0:
            walls.append(wall)
            peaks.append(peak)
    return walls, max(peaks)


class Figure:
    """A row of the report: values (higher is better unless lower_better), a unit, a target."""

    def __init__(self, name, values, unit, peak_kib=None, target=None, target_text="",
                 lower_better=False, note=""):
        self.name, self.values, self.unit = name, values, unit
        self.peak_kib, self.target, self.target_text = peak_kib, target, target_text
        self.lower_better, self.note = lower_better, note

    @property
    def median(self):
        return statistics.median(self.values)

    def ratio(self):
        if not self.target:
            return None
        return self.target / self.median if self.lower_better else self.median / self.target


def mbps(walls, nbytes):
    return [nbytes / w / MB for w in walls]


def fmt(v):
    return "%.1f" % v if v >= 10 else "%.2f" % v


# ---------------------------------------------------------------------------------------------
# inputs

def make_random_file(path, size):
    with open(path, "wb") as f:
        left = size
        while left:
            n = min(left, 1 << 20)
            f.write(os.urandom(n))
            left -= n


def make_text_file(path, size):
    """Compressible text: log-like lines with varying numbers (zlib gets about 4:1). 8 MiB of
    lines, repeated: repeats that far apart are beyond deflate's 32 KiB window, so they compress
    no better than new lines would."""
    import random
    rnd = random.Random(7)
    words = ["open", "read", "write", "close", "seek", "flush", "sync", "stat", "list", "move"]
    lines = []
    total = 0
    while total < 8 << 20:
        line = ("2026-12-12 20:%02d:%02d.%06d worker-%d %s /data/set%03d/file%05d.bin %d bytes in "
                "%d us\n" % (rnd.randrange(60), rnd.randrange(60), rnd.randrange(10**6),
                             rnd.randrange(8), rnd.choice(words), rnd.randrange(200),
                             rnd.randrange(100000), rnd.randrange(1 << 20), rnd.randrange(5000)))
        lines.append(line)
        total += len(line)
    block = "".join(lines).encode()
    with open(path, "wb") as f:
        written = 0
        while written < size:
            chunk = block[:size - written]
            f.write(chunk)
            written += len(chunk)


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def remove(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.remove(path)


# ---------------------------------------------------------------------------------------------
# the parts of the report

def cipher_in_memory(figs, label, argv, targets):
    log("cipher in memory: " + label)
    stdout, peak = self_timed(PIN, argv + [str(RUNS)])
    got = {}
    for line in stdout.splitlines():
        parts = line.split()
        if len(parts) == 4:
            got[parts[0]] = [float(x) for x in parts[1:]]
    res = {}
    for key, name, unit, lower in [
            ("cipher_encrypt_MBps", "cipher in memory, encrypt", "MB/s", False),
            ("cipher_decrypt_MBps", "cipher in memory, decrypt", "MB/s", False),
            ("key_schedule_encrypt_us", "key schedule per entry (encrypt)", "µs", True),
            ("key_schedule_decrypt_us", "key schedule per entry (decrypt, with inverse)", "µs",
             True)]:
        med, lo, hi = got[key]
        t = targets.get(key)
        f = Figure("%s: %s" % (label, name), [lo, med, hi], unit, peak,
                   t[0] if t else None, t[1] if t else "", lower)
        figs.append(f)
        res[key] = med
    return res


def in_memory_once(cipher_argv):
    """One run of the in-memory cipher benchmark (pinned): its MB/s by figure name."""
    stdout, _ = self_timed(PIN, cipher_argv + ["1"])
    got = {}
    for line in stdout.splitlines():
        parts = line.split()
        if len(parts) == 4:
            got[parts[0]] = float(parts[1])
    return got


def file_passes(figs, label, tool, work, plain, text, pw, cipher_argv, factor, startup=None):
    """Stored and compressed passes of our tool; returns the medians (MB/s) by pass name.

    The stored passes are held against the in-memory cipher of the same build, run just before
    them in each round (after a warm-up round): each round gives one ratio, so that a slow spell
    of the machine weighs on both sides of it."""
    wine = tool.endswith(".exe")
    path = winpath if wine else (lambda p: p)
    prefix = [WINE_RUN, tool] if wine else [tool]
    out = os.path.join(work, "out")
    back = os.path.join(work, "back")
    res = {}
    for kind, src, extra in [("stored", plain, []), ("compressed", text, ["--compress"])]:
        log("file passes: %s, %s" % (label, kind))
        container = os.path.join(out, os.path.basename(src) + ".zel")
        restored = os.path.join(back, os.path.basename(src))
        enc = prefix + ["encrypt", "-q", "--password-file", path(pw), "-o", path(out)] + extra + [
            path(src)]
        dec = prefix + ["decrypt", "-q", "--password-file", path(pw), "-o", path(back),
                        path(container)]
        walls = {"encrypt": [], "decrypt": []}
        peaks = {"encrypt": 0, "decrypt": 0}
        memory = {"encrypt": [], "decrypt": []}
        for r in range(RUNS + 1):
            mem = in_memory_once(cipher_argv) if kind == "stored" else {}
            for way, argv, folder in [("encrypt", enc, out), ("decrypt", dec, back)]:
                remove(folder)
                os.makedirs(folder)
                wall, peak = run_once(argv)
                if r:
                    walls[way].append(wall)
                    peaks[way] = max(peaks[way], peak)
                    if mem:
                        memory[way].append(mem["cipher_%s_MBps" % way])
            if os.path.getsize(restored) != os.path.getsize(src):
                raise RuntimeError("decryption did not give the file back: " + restored)
        for way in ("encrypt", "decrypt"):
            w, pk = walls[way], peaks[way]
            name = "%s: %s file %s (256 MiB, tmpfs)" % (label, kind, way)
            whole = mbps(w, SIZE)
            figs.append(Figure(name + ", whole process", whole, "MB/s", pk))
            speed = whole
            if startup is not None:
                speed = mbps([max(x - startup, 1e-6) for x in w], SIZE)
                figs.append(Figure(name + ", Wine start-up subtracted", speed, "MB/s", pk))
            res[(kind, way)] = statistics.median(speed)
            if memory[way]:
                figs.append(Figure(
                    "%s: stored file %s%s vs the in-memory cipher run just before it, per round"
                    % (label, way, ", start-up subtracted," if startup is not None else ""),
                    [v / m for v, m in zip(speed, memory[way])], "×", pk, factor,
                    "≥ %.2f × in-memory %s" % (factor, way)))
        remove(out)
        remove(back)
    return res


def peers(figs, work, plain, text, pw, ours, zlib_mbps):
    """The other tools on the same files; targets are ours over theirs."""
    out = os.path.join(work, "peer.out")
    back = os.path.join(work, "peer.back")
    gnupghome = tempfile.mkdtemp(prefix="gnupg-", dir=work)
    os.chmod(gnupghome, 0o700)
    gpg = ["gpg", "--homedir", gnupghome, "--batch", "--yes", "--quiet", "--pinentry-mode",
           "loopback", "--passphrase-file", pw, "--no-symkey-cache"]

    def clean():
        remove(out)
        remove(back)

    cases = [
        ("gpg --symmetric AES-256, no compression", plain,
         gpg + ["--symmetric", "--cipher-algo", "AES256", "--compress-algo", "none", "-o", out,
                plain], gpg + ["-o", back, "-d", out], None, None, "stored"),
        ("gpg --symmetric AES-256, default compression", text,
         gpg + ["--symmetric", "--cipher-algo", "AES256", "-o", out, text],
         gpg + ["-o", back, "-d", out], None, None, "compressed"),
        # ccrypt as a filter: stdin to stdout.
        ("ccrypt", plain, ["ccrypt", "-e", "-k", pw], ["ccrypt", "-d", "-k", pw], out, back,
         "stored"),
        ("7-Zip AES-256 store mode (-mx=0 -mhe=on)", plain,
         ["7z", "a", "-p" + PASSWORD, "-mx=0", "-mhe=on", "-bd", "-bso0", "-bsp0", out + ".7z",
          plain],
         ["7z", "x", "-p" + PASSWORD, "-bd", "-bso0", "-bsp0", "-y", "-o" + back, out + ".7z"],
         None, None, "stored"),
        ("openssl enc -aes-256-cbc -pbkdf2", plain,
         ["openssl", "enc", "-aes-256-cbc", "-pbkdf2", "-pass", "file:" + pw, "-in", plain,
          "-out", out],
         ["openssl", "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-pass", "file:" + pw, "-in", out,
          "-out", back], None, None, "stored"),
    ]
    theirs = {}
    for name, src, enc, dec, enc_stdout, dec_stdout, kind in cases:
        log("peer: " + name)

        def before_enc():
            remove(out)
            remove(out + ".7z")

        filt = enc_stdout is not None
        try:
            walls, peak = timed(enc, setup=before_enc, stdout=enc_stdout,
                                stdin=src if filt else None)
            dwalls, dpeak = timed(dec, setup=lambda: remove(back), stdout=dec_stdout,
                                  stdin=out if filt else None)
        except RuntimeError as e:
            FAILURES.append("%s: %s" % (name, e))
            continue
        finally:
            clean()
            remove(out + ".7z")
        for way, w, pk in [("encrypt", walls, peak), ("decrypt", dwalls, dpeak)]:
            f = Figure("peer: %s, %s (%s file, whole process)" % (name, way, kind), mbps(w, SIZE),
                       "MB/s", pk)
            figs.append(f)
            theirs[(name, way)] = f.median
    subprocess.run(["gpgconf", "--homedir", gnupghome, "--kill", "gpg-agent"],
                   stderr=subprocess.DEVNULL)
    remove(gnupghome)

    # Our native figures against theirs (ratios of the medians).
    def versus(name, mine, other, target, text):
        if mine is not None and other:
            figs.append(Figure(name, [mine / other], "×", None, target, text))

    for way in ("encrypt", "decrypt"):
        versus("native stored %s vs gpg without compression" % way, ours.get(("stored", way)),
               theirs.get(("gpg --symmetric AES-256, no compression", way)), 1.0, "≥ 1.0 × gpg")
        versus("native stored %s vs ccrypt" % way, ours.get(("stored", way)),
               theirs.get(("ccrypt", way)), 4.0, "≥ 4 × ccrypt")
        versus("native compressed %s vs gpg with default compression" % way,
               ours.get(("compressed", way)),
               theirs.get(("gpg --symmetric AES-256, default compression", way)), 1.0,
               "≥ 1.0 × gpg")
    versus("native compressed encrypt vs zlib's default-level deflate",
           ours.get(("compressed", "encrypt")), zlib_mbps, 0.95, "≥ 0.95 × zlib")


def zlib_reference(figs, work, text):
    log("zlib deflate, default level")
    out = os.path.join(work, "zlib.out")
    code = ("import sys, zlib\n"
            "c = zlib.compressobj(6)\n"
            "src = open(sys.argv[1], 'rb'); dst = open(sys.argv[2], 'wb')\n"
            "for b in iter(lambda: src.read(65536), b''): dst.write(c.compress(b))\n"
            "dst.write(c.flush())\n")
    walls, peak = timed([sys.executable, "-c", code, text, out])
    remove(out)
    f = Figure("zlib deflate, default level (the compressible file, whole process)",
               mbps(walls, SIZE), "MB/s", peak)
    figs.append(f)
    return f.median


def erase_passes(figs, disk, native_tool, win_tool, startup):
    victim = os.path.join(disk, "victim.bin")
    seed = os.path.join(disk, "seed.bin")
    make_random_file(seed, WIPE_SIZE)

    def setup():
        shutil.copyfile(seed, victim)
        os.sync()

    def gone():
        if os.path.exists(victim):
            raise RuntimeError("the erased file is still there")

    for n in (1, 3):
        log("erase, %d pass(es)" % n)
        shred = ["shred", "-n", str(n), "-u", victim]
        mine = [native_tool, "erase", "-q", "--passes", str(n), victim]
        win = [WINE_RUN, win_tool, "erase", "-q", "--passes", str(n), winpath(victim)]
        sw, sp = timed(shred, setup=setup, cleanup=gone)
        s = statistics.median(mbps(sw, WIPE_SIZE))
        figs.append(Figure("shred -n %d -u (64 MiB on disk)" % n, mbps(sw, WIPE_SIZE), "MB/s",
                           sp))
        mw, mp = timed(mine, setup=setup, cleanup=gone)
        figs.append(Figure("native: erase --passes %d (64 MiB on disk)" % n, mbps(mw, WIPE_SIZE),
                           "MB/s", mp, s, "≥ 1.0 × shred"))
        ww, wp = timed(win, setup=setup, cleanup=gone)
        # Whole process: on 64 MiB Wine's start-up is too large a share to subtract reliably.
        figs.append(Figure("Windows build under Wine: erase --passes %d (64 MiB on disk), whole "
                           "process" % n, mbps(ww, WIPE_SIZE), "MB/s", wp, s, "≥ 1.0 × shred"))
    remove(seed)
    remove(victim)


def bundles(figs):
    log("bundle of 10,000 files: native")
    exe = os.path.join(NATIVE, "bench", "zelko_bench")
    stdout, peak = self_timed([], [exe, "--benchmark_format=json",
                                   "--benchmark_repetitions=%d" % RUNS,
                                   "--benchmark_filter=Bundle"])
    data = json.loads(stdout)
    for way in ("Encrypt", "Decrypt"):
        runs = [b for b in data["benchmarks"]
                if b["name"].startswith("BM_Bundle" + way) and b.get("run_type") == "iteration"]
        figs.append(Figure("native: bundle of 10,000 files, %s" % way.lower(),
                           [b["items_per_second"] for b in runs], "files/s", peak))
    log("bundle of 10,000 files: Windows build under Wine")
    exe = os.path.join(WIN, "bench", "zelko_bench_win.exe")
    res = {"encrypt": [], "decrypt": []}
    peak = 0
    for _ in range(max(1, RUNS // 2)):
        stdout, pk = self_timed([], [WINE_RUN, exe])
        peak = max(peak, pk)
        for line in stdout.splitlines():
            m = re.match(r"(encrypt|decrypt)\s+([\d.]+) files/s", line)
            if m:
                res[m.group(1)].append(float(m.group(2)))
    for way in ("encrypt", "decrypt"):
        figs.append(Figure("Windows build under Wine: bundle of 10,000 files, %s (self-timed, "
                           "mean of 3 rounds per run)" % way, res[way], "files/s", peak))


def thread_series(figs, label, name, argv_for, setup, check, nbytes, target, startup):
    """One job with --threads 1 .. the processor count: MB/s with one thread, then each count's
    speed-up over one thread, with peak memory. The counts take turns within each round (after a
    warm-up round), and each speed-up is the ratio within a round, so that a slow spell of the
    machine weighs on both sides of it. Under Wine the speed-ups are given for the whole process
    and with Wine's start-up subtracted (the target applies to the latter: the start-up is the
    same whatever the thread count)."""
    counts = range(1, (os.cpu_count() or 1) + 1)
    walls = {n: [] for n in counts}
    peaks = {n: 0 for n in counts}
    for r in range(RUNS + 1):
        for n in counts:
            log("threads: %s, %s, --threads %d, round %d" % (label, name, n, r))
            setup()
            wall, peak = run_once(argv_for(n))
            check()
            if r:
                walls[n].append(wall)
                peaks[n] = max(peaks[n], peak)
    figs.append(Figure("%s: %s, --threads 1, whole process" % (label, name),
                       mbps(walls[1], nbytes), "MB/s", peaks[1]))
    net = {n: [max(w - startup, 1e-6) for w in walls[n]] for n in counts} if startup else None
    if net:
        figs.append(Figure("%s: %s, --threads 1, Wine start-up subtracted" % (label, name),
                           mbps(net[1], nbytes), "MB/s", peaks[1]))
    for n in counts[1:]:
        last = n == counts[-1] and target is not None
        goal = (target if last else None, "≥ %.1f × --threads 1" % target if last else "")
        whole = [a / b for a, b in zip(walls[1], walls[n])]
        if net:
            figs.append(Figure("%s: %s, --threads %d vs 1, whole process" % (label, name, n),
                               whole, "×", peaks[n]))
            figs.append(Figure("%s: %s, --threads %d vs 1, Wine start-up subtracted"
                               % (label, name, n), [a / b for a, b in zip(net[1], net[n])], "×",
                               peaks[n], *goal))
        else:
            figs.append(Figure("%s: %s, --threads %d vs 1, whole process" % (label, name, n),
                               whole, "×", peaks[n], *goal))


def our_tools():
    """(label, argv prefix, path converter, Wine start-up or None) of the native and Windows
    builds of the command-line tool."""
    native = os.path.join(NATIVE, "cli", "zelko")
    win = os.path.join(WIN, "cli", "zelko.exe")
    return [("native", [native], lambda p: p, False),
            ("Windows build under Wine", [WINE_RUN, win], winpath, True)]


def fresh(folder):
    remove(folder)
    os.makedirs(folder)


def thread_passes(figs, work, plain, pw, startup):
    """Compressed encryption of 128 MiB of text, stored encryption and decryption of the 256 MiB
    random file, and stored encryption of a bundle of 512 files of 256 KiB, each with --threads 1
    .. the processor count."""
    text = os.path.join(work, "text128.log")
    make_text_file(text, THREAD_SIZE)
    members = os.path.join(work, "members")
    os.makedirs(members)
    for i in range(BUNDLE_FILES):
        make_random_file(os.path.join(members, "m%03d.bin" % i), BUNDLE_FILE_SIZE)
    out = os.path.join(work, "out")
    back = os.path.join(work, "back")
    container = os.path.join(out, os.path.basename(plain) + ".zel")
    restored = os.path.join(back, os.path.basename(plain))

    def nothing():
        pass

    def restored_whole():
        if not os.path.exists(restored) or os.path.getsize(restored) != SIZE:
            raise RuntimeError("decryption did not give the file back: " + restored)

    def bundle_made():
        if not os.path.exists(os.path.join(out, "members.zel")):
            raise RuntimeError("no bundle written")

    for label, prefix, path, wine in our_tools():
        st = startup if wine else None

        def run(n, *args):
            return prefix + [args[0], "-q", "--threads", str(n), "--password-file", path(pw)] + \
                list(args[1:])

        thread_series(figs, label, "compressed encrypt (128 MiB text)",
                      lambda n: run(n, "encrypt", "-o", path(out), "--compress", path(text)),
                      lambda: fresh(out), nothing, THREAD_SIZE, 1.7, st)
        # Encryption first: its last output is the container the decryption passes read.
        thread_series(figs, label, "stored encrypt (256 MiB, tmpfs)",
                      lambda n: run(n, "encrypt", "-o", path(out), path(plain)),
                      lambda: fresh(out), nothing, SIZE, None, st)
        thread_series(figs, label, "stored decrypt (256 MiB, tmpfs)",
                      lambda n: run(n, "decrypt", "-o", path(back), path(container)),
                      lambda: fresh(back), restored_whole, SIZE, 1.3, st)
        thread_series(figs, label, "stored bundle encrypt (%d files of %d KiB)"
                      % (BUNDLE_FILES, BUNDLE_FILE_SIZE >> 10),
                      lambda n: run(n, "encrypt", "--bundle", "-o", path(out), path(members)),
                      lambda: fresh(out), bundle_made, BUNDLE_FILES * BUNDLE_FILE_SIZE, 1.6, st)
    for folder in (out, back, members, text):
        remove(folder)


def wine_startup(work, pw):
    """Whole-process times of encrypting a one-byte file under Wine: the fixed cost of a pass
    (Wine's start-up, the key schedule, creating and committing the output). `--help` is no
    measure of it: printing the usage through Wine's console takes 0.1 s more than a whole
    small job."""
    tool = os.path.join(WIN, "cli", "zelko.exe")
    tiny = os.path.join(work, "one.byte")
    out = os.path.join(work, "one.out")
    with open(tiny, "wb") as f:
        f.write(b"x")
    walls = []
    for i in range(RUNS + 1):
        remove(out)
        os.makedirs(out)
        start = time.perf_counter()
        subprocess.run([WINE_RUN, tool, "encrypt", "-q", "--password-file", winpath(pw), "-o",
                        winpath(out), winpath(tiny)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        if i:
            walls.append(time.perf_counter() - start)
    remove(out)
    remove(tiny)
    return walls


# ---------------------------------------------------------------------------------------------

def table(figs, header):
    rows = ["| figure | median | spread (min–max) | peak memory | target | ratio to target |",
            "|---|---|---|---|---|---|"]
    for f in figs:
        lo, hi = min(f.values), max(f.values)
        spread = "—" if len(f.values) == 1 else "%s–%s" % (fmt(lo), fmt(hi))
        peak = "%.0f MiB" % (f.peak_kib / 1024) if f.peak_kib else "—"
        r = f.ratio()
        ratio = "—" if r is None else ("%.2f %s" % (r, "met" if r >= 1 else "NOT met"))
        target = f.target_text or ("—" if f.target is None else
                                   ("%s %s" % ("≤" if f.lower_better else "≥", fmt(f.target))))
        if f.target is not None and f.target_text and f.unit != "×":
            target = "%s (= %s %s)" % (f.target_text, fmt(f.target), f.unit)
        rows.append("| %s | %s %s | %s | %s | %s | %s |" % (f.name, fmt(f.median), f.unit, spread,
                                                            peak, target, ratio))
    return header + "\n" + "\n".join(rows) + "\n"


def main():
    install_missing()
    os.makedirs(OUTDIR, exist_ok=True)
    load_before = os.getloadavg()
    started = time.time()
    work = tempfile.mkdtemp(prefix="zelko-bench-", dir="/dev/shm")
    disk = tempfile.mkdtemp(prefix="disk-", dir=OUTDIR)
    figs = []
    try:
        pw = os.path.join(work, "password.txt")
        with open(pw, "w") as f:
            f.write(PASSWORD + "\n")
        plain = os.path.join(work, "random.bin")
        text = os.path.join(work, "text.log")
        log("making the 256 MiB inputs in " + work)
        make_random_file(plain, SIZE)
        make_text_file(text, SIZE)

        if "memory" in PARTS:
            cipher_in_memory(figs, "native", [
                os.path.join(NATIVE, "bench", "zelko_bench_cipher")], {
                "cipher_encrypt_MBps": (480, ""), "cipher_decrypt_MBps": (795, ""),
                "key_schedule_encrypt_us": (10, ""), "key_schedule_decrypt_us": (10, "")})
            cipher_in_memory(figs, "Windows build under Wine", [
                WINE_RUN, os.path.join(WIN, "bench", "zelko_bench_cipher.exe")], {
                "cipher_encrypt_MBps": (340, ""), "cipher_decrypt_MBps": (505, "")})

        startup = wine_startup(work, pw)
        figs.append(Figure("Wine start-up (zelko.exe encrypting a one-byte file, whole process)",
                           startup, "s"))
        st = statistics.median(startup)

        ours = {}
        if "files" in PARTS:
            ours = file_passes(figs, "native", os.path.join(NATIVE, "cli", "zelko"), work, plain,
                               text, pw, [os.path.join(NATIVE, "bench", "zelko_bench_cipher")],
                               0.95)
            file_passes(figs, "Windows build under Wine", os.path.join(WIN, "cli", "zelko.exe"),
                        work, plain, text, pw,
                        [WINE_RUN, os.path.join(WIN, "bench", "zelko_bench_cipher.exe")], 0.85,
                        startup=st)
        if "peers" in PARTS:
            zlib_mbps = zlib_reference(figs, work, text)
            peers(figs, work, plain, text, pw, ours, zlib_mbps)
        if "erase" in PARTS:
            erase_passes(figs, disk, os.path.join(NATIVE, "cli", "zelko"),
                         os.path.join(WIN, "cli", "zelko.exe"), st)
        if "bundle" in PARTS:
            bundles(figs)
        if "threads" in PARTS:
            thread_passes(figs, work, plain, pw, st)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(disk, ignore_errors=True)

    load_after = os.getloadavg()
    header = ("# Benchmark report\n\n"
              "%s, %d runs per figure after a warm-up (medians, spread min–max), %.0f s in all. "
              "Load average before %.2f, after %.2f (%d processors). MB/s = 10^6 plaintext bytes "
              "per second of wall time. In-memory figures pinned to processor 1. Wine figures: "
              "whole process, and with the median Wine start-up (%.2f s) subtracted where "
              "marked.\n" % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(started)), RUNS,
                            time.time() - started, load_before[0], load_after[0],
                            os.cpu_count(), st))
    report = table(figs, header)
    if FAILURES:
        report += "\nFailed (no figure):\n" + "".join("- %s\n" % f for f in FAILURES)
    with open(os.path.join(OUTDIR, "report.md"), "w") as f:
        f.write(report)
    print(report)


if __name__ == "__main__":
    main()
