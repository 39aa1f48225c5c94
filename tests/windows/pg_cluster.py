"""A PostgreSQL server of the test's own, reached over TLS that the client verifies
(a certificate authority the test makes, the server's certificate for 127.0.0.1 and
localhost), with the program's schema and a station's login: for the Windows program's
whole test. Runs as the server's user where the test runs as root."""
import os
import shutil
import socket
import subprocess
import tempfile


def _bin(tool):
    for version in ("15", "16", "17"):
        path = "/usr/lib/postgresql/%s/bin/%s" % (version, tool)
        if os.path.exists(path):
            return path
    return tool


class Cluster:
    def __init__(self, schema_sql):
        self.dir = tempfile.mkdtemp(prefix="velk-pg-")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        d = self.dir
        self.socket = os.path.join(d, "sock")
        os.makedirs(self.socket)
        with open(os.path.join(d, "san.ext"), "w") as f:
            f.write("subjectAltName = IP:127.0.0.1, DNS:localhost\n")
        ssl = lambda *args: subprocess.run(["openssl", *args], check=True, capture_output=True)
        ssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=ca",
            "-keyout", d + "/ca.key", "-out", d + "/ca.crt")
        ssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout",
            d + "/server.key", "-out", d + "/server.csr")
        ssl("x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.crt", "-CAkey", d + "/ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", d + "/san.ext", "-out", d + "/server.crt")
        os.chmod(d + "/server.key", 0o600)
        os.chmod(d, 0o755)
        if os.geteuid() == 0:
            subprocess.run(["chown", "-R", "postgres:postgres", d], check=True)
        self._as_server(_bin("initdb"), "-D", d + "/data", "-U", "postgres", "--auth-local=trust",
                        "--auth-host=scram-sha-256", "-E", "UTF8", "--locale=C.UTF-8")
        with open(d + "/data/postgresql.conf", "a") as conf:
            conf.write("port = %d\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = '%s'\n"
                       "ssl = on\nssl_cert_file = '%s/server.crt'\nssl_key_file = '%s/server.key'\n"
                       "fsync = off\ntimezone = 'UTC'\n" % (self.port, self.socket, d, d))
        self._as_server(_bin("pg_ctl"), "-D", d + "/data", "-l", d + "/log", "-w", "start")
        self.sql("CREATE DATABASE velk", db="postgres")
        self._psql("-d", "velk", "-f", "-", input=schema_sql)
        self.sql("CREATE ROLE station1 LOGIN PASSWORD 'station-pw' IN ROLE velk_station")

    def ca(self):
        return os.path.join(self.dir, "ca.crt")

    def _as_server(self, *command, input=None):
        if os.geteuid() == 0:
            command = ("runuser", "-u", "postgres", "--") + command
        return subprocess.run(command, input=input, capture_output=True, check=True).stdout

    def _psql(self, *args, input=None):
        return self._as_server("psql", "-X", "-qAt", "-v", "ON_ERROR_STOP=1", "-h", self.socket,
                               "-p", str(self.port), "-U", "postgres", *args, input=input)

    def sql(self, statement, db="velk"):
        return self._psql("-d", db, "-c", statement).decode().strip()

    def stop(self):
        try:
            self._as_server(_bin("pg_ctl"), "-D", self.dir + "/data", "-w", "-m", "immediate", "stop")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.dir, ignore_errors=True)
