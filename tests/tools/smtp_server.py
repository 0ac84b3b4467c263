#!/usr/bin/env python3
"""A real SMTP server on loopback for the mail tests.

Binds port 0 on 127.0.0.1, writes the bound port to --port-file and stores every message it
accepts as NAME.json (envelope, whether the session had switched to TLS) beside NAME.eml (the
data as received). Modes: plain; starttls (a self-signed certificate for 127.0.0.1 and
localhost made with openssl in --store, offered through STARTTLS); refuse-rcpt (every RCPT gets
550). Ends on SIGTERM or when its standard input closes.
"""
import argparse
import asyncio
import json
import os
import signal
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


class Store:
    def __init__(self, folder, refuse_rcpt):
        self.folder = folder
        self.refuse_rcpt = refuse_rcpt
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_rcpt:
            return "550 5.7.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = os.path.join(self.folder, "mail-%03d" % self.count)
        with open(name + ".eml", "wb") as data:
            data.write(envelope.original_content or envelope.content)
        record = {"from": envelope.mail_from, "to": envelope.rcpt_tos, "tls": session.ssl is not None}
        with open(name + ".json.part", "w") as meta:
            json.dump(record, meta)
        os.rename(name + ".json.part", name + ".json")
        return "250 Message accepted"


async def serve(arguments):
    context = make_certificate(arguments.store) if arguments.mode == "starttls" else None
    handler = Store(arguments.store, arguments.mode == "refuse-rcpt")
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, hostname="localhost", tls_context=context, require_starttls=False),
        host="127.0.0.1", port=0)
    port = server.sockets[0].getsockname()[1]
    with open(arguments.port_file + ".part", "w") as out:
        out.write(str(port))
    os.rename(arguments.port_file + ".part", arguments.port_file)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    try:
        loop.add_reader(sys.stdin.fileno(), lambda: stop.set() if not os.read(sys.stdin.fileno(), 4096) else None)
    except (OSError, ValueError):
        pass  # standard input that cannot be watched: SIGTERM alone ends the server
    await stop.wait()
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["plain", "starttls", "refuse-rcpt"], default="plain")
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--store", required=True)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
