"""The errors of the package. Each carries the run-time's return code
(``return_code``, None when the package refused before calling it) and the
host's messages (``messages``, a list of :class:`HostMessage`; the first
one's identifier also as ``message_id``)."""

from collections import namedtuple

HostMessage = namedtuple("HostMessage", "id type severity text")
HostMessage.__doc__ = """A message of the host: its identifier ("CPF9812"),
type (two characters, "" when the host did not say), severity (0-99, -1
when the host did not say) and text."""


class Error(Exception):
    """Base of every error of the package."""

    def __init__(self, text, return_code=None, messages=()):
        super().__init__(text)
        self.text = text
        self.return_code = return_code
        self.messages = list(messages)

    @property
    def message_id(self):
        """The identifier of the host's first message with one, or None."""
        for message in self.messages:
            if message.id:
                return message.id
        return None

    def __str__(self):
        shown = self.text
        if self.messages:
            shown += " (%s)" % "; ".join(
                "%s %s" % (m.id, m.text) if m.text else m.id for m in self.messages if m.id or m.text)
        return shown


class InterfaceError(Error):
    """The package or the run-time was used in a way that cannot work: a
    closed file, a name that is not a host name, a missing library, the run-
    time's own failure (its error log tells more)."""


class ConnectionError(Error):
    """The host could not be reached, or the connection broke.
    ``in_doubt`` is True when it broke while a commit was on its way: the
    host may or may not have committed."""

    def __init__(self, text, return_code=None, messages=(), in_doubt=False):
        super().__init__(text, return_code, messages)
        self.in_doubt = in_doubt


class SecurityError(Error):
    """No sign-on: no credentials were given (and no prompt could ask), or
    the host refused them. ``reason`` says why, one of the REASON_
    constants of this module."""

    def __init__(self, text, return_code=None, messages=(), reason=None):
        super().__init__(text, return_code, messages)
        self.reason = reason


# Why the host refused a sign-on (SecurityError.reason).
REASON_NO_CREDENTIALS = "no credentials"
REASON_PASSWORD_INCORRECT = "password incorrect"
REASON_USER_UNKNOWN = "user unknown"
REASON_USER_DISABLED = "user disabled"
REASON_PASSWORD_EXPIRED = "password expired"
REASON_REFUSED = "refused"


class HostError(Error):
    """The host ended the request with an error; ``messages`` holds what it
    said."""


class NotFound(HostError, LookupError):
    """The host has no such object: library, file, member, program, record
    (by key or number)."""


class DataError(Error):
    """A value does not fit its field (nothing was sent), or bytes of the
    host are not a value of their field's type. ``field`` names the field,
    ``record`` is the position of the record among those given (from 0) or
    its record number for a read, when known."""

    def __init__(self, text, field=None, record=None):
        super().__init__(text)
        self.field = field
        self.record = record
