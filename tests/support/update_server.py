#!/usr/bin/env python3
"""A local HTTPS update server for the update tests: serves the files below ROOT on 127.0.0.1.

Usage: update_server.py ROOT CERT KEY. It binds a free port, prints it on the first line of its output
and serves until it is stopped (SIGTERM). Every request's raw path is appended to ROOT/requests.log.
ROOT/behaviours.json maps a decoded path ("/help/a.pdf") to a way of answering other than the plain one:
"stall" (half the file, then silence), "endless" (bytes without end), "truncate" (half the announced
length, then the connection closes), "slow" (the file in small pieces), "redirect-http" (302 to a
plain http:// address).
"""
import http.server
import json
import os
import socketserver
import ssl
import sys
import time
import urllib.parse

ROOT, CERT, KEY = sys.argv[1], sys.argv[2], sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def behaviour(self, path):
        try:
            with open(os.path.join(ROOT, "behaviours.json")) as f:
                return json.load(f).get(path, "")
        except (OSError, ValueError):
            return ""

    def do_GET(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        path = urllib.parse.unquote(self.path.split("?", 1)[0])
        how = self.behaviour(path)
        if how == "redirect-http":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d%s" % (self.server.server_address[1], self.path))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if how == "endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"x" * 65536)
            except OSError:
                return
        file = os.path.normpath(os.path.join(ROOT, path.lstrip("/")))
        if not file.startswith(os.path.abspath(ROOT)) or not os.path.isfile(file):
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(file, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            if how == "stall":
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                time.sleep(30)
            elif how == "truncate":
                self.wfile.write(data[: len(data) // 2])
            elif how == "slow":
                for i in range(0, len(data), 1024):
                    self.wfile.write(data[i:i + 1024])
                    self.wfile.flush()
                    time.sleep(0.02)
            else:
                self.wfile.write(data)
        except OSError:
            pass
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
