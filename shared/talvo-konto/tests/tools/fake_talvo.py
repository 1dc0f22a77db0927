#!/usr/bin/env python3
"""A fake Talvo service for the account client's tests.

Listens on 127.0.0.1 on a free port (written to the file named by the first
argument), records every request and replays scripted answers.

Control (all under /__fake/):
  POST /__fake/routes    JSON list of routes, appended to the script:
       {"method": "GET", "path": "/x", "query": "a=1" (optional, exact),
        (a path ending in "*" takes every path that starts with the rest)
        "answers": [{"status": 200, "body": "text" | "body_b64": "...",
                     "headers": {"K": "V"}, "delay": 0.0}, ...]}
       Answers are used in order; the last one repeats. A service that
       keeps what it is given: an answer with "keep": true keeps the
       request's body for its path, and one with "kept": true answers with
       the body kept for its path (its own "body" until one is kept).
       A failing service: "cut": true announces more than the body and
       closes the connection after it; "repeat": n sends the body n times
       (a huge answer, never held in memory whole).
  POST /__fake/reset     forgets routes and recorded requests
  GET  /__fake/requests  the recorded requests as JSON:
       [{"method", "target", "path", "query", "headers": [[k, v]...], "body_b64"}]
Unscripted requests get 404 with {"error": "not_found"}.
"""
import base64
import http.server
import json
import socketserver
import sys
import threading
import time

lock = threading.Lock()
routes = []
requests = []
kept = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _body(self):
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
        if path.startswith("/__fake/"):
            return self._control(path, body)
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
                if route["method"] != self.command:
                    continue
                wanted = route["path"]
                if wanted.endswith("*") and path.startswith(wanted[:-1]):
                    pass
                elif wanted != path:
                    continue
                if "query" in route and route["query"] != query:
                    continue
                answers = route["answers"]
                answer = answers[0] if len(answers) == 1 else answers.pop(0)
                break
            if answer is not None and answer.get("keep"):
                kept[path] = body
            if answer is not None and answer.get("kept") and path in kept:
                answer = dict(answer, body_b64=base64.b64encode(kept[path]).decode())
        if answer is None:
            return self._send(404, b'{"error":"not_found"}', {"Content-Type": "application/json"})
        if answer.get("delay"):
            time.sleep(answer["delay"])
        if "body_b64" in answer:
            data = base64.b64decode(answer["body_b64"])
        else:
            data = answer.get("body", "").encode()
        if answer.get("cut") or answer.get("repeat"):
            return self._send_failing(answer, data)
        self._send(answer.get("status", 200), data, answer.get("headers"))

    def _send_failing(self, answer, data):
        times = int(answer.get("repeat") or 1)
        self.close_connection = True
        try:
            self.send_response(answer.get("status", 200))
            for k, v in (answer.get("headers") or {}).items():
                self.send_header(k, v)
            announced = len(data) * times + (65536 if answer.get("cut") else 0)
            self.send_header("Content-Length", str(announced))
            self.end_headers()
            for _ in range(times):
                self.wfile.write(data)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def _control(self, path, body):
        with lock:
            if path == "/__fake/routes":
                routes.extend(json.loads(body))
                out = b"{}"
            elif path == "/__fake/reset":
                routes.clear()
                requests.clear()
                kept.clear()
                out = b"{}"
            elif path == "/__fake/requests":
                out = json.dumps(requests).encode()
            else:
                return self._send(404, b"{}")
        self._send(200, out, {"Content-Type": "application/json"})

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = _handle


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
