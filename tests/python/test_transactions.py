"""Units of work: committed at the end of the block, rolled back when it
raises."""

import pytest


def numbers(conn):
    with conn.open("HLXDATA/KINDSF") as kinds:
        return sorted(record["KNO"] for record in kinds)


def test_a_transaction_rolled_back_by_an_exception_leaves_nothing(conn):
    before = numbers(conn)
    with pytest.raises(ZeroDivisionError):
        with conn.transaction(lock_level="*CHG"):
            with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
                kinds.write_many([{"KNO": 700}, {"KNO": 701}])
            1 / 0
    assert numbers(conn) == before


def test_a_transaction_commits_at_the_end_of_its_block(conn):
    with conn.transaction(lock_level="*CHG"):
        with conn.open("HLXDATA/KINDSF", mode="w") as kinds:
            kinds.write({"KNO": 710})
    assert 710 in numbers(conn)
