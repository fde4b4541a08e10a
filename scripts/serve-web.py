#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with cross-origin isolation (the
headers the game's threads need) and no caching.

Usage: serve-web.py FOLDER [PORT] [-q] [--no-isolation]   (PORT 0 picks a
free one; the first line printed is "Serving http://127.0.0.1:PORT/").
--no-isolation leaves the isolation headers out, as most web hosts do: the
page then plays its build without threads."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):
        if "-q" not in sys.argv:
            super().log_message(fmt, *args)


def main():
    args = [a for a in sys.argv[1:] if a not in ("-q", "--no-isolation")]
    Handler.isolated = "--no-isolation" not in sys.argv
    if not args:
        sys.exit(__doc__)
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"Serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
