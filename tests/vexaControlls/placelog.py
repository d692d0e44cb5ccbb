"""Records the keywords each named widget of a control is placed with (Tk
itself rounds what place_info reports)."""


def record_places(control, names):
    log = {}
    for n in names:
        widget = getattr(control, n)

        def rec(_w=widget, _n=n, **kw):
            log[_n] = kw
            type(_w).place(_w, **kw)

        widget.place = rec
    return log
