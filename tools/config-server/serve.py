#!/usr/bin/env python3
"""The sample configuration service, for development: serves the configuration document with five
promoted games, their icons, and the backup-link document, on 127.0.0.1.

    python3 tools/config-server/serve.py [--port 8080]

GET /rest/config (any query)  documents/config.json
GET /domain.txt               documents/backup.json
GET /icons/NAME          icons/NAME

The documents are data files beside this script; "{base}" in them stands for this server's own
address, so the icons are found on whatever port it runs. Every answer allows any origin, so the
browser build served from another port may read it. Python's standard library only.
"""
import argparse
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
DOCUMENTS = {"/rest/config": "config.json", "/domain.txt": "backup.json"}
ICONS = os.path.join(HERE, "icons")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Handler(BaseHTTPRequestHandler):
    server_version = "BrickboxSample/1"

    def do_GET(self):
        path = urlsplit(self.path).path
        if path in DOCUMENTS:
            text = read(os.path.join(HERE, "documents", DOCUMENTS[path])).decode("utf-8")
            self.answer(200, "application/json", text.replace("{base}", self.server.base).encode("utf-8"))
            return
        if path.startswith("/icons/"):
            name = path[len("/icons/"):]
            # Only the files of the icons folder itself, by their plain names.
            if name in os.listdir(ICONS):
                self.answer(200, "image/png", read(os.path.join(ICONS, name)))
                return
        self.answer(404, "text/plain", b"not found\n")

    # A browser asks before a request it may not send unasked; the answer allows what the program sends.
    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
        self.send_header("Access-Control-Allow-Headers", "Content-Type")
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def answer(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        sys.stderr.write("config-server: " + (fmt % args) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Sample configuration service on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.base = "http://127.0.0.1:%d" % server.server_address[1]
    sys.stderr.write("config-server: serving on %s\n" % server.base)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
