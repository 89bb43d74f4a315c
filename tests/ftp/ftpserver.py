"""A real FTP server for the tests: one user, one folder, a free port on 127.0.0.1.

Usage: ftpserver.py FOLDER USER PASSWORD [--tls CERTS]
  --tls CERTS  makes a throwaway key and a self-signed certificate for 127.0.0.1, writes
               the certificate to CERTS/ca.pem for the client to trust, and requires
               explicit TLS (AUTH TLS) on the control and data connections: a USER or PASS
               in clear is refused.
Prints the port on the first line of its output once it listens, and serves until it is
ended.
"""
import datetime
import ipaddress
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(folder):
    """Writes CERTS/server.pem (key and certificate) and CERTS/ca.pem; returns the first."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Tervane test FTP server")])
    now = datetime.datetime.now(datetime.timezone.utc)
    certificate = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(minutes=5))
        .not_valid_after(now + datetime.timedelta(days=1))
        .add_extension(
            x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
            critical=False,
        )
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        .sign(key, hashes.SHA256())
    )
    pem = certificate.public_bytes(serialization.Encoding.PEM)
    server = os.path.join(folder, "server.pem")
    with open(server, "wb") as out:
        out.write(
            key.private_bytes(
                serialization.Encoding.PEM,
                serialization.PrivateFormat.PKCS8,
                serialization.NoEncryption(),
            )
        )
        out.write(pem)
    with open(os.path.join(folder, "ca.pem"), "wb") as out:
        out.write(pem)
    return server


class EarlyHandshakeDTPHandler(TLS_DTPHandler):
    """libcurl starts the TLS handshake of a data connection as soon as it connects, before
    the transfer command; pyftpdlib's own handler takes those early bytes for a hang-up."""

    def readable(self):
        return self._ssl_accepting or super().readable()


def main():
    folder, user, password = sys.argv[1:4]
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmw")
    if len(sys.argv) > 5 and sys.argv[4] == "--tls":
        handler = TLS_FTPHandler
        handler.certfile = make_certificate(sys.argv[5])
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = EarlyHandshakeDTPHandler
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_privileged_ports = True
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


main()
