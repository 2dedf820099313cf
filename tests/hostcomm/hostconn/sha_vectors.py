#!/usr/bin/python3
"""Known answers of the host's password substitutes of password levels 2-4,
computed independently of the run-time and the simulator: the algorithms as
the host's behaviour notes describe them, with Python's hashlib. The test
sha_password_substitute_test.cpp carries what this prints; run it to check
them: /usr/bin/python3 sha_vectors.py
"""
import hashlib

SEQ1 = (1).to_bytes(8, "big")


def user16(user):
    return user.upper().ljust(10)[:10].encode("utf-16-be")


def password16(password):
    return password.rstrip("\u0000\u0020\u3000").encode("utf-16-be")


def token(level, user, password):
    if level in (2, 3):
        return hashlib.sha1(user16(user) + password16(password)).digest()
    units = password16(password)
    last4 = units[-8:] if len(units) >= 8 else units
    last4 = last4 + " ".encode("utf-16-be") * ((8 - len(last4)) // 2)
    salt = hashlib.sha256(user16(user) + last4).digest()
    text = password.rstrip("\u0000\u0020\u3000")
    return hashlib.pbkdf2_hmac("sha512", text.encode("utf-8"), salt, 10022, 64)


def substitute(level, tok, user, sequence, server_seed, client_seed):
    h = hashlib.sha1 if level in (2, 3) else hashlib.sha512
    return h(tok + server_seed + client_seed + user16(user) + sequence.to_bytes(8, "big")).digest()


def protect(level, tok, user, text, first_sequence, server_seed, client_seed):
    data = password16(text)
    size = 20 if level in (2, 3) else 64
    out = b""
    sequence = first_sequence
    for at in range(0, len(data), size):
        mask = substitute(level, tok, user, sequence, server_seed, client_seed)
        block = data[at:at + size].ljust(size, b"\x00")
        out += bytes(a ^ b for a, b in zip(block, mask))
        sequence += 1
    return out, sequence


def show(user, password, new_password, server_seed, client_seed):
    for level in (2, 4):
        old_token = token(level, user, password)
        new_token = token(level, user, new_password)
        print(f"level {level} user {user} password {password!r}")
        print("  substitute", substitute(level, old_token, user, 1, server_seed, client_seed).hex().upper())
        new_protected, nxt = protect(level, old_token, user, new_password, 2, server_seed, client_seed)
        old_protected, _ = protect(level, new_token, user, password, nxt, server_seed, client_seed)
        print(f"  change to {new_password!r}: new protected", new_protected.hex().upper())
        print("  old protected", old_protected.hex().upper())


if __name__ == "__main__":
    # The notes' own example (their published answers must come out).
    show("MYUSER", "MyPass123", "NewPassword2024",
         bytes.fromhex("0123456789ABCDEF"), bytes.fromhex("000000005F5E1000"))
    # The test's own case: a long user ID, a password with a non-ASCII
    # character and fewer than four characters at level 4's salt end.
    show("HLXDEMO", "Ünïcode pass wörd 42", "ab",
         bytes.fromhex("1122334455667788"), bytes.fromhex("0102030405060708"))
