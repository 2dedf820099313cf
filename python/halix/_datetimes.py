"""Date, time and timestamp fields between the codec's text, which is in
the field's own format (hlx4flds.h: ``*ISO``, ``*USA``, ``*EUR``, ``*JIS``,
``*MDY``, ``*DMY``, ``*YMD``, ``*JUL``; times ``*ISO``, ``*EUR``, ``*HMS``,
``*JIS``; the timestamp ``yyyy-mm-dd-hh.mm.ss.nnnnnn``), and Python's
``datetime.date``, ``time`` and ``datetime``.

The host's 24.00.00 (the end of a day) is read as 00:00:00, of the next day
in a timestamp: Python's times end at 23:59:59.999999.
"""

import datetime

# A format's pattern: y year digit, m month, d day, j day of the year, h
# hour, n minute, s second, f microsecond; "/" stands for the separator.
_DATES = {
    "*ISO": ("yyyy/mm/dd", "-"), "*JIS": ("yyyy/mm/dd", "-"), "*USA": ("mm/dd/yyyy", "/"),
    "*EUR": ("dd/mm/yyyy", "."), "*MDY": ("mm/dd/yy", "/"), "*DMY": ("dd/mm/yy", "/"),
    "*YMD": ("yy/mm/dd", "/"), "*JUL": ("yy/jjj", "/"),
}
_TIMES = {"*ISO": ("hh/nn/ss", "."), "*EUR": ("hh/nn/ss", "."), "*HMS": ("hh/nn/ss", ":"), "*JIS": ("hh/nn/ss", ":")}
_TIMESTAMP = "yyyy-mm-dd-hh.nn.ss.ffffff"

# Two-digit years: 40-99 are 19xx, 00-39 20xx, as on the host.
FIRST_TWO_DIGIT_YEAR, LAST_TWO_DIGIT_YEAR = 1940, 2039


class Layout:
    """Where each part of a value stands in the text of one format."""

    def __init__(self, pattern, separator):
        self.text = pattern.replace("/", separator)
        self.parts = {}
        for i, c in enumerate(pattern):
            if c in "ymdjhnsf":
                start, _ = self.parts.get(c, (i, i))
                self.parts[c] = (start, i + 1)
        self.literals = [(i, c) for i, c in enumerate(self.text) if c not in "ymdjhnsf"]

    def split(self, text):
        """The parts of `text` as numbers; ValueError when it does not follow
        the layout."""
        if len(text) != len(self.text) or any(text[i] != c for i, c in self.literals):
            raise ValueError("not of the form %s" % self.shown())
        values = {}
        for part, (start, end) in self.parts.items():
            digits = text[start:end]
            if not digits.isdigit() or not digits.isascii():
                raise ValueError("not of the form %s" % self.shown())
            values[part] = int(digits)
        return values

    def join(self, values):
        text = list(self.text)
        for part, (start, end) in self.parts.items():
            text[start:end] = "%0*d" % (end - start, values[part])
        return "".join(text)

    def shown(self):
        names = {"y": "Y", "m": "M", "d": "D", "j": "D", "h": "H", "n": "M", "s": "S", "f": "N"}
        return "".join(names.get(c, c) for c in self.text)


def _layout(field, table):
    pattern, default = table[field.date_format]
    return Layout(pattern, field.separator or default)


def known(field, table_name):
    """Whether the field's format is one this module knows."""
    return field.date_format in {"date": _DATES, "time": _TIMES}.get(table_name, {"*ISO": None})


def _full_year(values, two_digits):
    year = values["y"]
    if two_digits:
        year += 1900 if year >= 40 else 2000
    return year


def _date_of(values, two_digits):
    year = _full_year(values, two_digits)
    if "j" in values:
        days = values["j"]
        first = datetime.date(year, 1, 1)
        last = datetime.date(year, 12, 31).toordinal() - first.toordinal() + 1
        if not 1 <= days <= last:
            raise ValueError("day %d is not a day of %d" % (days, year))
        return first + datetime.timedelta(days=days - 1)
    return datetime.date(year, values["m"], values["d"])


def _time_of(values):
    """The time; the host's 24.00.00 as (00:00:00, one day later)."""
    hour, minute, second = values["h"], values["n"], values["s"]
    if hour == 24 and minute == 0 and second == 0 and values.get("f", 0) == 0:
        return datetime.time(0, 0, 0), 1
    return datetime.time(hour, minute, second, values.get("f", 0)), 0


# ---- Reading: the codec's text as a Python value ------------------------------

def date_reader(field):
    layout = _layout(field, _DATES)
    two_digits = "yyyy" not in layout.text
    if layout.text == "yyyy-mm-dd":
        def read_iso(text):
            try:
                return datetime.date.fromisoformat(text)
            except ValueError:
                return _date_of(layout.split(text), False)  # says why
        return read_iso
    return lambda text: _date_of(layout.split(text), two_digits)


def time_reader(field):
    layout = _layout(field, _TIMES)
    if layout.text == "hh:nn:ss":
        def read_colons(text):
            try:
                if len(text) == 8:
                    return datetime.time.fromisoformat(text)
            except ValueError:
                pass
            return _time_of(layout.split(text))[0]
        return read_colons
    return lambda text: _time_of(layout.split(text))[0]


def timestamp_reader(field):
    layout = Layout(_TIMESTAMP, "-")

    def read(text):
        # yyyy-mm-dd-hh.mm.ss.nnnnnn as the ISO text Python reads fast.
        if len(text) == 26 and text[10] == "-" and text[13] == "." and text[16] == ".":
            try:
                return datetime.datetime.fromisoformat(
                    text[:10] + "T" + text[11:13] + ":" + text[14:16] + ":" + text[17:])
            except ValueError:
                pass
        values = layout.split(text)
        day = datetime.date(values["y"], values["m"], values["d"])
        time, days = _time_of(values)
        return datetime.datetime.combine(day + datetime.timedelta(days=days), time)
    return read


# ---- Writing: a Python value as the codec's text --------------------------------

def _refuse(what):
    raise ValueError(what)


def date_writer(field):
    layout = _layout(field, _DATES)
    two_digits = "yyyy" not in layout.text

    def write(value):
        if isinstance(value, str):
            try:
                value = datetime.date.fromisoformat(value)
            except ValueError:
                return value  # the host's own text: the codec checks it
        if isinstance(value, datetime.datetime):
            _refuse("a datetime for a date field: give its date()")
        if not isinstance(value, datetime.date):
            _refuse("a %s for a date field" % type(value).__name__)
        if two_digits and not FIRST_TWO_DIGIT_YEAR <= value.year <= LAST_TWO_DIGIT_YEAR:
            _refuse("%s is outside the years %d-%d of a date of two-digit years (%s)" %
                    (value.isoformat(), FIRST_TWO_DIGIT_YEAR, LAST_TWO_DIGIT_YEAR, field.date_format))
        return layout.join({"y": value.year % 100 if two_digits else value.year, "m": value.month,
                            "d": value.day, "j": value.timetuple().tm_yday})
    return write


def _check_time(value, what):
    if value.tzinfo is not None:
        _refuse("a %s with a time zone: the host keeps none" % what)


def time_writer(field):
    layout = _layout(field, _TIMES)

    def write(value):
        if isinstance(value, str):
            try:
                value = datetime.time.fromisoformat(value)
            except ValueError:
                return value
        if not isinstance(value, datetime.time):
            _refuse("a %s for a time field" % type(value).__name__)
        _check_time(value, "time")
        if value.microsecond:
            _refuse("%s has fractions of a second: a time field keeps whole seconds" % value.isoformat())
        return layout.join({"h": value.hour, "n": value.minute, "s": value.second})
    return write


def timestamp_writer(field):
    layout = Layout(_TIMESTAMP, "-")

    def write(value):
        if isinstance(value, str):
            try:
                value = datetime.datetime.fromisoformat(value)
            except ValueError:
                return value
        if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
            value = datetime.datetime.combine(value, datetime.time())
        if not isinstance(value, datetime.datetime):
            _refuse("a %s for a timestamp field" % type(value).__name__)
        _check_time(value, "datetime")
        return layout.join({"y": value.year, "m": value.month, "d": value.day, "h": value.hour,
                            "n": value.minute, "s": value.second, "f": value.microsecond})
    return write
