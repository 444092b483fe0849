"""End-to-end scenarios of the window "Shop at a Glance . . ." (Reports menu, last item): e2e.py registers
them with scenarios(itself), which hands them its session helpers and its Failure."""

import datetime
import os
import struct
import zlib

_e2e = None  # the running e2e module, set by scenarios()


class _Names:
    """The names this module takes from the running e2e module, read when a scenario runs."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Names()

# The series colours of the charts (src/reports/glance/GlanceCharts.cpp), one that each chart's legend
# shows: takings, discs out, titles, money owed, in the picture's order (two rows of two).
LEGEND_COLOURS = [(0x1F, 0x4E, 0x9C), (0x1F, 0x4E, 0x9C), (0x2E, 0x7D, 0x32), (0x6A, 0x1B, 0x9A)]
# Each chart's view is at least this large (GLANCE.cpp).
VIEW_MINIMUM = (420, 260)


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG, as Qt writes it."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise e2e.Failure(f"{path} is no PNG")
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        chunk, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if chunk == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6):
                raise e2e.Failure(f"unexpected PNG form: depth {depth}, colour type {kind}")
        elif chunk == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    step = 3 if kind == 2 else 4
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind_of_filter, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind_of_filter == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind_of_filter == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def check_picture(path):
    """The picture is the four charts' views two by two, none blank, each with its legend drawn."""
    width, height, rows = read_png(path)
    if width < 2 * VIEW_MINIMUM[0] or height < 2 * VIEW_MINIMUM[1] or width % 2 or height % 2:
        raise e2e.Failure(f"the picture is {width}x{height}, not two rows of two charts")
    for quarter, colour in enumerate(LEGEND_COLOURS):
        left, top = (quarter % 2) * width // 2, (quarter // 2) * height // 2
        seen = {rows[y][x] for y in range(top, top + height // 2, 2) for x in range(left, left + width // 2, 2)}
        if len(seen) < 10:
            raise e2e.Failure(f"chart {quarter + 1} of the picture is blank")
        if colour not in seen:
            return False  # not drawn yet: its figures are still being read
    return True


def scenario_shop_at_a_glance_draws_four_charts(s):
    """Reports, Shop at a Glance: the window comes up with its four charts; Alt+N ("Save as PNG") writes
    the charts' picture into the program folder, none of the four blank; Ctrl+T closes the window."""
    name = "Glance_" + datetime.date.today().strftime("%Y%m%d") + ".png"
    s.keys("alt+r", "g")  # the window is a child window: it shows in the main window, and Alt+N reaches it

    def saved_and_drawn():
        if os.path.exists(s.file(name)):
            os.remove(s.file(name))
        s.keys("alt+n")
        s.poll(lambda: os.path.exists(s.file(name)), name)
        return check_picture(s.file(name))
    s.poll(saved_and_drawn, "the four charts drawn in the saved picture")
    s.keys("ctrl+t")


def scenario_shop_at_a_glance_not_for_a_user_without_the_right(s):
    """A user whose rights name every report but this window signs in: Reports, G opens nothing. ADMIN signs
    in again afterwards."""
    # CLERK (made with the Masters rights by an earlier scenario, or here) gets every other report, and
    # ADMIN's password hash, so that the sign-in can type the one password it knows.
    if not s.rows("SELECT FUSERNAME FROM MASUSER WHERE FUSERNAME = 'CLERK'"):
        s.db.execute("INSERT INTO MASUSER (FUSERNAME) VALUES ('CLERK')")
    s.db.execute("UPDATE MASUSER SET FPERMISSION = 'N3*N31*N32*N33*N38*N34*N35*N3C*N37*N36*N39*N3B*N3A*', "
                 "FPASSWD = (SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = 'ADMIN') WHERE FUSERNAME = 'CLERK'")
    s.keys("alt+x")
    box = s.wait_window(e2e.PROGRAM_TITLE)
    s.focus(box)
    s.keys("y")
    s.wait_exit(0)
    users = [row[0] for row in s.rows("SELECT FUSERNAME FROM MASUSER ORDER BY FUSERNAME")]
    s.start()
    s.wait_window(e2e.PROGRAM_TITLE)  # the splash
    dialog = s.wait_window(r"^Sign Up")
    s.focus(dialog)
    s.keys(*(["Down"] * (users.index("CLERK") + 1)), "Return")
    s.type(e2e.PASSWORD)
    s.keys("Return")
    s.main = s.wait_window(e2e.MAIN_TITLE)
    s.focus_main()
    for picture in [n for n in os.listdir(s.folder) if n.startswith("Glance_")]:
        os.remove(s.file(picture))
    s.keys("alt+r", "g")
    s.expect_no_window(r"\.", 1.0)
    s.keys("Escape", "Escape")
    s.focus_main()
    # Alt+N would save the charts from the window, had it opened.
    s.keys("alt+n")
    s.expect_no_window(r"\.", 1.5)
    if [n for n in os.listdir(s.folder) if n.startswith("Glance_")]:
        raise e2e.Failure("the window opened for a user without the right")
    s.keys("alt+x")
    box = s.wait_window(e2e.PROGRAM_TITLE)
    s.focus(box)
    s.keys("y")
    s.wait_exit(0)
    e2e.sign_in(s)


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_shop_at_a_glance_draws_four_charts, scenario_shop_at_a_glance_not_for_a_user_without_the_right]
