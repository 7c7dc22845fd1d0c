#!/usr/bin/env python3
"""Seals a text file as an earlier-format note, a piece at a time, with Python's own crypto:
"SRK1" | salt 16 | nonce 12 | tag 16 | ciphertext, PBKDF2-HMAC-SHA-256 with 200000 rounds and
AES-256-GCM. The password is the first line of PASSWORD_FILE.
Usage: make_earlier_note.py PASSWORD_FILE TEXT_FILE NOTE"""
import hashlib
import os
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

PIECE = 1 << 20


def main():
    password_file, text_file, note = sys.argv[1:4]
    with open(password_file, "rb") as f:
        password = f.read().split(b"\n")[0]
    salt, nonce = os.urandom(16), os.urandom(12)
    key = hashlib.pbkdf2_hmac("sha256", password, salt, 200000, 32)
    encryptor = Cipher(algorithms.AES(key), modes.GCM(nonce)).encryptor()
    with open(text_file, "rb") as src, open(note, "wb") as out:
        out.write(b"SRK1" + salt + nonce + bytes(16))
        while piece := src.read(PIECE):
            out.write(encryptor.update(piece))
        encryptor.finalize()
        # The tag comes before the ciphertext, so it is written last, in its place.
        out.seek(4 + 16 + 12)
        out.write(encryptor.tag)


if __name__ == "__main__":
    main()
