"""A relay for the tests that writes down what a client sends, as someone on the network sees it.

Usage: recordingrelay.py PORT LOG
Listens on a free port of 127.0.0.1 and passes every connection on to 127.0.0.1:PORT, both
ways; every byte a client sends is appended to LOG as it passes. Prints its port on the
first line of its output once it listens.
"""
import socket
import socketserver
import sys
import threading

TARGET, LOG = int(sys.argv[1]), sys.argv[2]
log_lock = threading.Lock()


def pump(source, sink, record):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if record:
                with log_lock, open(LOG, "ab") as log:
                    log.write(data)
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Session(socketserver.BaseRequestHandler):
    def handle(self):
        server = socket.create_connection(("127.0.0.1", TARGET))
        back = threading.Thread(target=pump, args=(server, self.request, False), daemon=True)
        back.start()
        pump(self.request, server, True)
        back.join()
        server.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


relay = Server(("127.0.0.1", 0), Session)
print(relay.server_address[1], flush=True)
relay.serve_forever()
