"""What the hosts table says of a location beyond its address: the lines
``NAME ADDRESS [PORT-OFFSET] [*SNA] [*TLS]`` of the transport stand-ins,
with hlx's settings ``user=USER`` and ``ca=FILE`` (which the stand-ins
skip). The table is $HLX_HOSTS."""

import os
from collections import namedtuple

Profile = namedtuple("Profile", "sna user ca")


def _entry(line):
    words, settings = [], {}
    for word in line.split("#", 1)[0].split():
        key, equals, value = word.partition("=")
        if equals and len(words) >= 2:
            settings[key.upper()] = value
        else:
            words.append(word)
    if not 2 <= len(words) <= 5:
        return None
    marks = [w.upper() for w in words[2:]]
    return words[0], Profile("*SNA" in marks, settings.get("USER", ""), settings.get("CA", ""))


def profile(location):
    """The table's first entry for `location` (letter case ignored); an
    empty profile when there is none."""
    try:
        with open(os.environ.get("HLX_HOSTS", ""), encoding="utf-8", errors="replace") as table:
            for line in table:
                entry = _entry(line)
                if entry and entry[0].upper() == location.upper():
                    return entry[1]
    except OSError:
        pass
    return Profile(False, "", "")
