#!/usr/bin/env bash
# Bounded soak of a running halixsim on loopback: scripts/hostsim_soak.sh [OFFSET] [ROUNDS]
# Connects and disconnects in a loop, sends random bytes to each port, then
# checks that the remote-command server still answers an exchange of seeds.
set -euo pipefail
offset=${1:-20000}
rounds=${2:-200}
exec python3 - "$offset" "$rounds" <<'PY'
import os, random, socket, struct, sys, time
offset, rounds = int(sys.argv[1]), int(sys.argv[2])
ports = [offset + p for p in (446, 8470, 8475, 8476)]
deadline = time.time() + 120
def connect(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    s.settimeout(5)
    return s
for r in range(rounds):
    if time.time() > deadline:
        break
    for port in ports:
        s = connect(port)
        if r % 2:
            s.sendall(os.urandom(random.randint(1, 400)))
        s.close()
s = connect(offset + 8475)
s.sendall(struct.pack(">IHHIIHH", 28, 0, 0xE008, 0, 1, 8, 0x7001) + bytes(range(1, 9)))
reply = s.recv(64)
s.close()
if len(reply) < 32 or struct.unpack(">HI", reply[18:24]) != (0xF001, 0):
    sys.exit("halixsim did not answer after the soak")
print(f"halixsim survived {rounds} rounds on ports {ports}")
PY
