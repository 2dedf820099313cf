"""Records read: every field kind as its Python type, iteration, read(n),
get by key and by record number, and what is not there."""

import datetime
from decimal import Decimal

import pytest

import halix

# The records of HLXDATA/KINDSF as the session's fixture holds them.
KINDS = [
    {"KNO": 1, "KSHORT": -7, "KNAME": "First", "KZONED": Decimal("-12.50"), "KPACKED": Decimal("1234.567"),
     "KDATE": datetime.date(2024, 2, 29), "KTIME": datetime.time(23, 59, 58),
     "KSTAMP": datetime.datetime(2024, 2, 29, 23, 59, 58, 123456),
     "KRAW": b"\xC1\xC2\xF1\xF2",  # "AB12" in CCSID 37
     "KNOTE": "note"},
    {"KNO": 2, "KSHORT": 300, "KNAME": "Second", "KZONED": Decimal("0.00"), "KPACKED": Decimal("-0.001"),
     "KDATE": datetime.date(1999, 12, 31), "KTIME": datetime.time(0, 0, 0),
     "KSTAMP": datetime.datetime(1999, 12, 31, 0, 0, 0), "KRAW": b"\0\0\0\0", "KNOTE": None},
]

# The demo host's customers (hostsim/fixtures/demo.json).
CUSTOMER_NUMBERS = [1001, 1002, 1003, 1004, 1005, 1006]


def first_kinds(conn):
    with conn.open("HLXDATA/KINDSF") as kinds:
        return [record for record in kinds if record["KNO"] in (1, 2)]


@pytest.mark.parametrize("field, kind", [
    ("KNO", int), ("KSHORT", int), ("KNAME", str), ("KZONED", Decimal), ("KPACKED", Decimal),
    ("KDATE", datetime.date), ("KTIME", datetime.time), ("KSTAMP", datetime.datetime), ("KRAW", bytes),
    ("KNOTE", str),
])
def test_every_field_kind_reads_as_its_python_type_and_value(conn, field, kind):
    records = first_kinds(conn)
    assert type(records[0][field]) is kind
    assert [r[field] for r in records] == [k[field] for k in KINDS]


def test_a_null_value_reads_as_none_and_trailing_blanks_are_dropped(conn):
    records = first_kinds(conn)
    assert records[1]["KNOTE"] is None
    assert records[0]["KNAME"] == "First"  # a field of 12 characters


def test_demo_customers_read_with_their_types(conn):
    with conn.open("HLXDATA/CUSTF") as customers:
        assert customers.record_count == 6
        records = list(customers)
    assert [r["CUSNO"] for r in records] == CUSTOMER_NUMBERS
    assert records[0] == {"CUSNO": Decimal("1001"), "CUSNAME": "Acme Tools", "CUSCITY": "Springfield",
                          "CUSBAL": Decimal("1250.75"), "CUSEMAIL": "orders@acme.example"}
    assert records[1]["CUSEMAIL"] is None
    assert records[2]["CUSBAL"] == Decimal("-42.10")


def test_demo_orders_give_a_date_field_as_a_date(conn):
    with conn.open("HLXDATA/ORDERF") as orders:
        first = orders.read(1)[0]
    assert first == {"ORDNO": Decimal("5001"), "ORDCUS": Decimal("1003"), "ORDDATE": datetime.date(2024, 1, 15),
                     "ORDAMT": Decimal("120.00"), "ORDSTAT": "S"}


@pytest.mark.parametrize("block", [1, 2, None])
def test_read_takes_records_in_turn_whatever_the_blocking(conn, block):
    with conn.open("HLXDATA/CUSTF", block=block) as customers:
        first_two = customers.read(2)
        rest_of_iteration = [r["CUSNO"] for r in customers]
        assert customers.read(3) == []
    assert [r["CUSNO"] for r in first_two] == CUSTOMER_NUMBERS[:2]
    assert rest_of_iteration == CUSTOMER_NUMBERS[2:]


def test_get_by_key_and_by_record_number(conn):
    with conn.open("HLXDATA/CUSTF", keyed=True) as customers:
        assert customers.key_fields == ["CUSNO"]
        assert customers.get(key=(1004,))["CUSNAME"] == "Delta Freight"
        assert customers.get(key=1003)["CUSCITY"] == "Ironvale"
        assert customers.get(rrn=2)["CUSNAME"] == "Baker & Sons"
        # Reads go on after the record got.
        assert [r["CUSNO"] for r in customers.read(1)] == [1003]


@pytest.mark.parametrize("name, member, message_id", [
    ("NOLIB/CUSTF", None, "CPF9810"),
    ("HLXDATA/NOFILE", None, "CPF9812"),
    ("HLXDATA/CUSTF", "NOMBR", "CPF4102"),
])
def test_a_missing_library_file_or_member_is_not_found(conn, name, member, message_id):
    with pytest.raises(halix.NotFound) as raised:
        conn.open(name, member=member)
    assert raised.value.message_id == message_id
    assert raised.value.return_code == 2
    assert isinstance(raised.value, halix.HostError) and isinstance(raised.value, halix.Error)


@pytest.mark.parametrize("how", [{"key": 9999}, {"key": (1000,)}, {"rrn": 99}])
def test_a_missing_key_or_record_number_is_not_found(conn, how):
    with conn.open("HLXDATA/CUSTF", keyed=True) as customers:
        with pytest.raises(halix.NotFound):
            customers.get(**how)
        # The file stays usable.
        assert customers.get(key=1001)["CUSNAME"] == "Acme Tools"


def test_a_closed_file_refuses_reads(conn):
    customers = conn.open("HLXDATA/CUSTF")
    customers.close()
    with pytest.raises(halix.InterfaceError):
        customers.read(1)


def test_records_read_ahead_are_not_lost_between_iteration_and_read(conn):
    with conn.open("HLXDATA/CUSTF", block=2) as customers:
        taken = []
        for record in customers:
            taken.append(record["CUSNO"])
            if len(taken) == 3:
                break
        assert [r["CUSNO"] for r in customers.read(2)] == CUSTOMER_NUMBERS[3:5]
        assert [r["CUSNO"] for r in customers] == CUSTOMER_NUMBERS[5:]
        customers.rewind()
        assert [r["CUSNO"] for r in customers.read(1)] == CUSTOMER_NUMBERS[:1]
    assert taken == CUSTOMER_NUMBERS[:3]


def test_a_member_named_is_the_one_read(conn):
    with conn.open("HLXDATA/CUSTF", member="CUSTF") as customers:
        assert [r["CUSNO"] for r in customers] == CUSTOMER_NUMBERS
