#!/usr/bin/python3
"""Known answers of the host's DES sign-on algorithm, computed independently of
the run-time: the algorithm as the host servers' description writes it, with
DES from PyCryptodome (Debian package python3-pycryptodome; not OpenSSL) and
EBCDIC from Python's cp500 codec. The test password_substitute_test.cpp
carries what this prints; run it to check them: /usr/bin/python3 des_vectors.py
"""
from Cryptodome.Cipher import DES

MASK = (1 << 64) - 1


def ebcdic10(text):
    """Upper case stays as given; blank (0x40) padded to 10 bytes."""
    return text.encode("cp500").ljust(10, b"\x40")[:10]


def des(key, block):
    return DES.new(key, DES.MODE_ECB).encrypt(block)


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def length10(field):
    n = 0
    while n < 10 and field[n] != 0x40:
        n += 1
    return n


def prep(block):
    value = int.from_bytes(bytes(b ^ 0x55 for b in block), "big")
    return ((value << 1) & MASK).to_bytes(8, "big")


def id_block(u10):
    b = bytearray(u10[:8])
    if length10(u10) > 8:
        u8, u9 = u10[8], u10[9]
        b[0] ^= u8 & 0xC0
        b[1] ^= (u8 & 0x30) << 2
        b[2] ^= (u8 & 0x0C) << 4
        b[3] ^= (u8 & 0x03) << 6
        b[4] ^= u9 & 0xC0
        b[5] ^= (u9 & 0x30) << 2
        b[6] ^= (u9 & 0x0C) << 4
        b[7] ^= (u9 & 0x03) << 6
    return bytes(b)


def token(u10, p10):
    """A password starting with a digit is taken with "Q" in front (10 at most)."""
    if 0xF0 <= p10[0] <= 0xF9:
        p10 = (b"\xD8" + p10)[:10]
    ident = id_block(u10)
    t = des(prep(p10[:8]), ident)
    if length10(p10) > 8:
        t = xor(t, des(prep(p10[8:10] + b"\x40" * 6), ident))
    return t


def substitute(tok, seq, server_seed, client_seed, u10):
    r = ((int.from_bytes(server_seed, "big") + seq) & MASK).to_bytes(8, "big")
    seqb = seq.to_bytes(8, "big")
    x1 = des(tok, r)
    x2 = des(tok, xor(x1, client_seed))
    x3 = des(tok, xor(xor(u10[:8], r), x2))
    x4 = des(tok, xor(xor(u10[8:10] + b"\x40" * 6, r), x3))
    return des(tok, xor(x4, seqb))


def change_blocks(u10, o10, n10, server_seed, client_seed):
    t_old = token(u10, o10)
    old_sub = substitute(t_old, 1, server_seed, client_seed, u10)
    new_block = xor(substitute(t_old, 2, server_seed, client_seed, u10), n10[:8])
    seq = 3
    if length10(n10) > 8:
        new_block += xor(substitute(t_old, 3, server_seed, client_seed, u10), n10[8:10] + b"\x40" * 6)
        seq = 4
    t_new = token(u10, n10)
    old_block = xor(substitute(t_new, seq, server_seed, client_seed, u10), o10[:8])
    if length10(o10) > 8:
        old_block += xor(substitute(t_new, seq + 1, server_seed, client_seed, u10), o10[8:10] + b"\x40" * 6)
    return old_sub, new_block, old_block


CLIENT = bytes.fromhex("000000005F5E1000")
SERVER = bytes.fromhex("0123456789ABCDEF")

for user, password in [("MYUSER", "MYPASS"), ("MYUSER", "MYPASSWORD"), ("LONGUSERID", "MYPASS"),
                       ("MYUSER", "1234ABCD"), ("MYUSER", "9876543210")]:
    print("substitute", user, password, substitute(token(ebcdic10(user), ebcdic10(password)), 1, SERVER, CLIENT,
                                                   ebcdic10(user)).hex().upper())
for user, old, new in [("MYUSER", "MYPASS", "NEWPASS"), ("MYUSER", "MYPASS", "NEWPASS123"),
                       ("MYUSER", "OLDPASSWRD", "NEWPASS"), ("MYUSER", "OLDPASSWRD", "1NEWPASS99")]:
    blocks = change_blocks(ebcdic10(user), ebcdic10(old), ebcdic10(new), SERVER, CLIENT)
    print("change", user, old, new, *(b.hex().upper() for b in blocks))
