#!/usr/bin/env python3
"""Serves the built page (build-web/site) on 127.0.0.1 with its pre-compressed copies.

    tools/web-server.py [--port N] [--dir SITE]

A request for game.wasm gets game.wasm.br when the browser accepts brotli, else game.wasm.gz when it
accepts gzip, else the file itself, with the type of the file asked for, its encoding and
"Vary: Accept-Encoding". Port 0 picks a free port. The first line printed is the address served.
"""
import argparse
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        refused = any(f.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000") for f in fields[1:])
        if name and not refused:
            allowed.add(name)
    return allowed


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        name = self.path.split("?", 1)[0].split("#", 1)[0]
        if name == "/":
            name = "/index.html"
        path = os.path.realpath(os.path.join(self.site, name.lstrip("/")))
        if not path.startswith(self.site + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        encoding = None
        served = path
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        for coding, suffix in ENCODINGS:
            if coding in allowed and os.path.isfile(path + suffix):
                encoding, served = coding, path + suffix
                break
        try:
            with open(served, "rb") as f:
                body = f.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        # Always asks again: a rebuilt page is never mixed with an old one.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if send_body:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass

    def log_message(self, format, *args):
        sys.stderr.write("web-server: %s\n" % (format % args))


def main():
    parser = argparse.ArgumentParser(description="Serves the built page with its compressed copies.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=os.path.join(os.path.dirname(__file__), "..", "build-web", "site"))
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    Handler.site = os.path.realpath(args.dir)
    if args.quiet:
        Handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
