"""Host programs and commands, and text conversion."""

import pytest

import halix


def test_call_returns_the_outputs_in_order(conn):
    # QGPL/ECHOPGM: an input-output parameter comes back reversed, an output
    # parameter holds the inputs, padded with EBCDIC blanks (0x40).
    outputs = conn.call("QGPL/ECHOPGM", halix.In("AB"), halix.InOut(b"\x01\x02"), halix.Out(8))
    assert outputs == (b"\x02\x01", b"\xC1\xC2" + b"\x40" * 6)


def test_call_converts_text_parameters_both_ways(conn):
    outputs = conn.call("QGPL/ECHOPGM", halix.InOut("abc"), halix.Out(4, text=True), halix.In("Z"))
    assert outputs == ("cba", "Z   ")


def test_a_program_that_fails_raises_host_error_with_its_message(conn):
    with pytest.raises(halix.HostError) as raised:
        conn.call("QGPL/MSGPGM", halix.In("Stopped on purpose"))
    assert raised.value.message_id == "CPF9898"
    assert any(m.text == "Stopped on purpose" for m in raised.value.messages)


def test_a_missing_program_is_not_found(conn):
    with pytest.raises(halix.NotFound):
        conn.call("QGPL/NOSUCHPGM")


def test_command_returns_the_host_messages_and_a_failure_raises_host_error(conn):
    messages = conn.command("CRTLIB LIB(PYLIB1)")
    assert [(m.id, m.text) for m in messages] == [("CPC2102", "Library PYLIB1 created.")]
    with pytest.raises(halix.HostError) as raised:
        conn.command("CRTLIB LIB(PYLIB1)")
    error = raised.value
    assert error.message_id == "CPF2111"
    assert error.messages[0].text == "Library PYLIB1 already exists."
    assert error.return_code is not None and error.return_code != 0
    assert "CPF2111" in str(error)


@pytest.mark.parametrize("text, ccsid, data", [
    ("AB", 37, b"\xC1\xC2"),
    ("Aa 1", 37, b"\xC1\x81\x40\xF1"),
    ("[]", 37, b"\xBA\xBB"),
    ("[]", 500, b"\x4A\x5A"),
])
def test_text_converts_to_and_from_a_host_ccsid(text, ccsid, data, host):
    assert halix.to_host(text, ccsid) == data
    assert halix.from_host(data, ccsid) == text


def test_a_character_the_ccsid_lacks_is_refused(host):
    with pytest.raises(halix.DataError):
        halix.to_host("\u20ac", 37)
