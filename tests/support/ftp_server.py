"""A plain FTP server on loopback for the tests: one user, one root folder, a free port.

Usage: ftp_server.py ROOT USER PASSWORD
Prints "port <n>" once it listens, then one line per event (connect, login, login-failed, received <path>).
Runs until it is killed.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Handler(FTPHandler):
    def on_connect(self):
        say("connect")

    def on_login(self, username):
        say("login " + username)

    def on_login_failed(self, username, password):
        say("login-failed " + username)

    def on_file_received(self, file):
        say("received " + file)

    def on_incomplete_file_received(self, file):
        say("incomplete " + file)


def main():
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    # Do not wait between failed logins: the tests try wrong passwords on purpose.
    Handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), Handler)
    say("port %d" % server.socket.getsockname()[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
