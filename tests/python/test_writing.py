"""Records written, updated and deleted; a value that does not fit is
refused before anything is sent. Each test writes keys of its own into
HLXDATA/KINDSF."""

import datetime
from decimal import Decimal

import pytest

import halix


def numbers(conn):
    with conn.open("HLXDATA/KINDSF") as kinds:
        return sorted(record["KNO"] for record in kinds)


def record_of(conn, number):
    with conn.open("HLXDATA/KINDSF", keyed=True) as kinds:
        return kinds.get(key=number)


def test_a_record_written_reads_back_with_every_value(conn):
    written = {"KNO": 100, "KSHORT": -9999, "KNAME": "Hundred", "KZONED": Decimal("999.99"),
               "KPACKED": Decimal("-9999.999"), "KDATE": datetime.date(2000, 1, 1),
               "KTIME": datetime.time(12, 30, 45), "KSTAMP": datetime.datetime(2000, 1, 1, 12, 30, 45, 7),
               "KRAW": b"\xFF\x00\x10\x01", "KNOTE": None}
    with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
        kinds.write(written)
    assert record_of(conn, 100) == written


def test_fields_not_given_take_their_empty_or_null_value(conn):
    with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
        kinds.write({"KNO": 101, "kname": "lower case name"[:12]})
    record = record_of(conn, 101)
    assert record["KNAME"] == "lower case n"
    assert record["KZONED"] == Decimal("0.00") and record["KSHORT"] == 0
    assert record["KDATE"] == datetime.date(1, 1, 1)
    assert record["KNOTE"] is None


def test_write_many_sends_every_record(conn):
    rows = [{"KNO": n, "KNAME": "row %d" % n, "KPACKED": Decimal(n) / 1000} for n in range(200, 260)]
    with conn.open("HLXDATA/KINDSF", mode="w", block=8) as kinds:
        assert kinds.write_many(rows) == 60
    present = numbers(conn)
    assert all(n in present for n in range(200, 260))
    assert record_of(conn, 259)["KPACKED"] == Decimal("0.259")


@pytest.mark.parametrize("bad, field", [
    ({"KZONED": Decimal("1000.00")}, "KZONED"),   # 5 digits, 2 decimals: at most 999.99
    ({"KZONED": Decimal("1.005")}, "KZONED"),     # a third decimal position
    ({"KSHORT": 10000}, "KSHORT"),                # 4 digits
    ({"KNAME": "x" * 13}, "KNAME"),               # 12 characters
    ({"KNAME": 5}, "KNAME"),                      # not a str
    ({"KDATE": "2023-02-29"}, "KDATE"),           # no such day
    ({"KRAW": "text"}, "KRAW"),                   # CCSID 65535 takes bytes
    ({"KNO": None}, "KNO"),                       # not null-capable
    ({"KNAME": "\u20ac"}, "KNAME"),               # not in CCSID 37
])
def test_a_value_that_does_not_fit_is_refused_before_any_record_is_sent(conn, bad, field):
    before = numbers(conn)
    rows = [{"KNO": 300, "KNAME": "fits"}, {"KNO": 301, "KNAME": "fits too"}, dict({"KNO": 302}, **bad)]
    with conn.open("HLXDATA/KINDSF", mode="w", block=2) as kinds:
        with pytest.raises(halix.DataError) as raised:
            kinds.write_many(rows)
    assert raised.value.field == field
    assert field in str(raised.value)
    assert raised.value.record == 2
    assert numbers(conn) == before


def test_a_field_the_file_does_not_have_is_refused(conn):
    with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
        with pytest.raises(halix.DataError) as raised:
            kinds.write({"KNO": 303, "NOFIELD": 1})
    assert "NOFIELD" in str(raised.value)


def test_a_duplicate_key_is_a_host_error(conn):
    with conn.open("HLXDATA/KINDSF", mode="w", block=1) as kinds:
        with pytest.raises(halix.HostError) as raised:
            kinds.write({"KNO": 1})
    assert raised.value.message_id == "CPF5026"


def test_update_changes_the_fields_given_and_keeps_the_others(conn):
    with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
        kinds.write({"KNO": 400, "KNAME": "before", "KPACKED": Decimal("1.5")})
    with conn.open("HLXDATA/KINDSF", mode="rw", keyed=True) as kinds:
        kinds.get(key=400)
        kinds.update({"KNAME": "after", "KNOTE": "set"})
    record = record_of(conn, 400)
    assert (record["KNAME"], record["KPACKED"], record["KNOTE"]) == ("after", Decimal("1.500"), "set")


def test_delete_removes_the_record_read(conn):
    with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
        kinds.write({"KNO": 500})
    with conn.open("HLXDATA/KINDSF", mode="rw", keyed=True) as kinds:
        kinds.get(key=500)
        kinds.delete()
        with pytest.raises(halix.NotFound):
            kinds.get(key=500)


def test_writing_needs_a_mode_that_writes(conn):
    with conn.open("HLXDATA/KINDSF") as kinds:
        with pytest.raises(halix.InterfaceError):
            kinds.write({"KNO": 600})
