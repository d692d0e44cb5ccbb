"""A data-acquisition board on a pseudo-terminal pair.  The driver opens
`path`; the board answers the text protocol on the master end:

  adc,CH,Fs / adcb,CH,Fs        text lines / little-endian frames until stopped
  adca,CH,Fs,N / adcab,CH,Fs,N  N text lines / frames
  ada,CH,Fs,N                   N text lines (a block)
  h...                          several help lines
  any other line                one reply line
  "  " or the stop text         stops sending

Sample i of channel n (1-based) is pattern(i, n).  Tests can also send raw
bytes and close the master end (a lost port).

`pace` (bytes a tick) slows the line down: what the board made waits in its
own buffer and is sent `pace` bytes a tick, so a stop reaches it while a
line or frame is on its way (and what it made is still sent).  `produced`
holds every byte of the streams it made.  `reply_delay` (s) is how long the
board takes to answer a query."""
import errno
import os
import select
import struct
import threading
import time
import tty

HELP = b"adc,CH,Fs    text stream\r\nadcb,CH,Fs   binary stream\r\nada,CH,Fs,N  block\r\n"


def pattern(i, n):
    return (i + 5000 * (n - 1)) % 65536


def text_line(i, ch):
    return (" ".join(str(pattern(i, n)) for n in range(1, ch + 1)) + "\r\n").encode()


def frame(i, ch):
    return struct.pack("<" + "H" * ch, *(pattern(i, n) for n in range(1, ch + 1)))


class Board:
    def __init__(self, per_tick=20, tick=0.005, stop_text="stop", pace=None, reply_delay=0.0):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        os.set_blocking(self.master, False)
        self.per_tick, self.tick, self.stop_text = per_tick, tick, stop_text
        self.pace, self.reply_delay = pace, reply_delay
        self.produced = bytearray()
        self.replies = []  # (due time, reply)
        self.received = bytearray()
        self.commands = []
        self.lock = threading.Lock()
        self.out = bytearray()
        self.stream = None  # (binary, CH, samples left or None)
        self.sent = 0  # samples of the current stream
        self.lost = False
        self.done = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    # ------------------------------------------------------------ test side
    def send_raw(self, data):
        with self.lock:
            self.out += data

    def idle(self):
        """True when nothing is being sent."""
        with self.lock:
            return self.stream is None and not self.out and not self.replies

    def _reply(self, data):
        if self.reply_delay:
            self.replies.append((time.monotonic() + self.reply_delay, data))
        else:
            self.out += data

    def lose(self):
        """Closes the board's end: the port is gone."""
        with self.lock:
            self.lost = True
        self.thread.join(2)
        os.close(self.master)
        os.close(self.slave)

    def close(self):
        if not self.lost:
            self.done = True
            self.thread.join(2)
            os.close(self.master)
            os.close(self.slave)

    # ------------------------------------------------------------ board side
    def _command(self, line):
        text = line.rstrip(b"\r").decode()
        self.commands.append(text)
        f = text.split(",")
        if text.strip() == "" or text == self.stop_text:
            self.stream = None
        elif f[0] in ("adc", "adcb", "adca", "adcab", "ada"):
            left = int(f[3]) if f[0] in ("adca", "adcab", "ada") else None
            self.stream = (f[0] in ("adcb", "adcab"), int(f[1]), left)
            self.sent = 0
        elif text.startswith("h"):
            self._reply(HELP)
        else:
            self._reply(b"OK " + text.encode() + b"\r\n")

    def _produce(self):
        binary, ch, left = self.stream
        n = self.per_tick if left is None else min(self.per_tick, left)
        make = frame if binary else text_line
        for _ in range(n):
            data = make(self.sent, ch)
            self.out += data
            self.produced += data
            self.sent += 1
        if left is not None:
            self.stream = (binary, ch, left - n) if left > n else None

    def _run(self):
        pending = bytearray()
        due = next_write = time.monotonic()
        while not self.done:
            with self.lock:
                if self.lost:
                    return
                now = time.monotonic()
                if self.stream is None or now >= due:
                    due = now + self.tick
                    if self.stream is not None and len(self.out) < (self.pace or 65536):
                        self._produce()
                    while self.replies and self.replies[0][0] <= now:
                        self.out += self.replies.pop(0)[1]
                    if self.replies:
                        due = min(due, self.replies[0][0])
                want = bool(self.out) and now >= next_write
                if self.out and not want:
                    due = min(due, next_write)
            wait = max(0.0, due - time.monotonic())
            r, w, _ = select.select([self.master], [self.master] if want else [], [], wait)
            if r:
                try:
                    data = os.read(self.master, 4096)
                except OSError as e:
                    if e.errno in (errno.EAGAIN, errno.EIO):
                        continue
                    raise
                with self.lock:
                    self.received += data
                    pending += data
                    while b"\n" in pending:
                        line, _, rest = pending.partition(b"\n")
                        pending = bytearray(rest)
                        self._command(bytes(line))
            if w:
                with self.lock:
                    try:
                        k = os.write(self.master, self.out[:self.pace] if self.pace else self.out)
                        del self.out[:k]
                        if self.pace:
                            next_write = time.monotonic() + self.tick
                    except BlockingIOError:
                        pass
