"""A scripted FTP peer for the tests, on a free port of 127.0.0.1.

Usage: scriptedserver.py MODE LOG
  gateway  answers like an FTP gateway that lets everything in, serves "hello" for any
           RETR, and writes every command line it receives to LOG
  silent   accepts connections and never says a word
  stall    like gateway, but a RETR sends a few bytes and then nothing more
  endless  like gateway, but a RETR sends bytes without end, and SIZE gives no size
Prints the port on the first line of its output once it listens.
"""
import socket
import socketserver
import sys
import threading
import time

MODE, LOG = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()


def record(line):
    with log_lock, open(LOG, "a", encoding="utf-8") as log:
        log.write(line + "\n")


class Session(socketserver.StreamRequestHandler):
    def send(self, text):
        self.wfile.write((text + "\r\n").encode())
        self.wfile.flush()

    def handle(self):
        if MODE == "silent":
            time.sleep(3600)
            return
        self.data = None
        self.send("220 gateway ready")
        for raw in self.rfile:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            record(line)
            verb = line.split(" ", 1)[0].upper()
            if not self.answer(verb):
                return

    def open_data(self):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.data = listener
        return listener.getsockname()[1]

    def answer(self, verb):
        if verb == "USER":
            self.send("331 password please")
        elif verb == "PASS":
            self.send("230 logged in")
        elif verb == "PWD":
            self.send('257 "/" is current')
        elif verb == "EPSV":
            self.send("229 Entering Extended Passive Mode (|||%d|)" % self.open_data())
        elif verb == "PASV":
            port = self.open_data()
            self.send("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
        elif verb == "SIZE":
            self.send("502 no SIZE here" if MODE == "endless" else "213 5")
        elif verb == "RETR":
            self.retr()
        elif verb == "QUIT":
            self.send("221 bye")
            return False
        else:
            self.send("200 ok")
        return True

    def retr(self):
        if self.data is None:
            self.send("425 use passive mode")
            return
        self.send("150 sending")
        conn, _ = self.data.accept()
        if MODE == "stall":
            conn.sendall(b"he")
            time.sleep(3600)
        if MODE == "endless":
            chunk = b"\0" * (1 << 20)
            try:
                while True:
                    conn.sendall(chunk)
            except OSError:
                conn.close()
                self.data.close()
                self.data = None
                self.send("426 transfer aborted")
                return
        conn.sendall(b"hello")
        conn.close()
        self.data.close()
        self.data = None
        self.send("226 done")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Session)
print(server.server_address[1], flush=True)
server.serve_forever()
