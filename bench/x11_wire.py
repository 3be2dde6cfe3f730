#!/usr/bin/env python3
"""What the X11 backend sends over a network display.

Starts Xvfb 1280 x 800 listening on TCP (MIT-SHM off: the server cannot share
memory, as over ssh -X) with openbox, and the program on a TCP display that is
a byte-counting proxy in front of it.  Runs scripted actions with xdotool on
the server's own display and prints, for each, the bytes the program sent
beside the pixels that changed on the screen (screenshots before and after;
a window that appeared or went counts whole, its pixels must cross anyway).
Then start-up round trips: the proxy delays each direction by DELAY ms, and
(start-up with the delay - without) / (2 x DELAY) is the number of round
trips waited on, for the program and for a bare Xlib window (the floor).

With --shm the server shares memory (MIT-SHM on) and the proxy is a local
socket, as a program on the same machine sees it; the column that counts is
then what the server copies: the pixels of each ShmPutImage (and PutImage)
the proxy reads in the requests, times 4 bytes.

  bench/x11_wire.py [BUILD_DIR] [--delay MS] [--runs N] [--no-startup] [--shm]
"""
import argparse
import array
import asyncio
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "OS/2 PM Skyrael: KVL Telvane v1.1"
W, H = 1280, 800


class Requests:
    """Reads the X requests a client sends and adds up the pixels of the
    images put: PutImage and MIT-SHM's ShmPutImage."""

    PUT_IMAGE = 72
    SHM_PUT_IMAGE = 3  # minor opcode

    def __init__(self, proxy):
        self.proxy = proxy
        self.buf = b""
        self.setup = True
        self.skip = 0
        self.order = "little"

    def feed(self, data):
        if self.skip:
            n = min(self.skip, len(data))
            self.skip -= n
            data = data[n:]
        self.buf += data
        while True:
            b = self.buf
            if self.setup:
                if len(b) < 12:
                    return
                self.order = "little" if b[0:1] == b"l" else "big"
                name, auth = int.from_bytes(b[6:8], self.order), int.from_bytes(b[8:10], self.order)
                size = 12 + (name + 3) // 4 * 4 + (auth + 3) // 4 * 4
                self.setup = False
            else:
                if len(b) < 8:
                    return
                size = int.from_bytes(b[2:4], self.order) * 4
                head = 4
                if size == 0:  # BIG-REQUESTS: the length follows
                    size = int.from_bytes(b[4:8], self.order) * 4
                    head = 8
                if len(b) < head + 20:
                    return
                body = b[head:]
                if b[0] == self.PUT_IMAGE:
                    w, h = int.from_bytes(body[8:10], self.order), int.from_bytes(body[10:12], self.order)
                    self.proxy.copied += w * h
                elif b[0] == self.proxy.shm_opcode and b[1] == self.SHM_PUT_IMAGE:
                    w, h = int.from_bytes(body[16:18], self.order), int.from_bytes(body[18:20], self.order)
                    self.proxy.copied += w * h
            if len(b) >= size:
                self.buf = b[size:]
            else:
                self.skip = size - len(b)
                self.buf = b""
                return


class Proxy:
    """Forwards TCP port `listen` to `target` (or, with `unix`, the local
    socket of display `listen` to that of `target`), counting bytes each
    way and the pixels of the images put, each chunk held back `delay`
    seconds (in order) when set."""

    def __init__(self, listen, target, unix=False):
        self.listen, self.target, self.unix = listen, target, unix
        self.up = 0  # client to server
        self.down = 0
        self.copied = 0  # pixels of images put
        self.shm_opcode = -1
        self.last = time.monotonic()
        self.delay = 0.0
        self.loop = asyncio.new_event_loop()
        ready = threading.Event()
        threading.Thread(target=self._run, args=(ready,), daemon=True).start()
        ready.wait()

    def _run(self, ready):
        asyncio.set_event_loop(self.loop)
        if self.unix:
            start = asyncio.start_unix_server(self._client, f"/tmp/.X11-unix/X{self.listen}")
        else:
            start = asyncio.start_server(self._client, "127.0.0.1", self.listen)
        server = self.loop.run_until_complete(start)
        ready.set()
        self.loop.run_forever()
        server.close()

    async def _pipe(self, reader, writer, up):
        queue = asyncio.Queue()
        requests = Requests(self) if up else None

        async def send():
            while True:
                due, data = await queue.get()
                if data is None:
                    break
                wait = due - time.monotonic()
                if wait > 0:
                    await asyncio.sleep(wait)
                writer.write(data)
                await writer.drain()
            writer.close()

        sender = asyncio.ensure_future(send())
        try:
            while True:
                data = await reader.read(1 << 16)
                if not data:
                    break
                if up:
                    self.up += len(data)
                    requests.feed(data)
                else:
                    self.down += len(data)
                self.last = time.monotonic()
                queue.put_nowait((time.monotonic() + self.delay, data))
        except ConnectionError:
            pass
        queue.put_nowait((0, None))
        await sender

    async def _client(self, reader, writer):
        try:
            if self.unix:
                r2, w2 = await asyncio.open_unix_connection(f"/tmp/.X11-unix/X{self.target}")
            else:
                r2, w2 = await asyncio.open_connection("127.0.0.1", self.target)
        except OSError:
            writer.close()
            return
        await asyncio.gather(self._pipe(reader, w2, True), self._pipe(r2, writer, False), return_exceptions=True)

    def quiet(self, seconds=0.4, limit=10.0):
        """Waits until nothing has crossed for `seconds`."""
        start = time.monotonic()
        time.sleep(seconds)
        while time.monotonic() - self.last < seconds and time.monotonic() - start < limit:
            time.sleep(0.05)


def free_display(n):
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return n


def run(*cmd, env=None):
    return subprocess.run(cmd, env=env, capture_output=True, text=True).stdout.strip()


def screenshot(local):
    """The root window's pixels (0x00RRGGBB, rows top first) from xwd."""
    raw = subprocess.run(["xwd", "-root", "-silent"], env=local, capture_output=True).stdout
    header = array.array("I", raw[:100])
    if sys.byteorder == "little":
        header.byteswap()  # xwd writes its header big-endian
    size, width, height, bpl, ncolors = header[0], header[4], header[5], header[12], header[19]
    if header[11] != 32:
        raise SystemExit("x11_wire: the screen is not 32 bits per pixel")
    data = raw[size + ncolors * 12:]
    px = array.array("I")
    for y in range(height):
        px.frombytes(data[y * bpl:y * bpl + width * 4])
    if header[7] != (0 if sys.byteorder == "little" else 1):  # byte order of the image
        px.byteswap()
    return px


def our_windows(local, pid):
    """Geometry (x0, y0, x1, y1) of each visible window of the process."""
    out = {}
    for wid in run("xdotool", "search", "--onlyvisible", "--pid", str(pid), env=local).split():
        g = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell", wid, env=local).split())
        if "X" in g:
            x, y, w, h = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
            out[wid] = (x, y, x + w, y + h)
    return out


def changed_pixels(before, after, wins_before, wins_after, exclude):
    """Pixels of our windows (before or after) that differ, plus the whole
    area of windows that appeared, went or moved; `exclude` (another
    program's window) never counts."""
    whole = [r for k, r in wins_before.items() if wins_after.get(k) != r]
    whole += [r for k, r in wins_after.items() if wins_before.get(k) != r]
    ours = list(wins_before.values()) + list(wins_after.values())
    count = 0
    for y in range(H):
        spans = [(max(r[0], 0), min(r[2], W)) for r in ours if r[1] <= y < r[3]]
        if not spans:
            continue
        row = y * W
        full = [(max(r[0], 0), min(r[2], W)) for r in whole if r[1] <= y < r[3]]
        ex = exclude if exclude and exclude[1] <= y < exclude[3] else None
        if before[row:row + W] == after[row:row + W] and not full:
            continue
        for x in range(W):
            if ex and ex[0] <= x < ex[2]:
                continue
            if not any(a <= x < b for a, b in spans):
                continue
            if before[row + x] != after[row + x] or any(a <= x < b for a, b in full):
                count += 1
    return count


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--delay", type=float, default=20.0, help="ms each direction for the round-trip count")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--no-startup", action="store_true")
    ap.add_argument("--shm", action="store_true", help="MIT-SHM on, a local proxy: count the pixels put")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    for tool in ("Xvfb", "openbox", "xdotool", "xwd"):
        if not shutil.which(tool):
            raise SystemExit(f"x11_wire: {tool} is not installed (run scripts/bootstrap.sh)")
    program, floor = f"{build}/telvane", f"{build}/bench/x11_floor"
    measure = f"{build}/bench/x11_measure"
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

    n = free_display(170)
    p = free_display(n + 1)
    work = tempfile.mkdtemp()
    procs = []
    local = dict(os.environ, DISPLAY=f":{n}")
    for k in ("WAYLAND_DISPLAY", "TELVANE_DESKTOP", "TELVANE_NO_SHM"):
        local.pop(k, None)
    remote = dict(local, DISPLAY=f":{p}" if args.shm else f"127.0.0.1:{p}")
    proxy = None
    try:
        server = ["Xvfb", f":{n}", "-screen", "0", f"{W}x{H}x24", "-listen", "tcp"]
        if not args.shm:
            server += ["-extension", "MIT-SHM"]
        procs.append(subprocess.Popen(server, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)
        procs.append(subprocess.Popen(["openbox"], env=local, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.8)
        if args.shm:
            proxy = Proxy(p, n, unix=True)
            for line in run("xdpyinfo", "-queryExtensions", env=local).splitlines():
                if line.strip().startswith("MIT-SHM"):
                    proxy.shm_opcode = int(line.split("opcode:")[1].split(",")[0])
            if proxy.shm_opcode < 0:
                raise SystemExit("x11_wire: the server has no MIT-SHM")
        else:
            proxy = Proxy(6000 + p, 6000 + n)
        rows = actions(proxy, program, floor, local, remote)
        worst = 0.0
        if args.shm:
            print("MIT-SHM: what the server copies from our memory (pixels put x4) per action")
            print(f"{'action':<44} {'bytes sent':>11} {'copied x4':>11} {'changed px x4':>14} {'ratio':>6}")
        else:
            print(f"{'action':<44} {'bytes sent':>11} {'changed px x4':>14} {'ratio':>6}")
        for name, sent, copied, px in rows:
            cost = copied * 4 if args.shm else sent
            ratio = cost / (px * 4) if px else float("inf")
            worst = max(worst, ratio)
            if args.shm:
                print(f"{name:<44} {sent:>11} {copied * 4:>11} {px * 4:>14} {ratio:>6.2f}")
            else:
                print(f"{name:<44} {sent:>11} {px * 4:>14} {ratio:>6.2f}")
        print(f"largest ratio: {worst:.2f} (goal: at most 1.25)")
        if not args.no_startup and not args.shm:
            startup(proxy, program, floor, measure, local, remote, args)
    finally:
        for proc in reversed(procs):
            proc.terminate()
        shutil.rmtree(work, ignore_errors=True)
        if proxy and proxy.unix:
            try:
                os.unlink(f"/tmp/.X11-unix/X{p}")
            except OSError:
                pass


def actions(proxy, program, floor, local, remote):
    rows = []
    key = lambda *k: run("xdotool", "key", "--delay", "30", *k, env=local)

    def window(title):
        return run("xdotool", "search", "--name", f"^{title}$", env=local).split()[:1]

    def step(name, do, exclude=None):
        before, wins = screenshot(local), our_windows(local, app.pid)
        sent, copied = proxy.up, proxy.copied
        do()
        proxy.quiet()
        sent, copied = proxy.up - sent, proxy.copied - copied
        after, wins2 = screenshot(local), our_windows(local, app.pid)
        rows.append((name, sent, copied, changed_pixels(before, after, wins, wins2, exclude)))

    t0, sent0, copied0 = time.monotonic(), proxy.up, proxy.copied
    app = subprocess.Popen([program], env=remote, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if window(TITLE):
            break
        time.sleep(0.05)
    proxy.quiet(0.6)
    wins = our_windows(local, app.pid)
    area = sum((r[2] - r[0]) * (r[3] - r[1]) for r in wins.values())
    rows.append(("start, first paint", proxy.up - sent0, proxy.copied - copied0, area))
    main = wins[window(TITLE)[0]]

    # Another program's window, off our title bar, takes the focus; when it
    # goes the window manager gives it back to ours.
    other = {}

    spot = (W - 220, H - 170, W, H)  # off our windows, with room for its decoration

    def deactivate():
        other["p"] = subprocess.Popen([floor, str(W - 200), str(H - 140), "180", "120"], env=local)
        for _ in range(100):
            if window("floor"):
                break
            time.sleep(0.05)

    step("another window takes the focus", deactivate, exclude=spot)

    def activate():
        other["p"].terminate()
        other["p"].wait()

    step("the window manager activates ours again", activate, exclude=spot)
    run("xdotool", "mousemove", str(main[0] + 400), str(main[1] + 300), env=local)
    time.sleep(0.2)
    step("Ctrl+R: the episode dialog opens", lambda: key("ctrl+r"))
    # The dialog is modal and ends on any command: a step closes it and
    # opens the next episode's.
    step("Enter Ctrl+R: the next episode's dialog", lambda: key("Return", "ctrl+r"))
    step("Enter Ctrl+L: the previous episode's dialog", lambda: key("Return", "ctrl+l"))
    step("Enter: the dialog closes", lambda: key("Return"))
    step("F5: About opens", lambda: key("F5"))
    step("Enter: About closes", lambda: key("Return"))
    step("F3: a notice opens", lambda: key("F3"))
    step("Enter: the notice closes", lambda: key("Return"))
    step("F10 Down: a pull-down opens", lambda: key("F10", "Down"))
    step("Esc Esc: the pull-down closes", lambda: key("Escape", "Escape"))
    step("F1: the help window opens", lambda: key("F1"))
    step("F9: the help window shows the keys page", lambda: key("F9"))
    # The keys page fits the help window: a smaller window makes it scroll.
    helpwin = window("Telvane Help")
    if helpwin:
        run("xdotool", "windowsize", helpwin[0], "640", "320", env=local)
        proxy.quiet()
    step("Down x5: the help page scrolls", lambda: key("Down", "Down", "Down", "Down", "Down"))
    step("Alt+F4: the help window closes", lambda: key("alt+F4"))
    app.terminate()
    app.wait()
    return rows


def startup(proxy, program, floor, measure, local, remote, args):
    """Start-up until visible (x11_measure, on the local display) with and
    without the proxy's delay; the difference in round trips."""
    def visible(cmd, x, y):
        out = run(measure, str(args.runs), str(x), str(y), "ffffff", "env", f"DISPLAY={remote['DISPLAY']}", cmd,
                  env=local)
        for f in out.split():
            if f.startswith("visible_ms="):
                return float(f.split("=")[1])
        raise SystemExit(f"x11_wire: {cmd} did not show: {out}")

    print(f"\nstart-up until visible, median of {args.runs}; round trips = extra time / {2 * args.delay:.0f} ms")
    print(f"{'':<30} {'no delay (ms)':>14} {'delayed (ms)':>13} {'round trips':>12}")
    trips = {}
    for name, cmd in (("bare Xlib window (floor)", floor), ("Telvane, X11 backend", program)):
        proxy.delay = 0.0
        fast = visible(cmd, 400, 300)
        proxy.delay = args.delay / 1000
        slow = visible(cmd, 400, 300)
        proxy.delay = 0.0
        trips[name] = (slow - fast) / (2 * args.delay)
        print(f"{name:<30} {fast:>14.1f} {slow:>13.1f} {trips[name]:>12.1f}")
    extra = trips["Telvane, X11 backend"] - trips["bare Xlib window (floor)"]
    print(f"round trips beyond the floor: {extra:.1f} (goal: at most 5)")


if __name__ == "__main__":
    main()
