#!/usr/bin/env python3
"""tervane --run on a terminal of its own (a pseudo-terminal): the server reads what is
typed, and Ctrl+C, which the terminal sends to the server and tervane alike, ends the run
with status 130 and no restart, although the server restarts after a crash.
    terminal_test.py TERVANE STANDIN_SERVER"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

tervane, standin = sys.argv[1], sys.argv[2]
folder = tempfile.mkdtemp()
with open(os.path.join(folder, "tervane.ini"), "wb") as ini:
    ini.write(b"TRUE\r\n%s\r\ndefault.rsp\r\nFALSE\r\nTRUE\r\nmyserver.bat\r\nFALSE\r\nFALSE\r\n"
              % standin.encode())
with open(os.path.join(folder, "default.rsp"), "wb") as rsp:
    # -nomsgbox: restart after a crash. Port 0 is never taken.
    rsp.write(b'-iwad "doom2.wad"\r\n-port 0\r\n-nomsgbox\r\n+exec default.cfg\r\n')

pid, terminal = pty.fork()
if pid == 0:
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TERVANE_STANDIN")}
    # Its port lock and server record stay out of the user's.
    env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
    os.execve(tervane, [tervane, "--run", "--dir", folder], env)

output = b""


def wait_for(text):
    global output
    deadline = time.monotonic() + 30
    while text not in output and time.monotonic() < deadline:
        if select.select([terminal], [], [], 1)[0]:
            try:
                output += os.read(terminal, 4096)
            except OSError:
                break
    return text in output


ok = wait_for(b"ready")
os.write(terminal, b"hello\n")
ok = ok and wait_for(b"echo: hello")
os.write(terminal, b"\x03")
_, status = os.waitpid(pid, 0)
code = os.waitstatus_to_exitcode(status)
starts = output.count(b"standin started")
shutil.rmtree(folder)
if not ok or code != 130 or starts != 1:
    print(f"FAIL: exit {code}, {starts} starts, output:\n{output.decode(errors='replace')}")
    sys.exit(1)
