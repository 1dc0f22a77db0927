#!/usr/bin/env python3
"""A fake Talvo mail service for the REST backend's tests.

Usage: fake_mail.py PORT_FILE [CERT KEY]
With a certificate and key it speaks HTTPS, otherwise plain HTTP; either way
on 127.0.0.1 on a free port. A second, plain-HTTP control port on 127.0.0.1
scripts it. PORT_FILE receives "MAIN CONTROL".

Control (POST/GET on the control port):
  POST /routes    JSON list of routes, appended to the script:
       {"method": "GET", "path": "/x", "query": "a=1" (optional, exact),
        "answers": [answer, ...]}   used in order; the last one repeats
     answer: {"status": 200, "body": "text" | "body_b64": "..." | "size": N,
              "headers": {"K": "V"}, "delay": seconds, "chunked": bool,
              "stream": [{"data": "raw text" | "data_b64": "...", "delay": seconds}, ...],
              "hold": seconds}
     A "stream" answer sends its pieces as they are (no length, connection
     closed at the end) after waiting "delay" before each piece, then keeps
     the connection open for "hold" seconds.
  POST /reset     forgets routes and recorded requests
  GET  /requests  [{"method", "target", "path", "query", "headers": [[k, v]], "body_b64"}]
Unscripted requests get 404 with {"error": "not_found"}.
"""
import base64
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time

lock = threading.Lock()
routes = []
requests = []


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _send(self, status, body, headers=None):
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _handle(self):
        body = self._body()
        path, _, query = self.path.partition("?")
        with lock:
            requests.append({
                "method": self.command,
                "target": self.path,
                "path": path,
                "query": query,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body_b64": base64.b64encode(body).decode(),
            })
            answer = None
            for route in routes:
                if route["method"] != self.command or route["path"] != path:
                    continue
                if "query" in route and route["query"] != query:
                    continue
                answers = route["answers"]
                answer = answers[0] if len(answers) == 1 else answers.pop(0)
                break
        if answer is None:
            return self._send(404, b'{"error":"not_found"}', {"Content-Type": "application/json"})
        if answer.get("delay"):
            time.sleep(answer["delay"])
        status = answer.get("status", 200)
        headers = answer.get("headers") or {}
        if "stream" in answer:
            self.send_response(status)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Connection", "close")
            for k, v in headers.items():
                self.send_header(k, v)
            self.end_headers()
            self.wfile.flush()
            try:
                for piece in answer["stream"]:
                    if piece.get("delay"):
                        time.sleep(piece["delay"])
                    if "data_b64" in piece:
                        self.wfile.write(base64.b64decode(piece["data_b64"]))
                    else:
                        self.wfile.write(piece["data"].encode())
                    self.wfile.flush()
                if answer.get("hold"):
                    time.sleep(answer["hold"])
            except OSError:
                pass
            self.close_connection = True
            return
        if "size" in answer:
            total = int(answer["size"])
            self.send_response(status)
            for k, v in headers.items():
                self.send_header(k, v)
            if answer.get("chunked"):
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Content-Length", str(total))
            self.end_headers()
            piece = b"x" * 65536
            sent = 0
            try:
                while sent < total:
                    n = min(len(piece), total - sent)
                    if answer.get("chunked"):
                        self.wfile.write(b"%x\r\n" % n + piece[:n] + b"\r\n")
                    else:
                        self.wfile.write(piece[:n])
                    sent += n
                if answer.get("chunked"):
                    self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
            self.close_connection = True
            return
        if "body_b64" in answer:
            data = base64.b64decode(answer["body_b64"])
        else:
            data = answer.get("body", "").encode()
        self._send(status, data, headers)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = _handle


class Control(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _handle(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with lock:
            if self.path == "/routes":
                routes.extend(json.loads(body))
                out = b"{}"
            elif self.path == "/reset":
                routes.clear()
                requests.clear()
                out = b"{}"
            elif self.path == "/requests":
                out = json.dumps(requests).encode()
            else:
                out = b"{}"
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)

    do_GET = do_POST = _handle


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that refused our certificate, or hung up


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) >= 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        # The handshake runs in the request's thread, not in the accept loop.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    control = Server(("127.0.0.1", 0), Control)
    threading.Thread(target=control.serve_forever, daemon=True).start()
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write("%d %d" % (server.server_address[1], control.server_address[1]))
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
