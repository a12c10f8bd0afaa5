#!/usr/bin/env python3
"""A local HTTPS endpoint for the delivery tests, on 127.0.0.1 at a free port.

    https_endpoint.py --cert CERT --key KEY --dir DIR [--lifetime SECONDS] [--stall SECONDS]

Writes the port it listens on to DIR/port. What it does depends on the first part of the path:
  /ok/...     takes the JSON body, appends {"path", "body"} as one line to DIR/received.jsonl, answers 200 {}
  /config     the same, then answers with the text of DIR/config.json
  /busy/...   answers 503 without keeping anything
  /flaky/X   answers the first request to each path like /busy, every later one like /X
  /stall/...  waits --stall seconds before answering, keeping nothing (the client gives up first)
Stops by itself after --lifetime seconds, so a test that dies cannot leave it running.
"""
import argparse
import http.server
import json
import os
import ssl
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--stall", type=float, default=5.0)
    args = parser.parse_args()
    lock = threading.Lock()
    refused_once = set()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *values):
            pass

        def answer(self, status, text):
            data = text.encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def keep(self, body):
            line = json.dumps({"path": self.path, "body": json.loads(body or b"null")})
            with lock, open(os.path.join(args.dir, "received.jsonl"), "a") as out:
                out.write(line + "\n")

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            parts = self.path.split("/")
            first = parts[1] if len(parts) > 1 else ""
            if first == "flaky":
                with lock:
                    first = parts[2] if self.path in refused_once and len(parts) > 2 else "busy"
                    refused_once.add(self.path)
            if first == "ok":
                self.keep(body)
                self.answer(200, "{}")
            elif first == "config":
                self.keep(body)
                with open(os.path.join(args.dir, "config.json")) as f:
                    self.answer(200, f.read())
            elif first == "busy":
                self.answer(503, "{}")
            elif first == "stall":
                time.sleep(args.stall)
                try:
                    self.answer(200, "{}")
                except OSError:
                    pass
            else:
                self.answer(404, "{}")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    port_file = os.path.join(args.dir, "port")
    with open(port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)

    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
