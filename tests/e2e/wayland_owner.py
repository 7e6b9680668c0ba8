"""A Wayland program that puts one set of contents on the clipboard, offered in
several types at once (as a password manager offers its password beside the
hint that keeps clipboard histories out), and serves it until the contents are
replaced or it is told to quit. wl-copy offers one type only.

Speaks the wire protocol itself, through the compositor's data-control
protocol, so that it needs no window and no focus.

    python3 wayland_owner.py TYPE VALUE [TYPE VALUE...]

Prints "owned" once the compositor has taken the contents and "sent TYPE" each
time another program has read them in one type; quits on
end of input, on SIGTERM, or when another program takes the clipboard."""

import os
import select
import signal
import socket
import struct
import sys


def string_arg(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    def __init__(self):
        name = os.environ["WAYLAND_DISPLAY"]
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.fds = []

    def new_id(self):
        made, self.next_id = self.next_id, self.next_id + 1
        return made

    def request(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def events(self, timeout):
        """The events that arrive within timeout seconds, as (object, opcode, payload)."""
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if ready:
            data, fds, _, _ = socket.recv_fds(self.sock, 65536, 16)
            if not data:
                raise EOFError("the compositor went away")
            self.buffer += data
            self.fds += fds
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            payload, self.buffer = self.buffer[8:size], self.buffer[size:]
            yield obj, word & 0xFFFF, payload


def parse_string(payload, at=0):
    length = struct.unpack_from("<I", payload, at)[0]
    text = payload[at + 4:at + 4 + length - 1].decode()
    return text, at + 4 + length + (-length % 4)


def main(args):
    contents = {kind: value.encode() for kind, value in zip(args[::2], args[1::2])}
    c = Connection()
    registry = c.new_id()
    c.request(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    done = c.new_id()
    c.request(1, 0, struct.pack("<I", done))  # wl_display.sync
    globals_ = {}
    finished = False
    while not finished:
        for obj, opcode, payload in c.events(10):
            if obj == registry and opcode == 0:
                name = struct.unpack_from("<I", payload)[0]
                interface, at = parse_string(payload, 4)
                globals_[interface] = (name, struct.unpack_from("<I", payload, at)[0])
            elif obj == done:
                finished = True

    def bind(interface, version):
        made = c.new_id()
        c.request(registry, 0, struct.pack("<I", globals_[interface][0]) + string_arg(interface)
                  + struct.pack("<II", version, made))
        return made

    seat = bind("wl_seat", 1)
    manager = bind("zwlr_data_control_manager_v1", 1)
    source = c.new_id()
    c.request(manager, 0, struct.pack("<I", source))  # create_data_source
    for kind in contents:
        c.request(source, 0, string_arg(kind))  # offer
    device = c.new_id()
    c.request(manager, 1, struct.pack("<II", device, seat))  # get_data_device
    c.request(device, 0, struct.pack("<I", source))  # set_selection
    sync = c.new_id()
    c.request(1, 0, struct.pack("<I", sync))

    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    while not stop:
        ready, _, _ = select.select([sys.stdin], [], [], 0)
        if ready and not sys.stdin.readline():
            return
        for obj, opcode, payload in c.events(0.1):
            if obj == sync:
                print("owned", flush=True)
            elif obj == source and opcode == 0:  # send
                kind, _ = parse_string(payload)
                fd = c.fds.pop(0)
                try:
                    os.write(fd, contents.get(kind, b""))
                except OSError:
                    pass
                os.close(fd)
                print("sent", kind, flush=True)
            elif obj == source and opcode == 1:  # cancelled
                return
            elif obj == 1 and opcode == 0:
                raise RuntimeError("the compositor refused a request: " + parse_string(payload, 8)[0])


if __name__ == "__main__":
    main(sys.argv[1:])
