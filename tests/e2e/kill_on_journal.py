#!/usr/bin/env python3
"""Kills a process with SIGKILL the moment the data folder's KAV.JNL becomes a move's
journal in the wanted state, seen through inotify.

usage: kill_on_journal.py DIR PIDFILE (intent NAME | commit) RESULT

intent NAME: the first intent journal that names the record file NAME (the move is
writing into it); commit: the first journal in its commit state. RESULT gets "left" when
KAV.JNL was still there after the process had died, else "gone"; "timeout" when no such
journal came within 20 seconds."""
import ctypes, os, select, signal, struct, sys, time

folder, pidfile, kind = sys.argv[1], sys.argv[2], sys.argv[3]
name = sys.argv[4].encode() if kind == "intent" else b""
result = sys.argv[-1]
IN_CREATE, IN_MOVED_TO = 0x100, 0x80
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_CREATE | IN_MOVED_TO) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
pid = int(open(pidfile).read())
journal = os.path.join(folder, "KAV.JNL")
open(result + ".ready", "w").close()


def wanted():
    try:
        b = open(journal, "rb").read()
    except OSError:
        return False
    if len(b) < 10 or b[:6] != b"KAVJNL" or b[9] != 1:   # a move's journal
        return False
    if kind == "commit":
        return b[8] == 2
    return b[8] == 1 and bytes([len(name)]) + name in b


deadline = time.time() + 20
while time.time() < deadline:
    if not select.select([fd], [], [], 0.5)[0]:
        continue
    buf = os.read(fd, 65536)
    at, seen = 0, False
    while at < len(buf):
        _, _, _, n = struct.unpack_from("iIII", buf, at)
        seen = seen or buf[at + 16:at + 16 + n].rstrip(b"\0") == b"KAV.JNL"
        at += 16 + n
    if seen and wanted():
        os.kill(pid, signal.SIGKILL)
        while True:   # until it is dead (a zombie or reaped by its shell)
            try:
                if open(f"/proc/{pid}/stat").read().split(")")[-1].split()[0] == "Z":
                    break
            except OSError:
                break
            time.sleep(0.001)
        open(result, "w").write("left" if os.path.exists(journal) else "gone")
        sys.exit(0)
open(result, "w").write("timeout")
