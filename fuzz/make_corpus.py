#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the fuzzers' seed corpus: real frames of the panel's exchanges and the example layouts.
Usage: fuzz/make_corpus.py   (from anywhere; writes into fuzz/corpus/)"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def frame(function, payload):
    body = bytes([0x80, function, len(payload)]) + bytes(payload)
    crc = crc16(body)
    return body + bytes([crc & 0xFF, crc >> 8])


def hexbytes(text):
    return bytes.fromhex(text)


def bcd(value):
    return (value // 10) << 4 | value % 10


def test_frame(pattern, counter):
    hi, lo = divmod(counter, 100)
    return frame(0x04, [0x9A, pattern, bcd(hi), bcd(lo)] * 40)


battery_reply = hexbytes("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E")
startup_codes = [0, 1, 2, 3, 5, 6, 7, 8]
startup_framed = frame(0x6E, [0x00, 1, 4, 8] + [b for _ in range(5) for c in startup_codes
                                                for b in (0, c)])
replies = {
    "battery": battery_reply,
    "startup_87": startup_framed[:87],  # header and all 40 lines, no check bytes
    "startup_framed": startup_framed,
    "header_only": hexbytes("80 6E 00 00 0A 01 08"),
    "six_bytes": hexbytes("80 6E 0A 02 05 00"),
    "six_screens": hexbytes("80 6E 00 01 09 05 03"),
    "short_five_by_eight": hexbytes("80 6E 00 01 09 04 08"),
    "odd_lines_byte": hexbytes("80 6E 00 02 05 00 08 00 00 00 01 00 02 00 FF 00 FF 00 FF 00 FF"
                               " 00 FF 00 00"),
    "lines_byte_5": hexbytes("80 6E 0A 02 05 00 05 00 00 00 01 00 02 00 03 00 04 00 05 00 06"
                             " 00 07"),
}
pellan_names = hexbytes("80 6D 17 01 02 05 00 03 00 04 49 62 61 74 01 04 55 62 61 74 02 04 51 62"
                        " 61 74 ED 97")
pellan_units = hexbytes("80 6D 08 02 01 41 01 56 02 41 68 78 9C")
read_request = hexbytes("80 6E 01 00 49 A9")
streams = {
    "pellan_write": pellan_names + pellan_units,
    "pellan_names": pellan_names,
    "read_request": read_request,
    "test_frame": test_frame(0x00, 1),
    "test_frames": test_frame(0x90, 42) + test_frame(0x20, 43),
    "garbage_then_read": bytes([0x13, 0x80, 0x80, 0x6E]) + read_request,
    "cut_names_then_units": pellan_names[:9] + pellan_units,
    "damaged_crc": pellan_names[:-1] + bytes([pellan_names[-1] ^ 1]) + read_request,
    "battery_reply": battery_reply,
}


def write(target, files):
    folder = ROOT / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)  # inputs the fuzzers found are kept beside these
    for name, data in files.items():
        (folder / name).write_bytes(data)


write("read_reply_fuzzer", replies)
# The dialog target takes the lowest bit of the first byte (the address, which nothing examines)
# for the line mode: each reply also in 3-line mode.
write("read_dialog_fuzzer", {**replies, **{name + "_3_lines": bytes([reply[0] | 1]) + reply[1:]
                                           for name, reply in replies.items()}})
write("frame_reader_fuzzer", streams)


def unframed(stream):
    """The frames of a stream as the model target takes them: function, length and payload."""
    records, at = b"", 0
    while at + 3 <= len(stream):
        if stream[at] != 0x80 or at + stream[at + 2] + 5 > len(stream):
            at += 1
            continue
        end = at + 3 + stream[at + 2]
        if crc16(stream[at:end]) == stream[end] | stream[end + 1] << 8:
            records += stream[at + 1:end]
            at = end + 2
        else:
            at += 1
    return records


write("panel_model_fuzzer", {name: unframed(stream) for name, stream in streams.items()
                             if unframed(stream)})
layouts = {p.name: p.read_bytes() for p in sorted((ROOT.parent / "examples").glob("*.json"))}
layouts["not_json"] = b'{"converter": "Pellan", "time": 5,'
layouts["codes"] = (b'{"converter": "DCM2", "time": 60, "screens": 2, "lines": 8,'
                    b' "layout": [[0, 1, 2, 3, 4, 5, 6, 255], [255, 7, "\\u043f", 9]]}')
# Files that once crashed the tool or slipped through: a time nested 70,000 arrays deep, and a
# good layout followed by a NUL byte and garbage.
layouts["deep_time"] = b'{"converter": "Pellan", "time": ' + b"[" * 70000 + b"]" * 70000 + b"}"
layouts["nul_then_garbage"] = (ROOT.parent / "examples" / "pellan.json").read_bytes() + b"\0garbage"
write("layout_file_fuzzer", layouts)

# The telnet target takes its first byte for where to cut the rest (its lowest bit: whether the
# client asked for its options first). ser2net 4.3's greeting and replies, as recorded on the wire.
ser2net_greeting = hexbytes("ff fb 03 ff fd 03 ff fb 01 ff fe 01 ff fd 00 ff fb 00 ff fd 2c")
ser2net_replies = hexbytes("ff fa 2c 6b 00 ff f0 ff fa 2c 65 00 00 4b 00 ff f0 ff fa 2c 67 03 ff f0"
                           " ff fa 2c 69 07 ff f0 ff fa 2c 70 01 ff f0")
write("telnet_fuzzer", {
    "ser2net_session": bytes([0x01]) + ser2net_greeting + ser2net_replies + read_request,
    "ser2net_in_use": bytes([0x03]) + ser2net_greeting + b"Port already in use\r\n",
    "text_mode_cr_nul": bytes([0x00]) + b"\r\0a\r\nb\xff\xff\r\0",
    "doubled_iac": bytes([0x05]) + bytes([0xFF] * 16) + hexbytes("ff fa 2c 65 00 ff ff 00 ff ff ff f0"),
    "broken_subnegotiation": bytes([0x07]) + hexbytes("ff fa 2c 67 03 ff fb 03 ff f1 ff f9 ff f0"),
    "long_signature": bytes([0x09]) + hexbytes("ff fa 2c 64") + b"x" * 300 + hexbytes("ff f0") + b"ok",
})

# The network port target takes its first byte for the scheme (lowest bit: rfc2217://), whether
# the server hangs up at the end (the next bit) and where to cut the rest. A session as ser2net
# answers one, with a reply to the read; its refusal; and servers that misbehave.
set_line = hexbytes("ff fd 2c ff fb 00 ff fd 00"
                    " ff fa 2c 65 00 00 4b 00 ff f0 ff fa 2c 66 08 ff f0 ff fa 2c 67 03 ff f0"
                    " ff fa 2c 68 01 ff f0 ff fa 2c 70 03 ff f0")
purged = hexbytes("ff fa 2c 70 01 ff f0")
write("network_port_fuzzer", {
    "rfc2217_session": bytes([0x01]) + set_line + purged + battery_reply + purged,
    "rfc2217_in_use": bytes([0x03]) + ser2net_greeting + b"Port's device already in use\r\n",
    "rfc2217_9600": bytes([0x01]) + set_line.replace(hexbytes("00 00 4b 00"),
                                                     hexbytes("00 00 25 80")),
    "rfc2217_line_errors": bytes([0x05]) + set_line + purged + hexbytes("ff fa 2c 6a 1e ff f0")
                           + hexbytes("0d 00 0d 00") + purged,
    "rfc2217_command_flood": bytes([0x07]) + set_line + hexbytes("ff fd 01") * 300,
    "rfc2217_endless_subnegotiation": bytes([0x09]) + set_line + hexbytes("ff fa 2c 64")
                                      + b"x" * 900,
    "socket_reply": bytes([0x00]) + battery_reply,
    "socket_in_use": bytes([0x02]) + b"Port already in use\r\n",
    "socket_late_in_use": bytes([0x12]) + b"\r\n" * 20 + b"Port already in use\r\n",
    "socket_http": bytes([0x02]) + b"HTTP/1.1 400 Bad Request\r\n\r\n",
})
