#!/usr/bin/env python3
"""Decodes every line of a wreck database file with Python's base64 module
(each character's low six bits taken as a base64 digit) and compares the
bytes with what the library's unpacker gives (printed by the dump tool)."""
import base64
import subprocess
import sys

ALPHABET = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def decode(line: bytes):
    if len(line) < 2:
        return None
    n = ((line[0] & 63) << 6) | (line[1] & 63)
    digits = bytes(ALPHABET[c & 63] for c in line[2:])
    digits = digits[: len(digits) // 4 * 4]
    data = base64.b64decode(digits, validate=True)
    if len(data) < n:
        return None
    return data[:n]


def main():
    dump_tool, path = sys.argv[1], sys.argv[2]
    dumped = subprocess.run([dump_tool, path], check=True, capture_output=True).stdout.decode().splitlines()
    with open(path, "rb") as f:
        lines = [l[:-1] if l.endswith(b"\r") else l for l in f.read().split(b"\n")]
    lines = [l for l in lines if l]
    if len(lines) != len(dumped):
        print(f"line count differs: python {len(lines)}, unpacker {len(dumped)}")
        return 1
    bad = 0
    for i, (line, hexed) in enumerate(zip(lines, dumped), 1):
        expected = decode(line)
        got = None if hexed == "-" else bytes.fromhex(hexed)
        if expected != got:
            bad += 1
            if bad <= 5:
                print(f"line {i}: python {expected!r} unpacker {got!r}")
    print(f"{len(lines)} lines of {path} compared, {bad} differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
