"""End-to-end scenarios of the window "Shop at a Glance . . ." (Reports menu, last item): e2e.py registers
them with scenarios(itself), which hands them its session helpers and its Failure."""

import datetime
import os
import struct
import subprocess
import time
import zlib

_e2e = None  # the running e2e module, set by scenarios()


class _Names:
    """The names this module takes from the running e2e module, read when a scenario runs."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Names()

# The series colours of the charts (src/reports/glance/GlanceCharts.cpp): the takings' first, the discs
# out's, the titles', the money owed's.
BLUE, GREEN, PURPLE = (0x1F, 0x4E, 0x9C), (0x2E, 0x7D, 0x32), (0x6A, 0x1B, 0x9A)
# Where the charts stand on the page (src/reports/glance/GlanceLayout.h), as shares of its width and of
# the height under the heading: the takings across the left's top, the discs out and the money owed under
# them, the titles down the right; and the colour each shows.
CELLS = [((0.0, 0.0, 0.6, 0.5), BLUE), ((0.0, 0.5, 0.3, 1.0), BLUE), ((0.3, 0.5, 0.6, 1.0), PURPLE),
         ((0.6, 0.0, 1.0, 1.0), GREEN)]
# The page's picture: A4 landscape less margins of 10 mm, at five dots a millimetre.
PICTURE = (1385, 950)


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
    """The picture is the page of the four charts, none blank, each with the colour of its bars drawn."""
    width, height, rows = read_png(path)
    if (width, height) != PICTURE:
        raise e2e.Failure(f"the picture is {width}x{height}, not the page's {PICTURE}")
    top = height // 20  # under the heading
    for (left, upper, right, lower), colour in CELLS:
        x0, x1 = int(left * width), int(right * width)
        y0, y1 = top + int(upper * (height - top)), top + int(lower * (height - top))
        seen = {rows[y][x] for y in range(y0, y1, 2) for x in range(x0, x1, 2)}
        if len(seen) < 10:
            raise e2e.Failure(f"the chart at {left, upper} of the picture is blank")
        if colour not in seen:
            return False  # not drawn yet: its figures are still being read
    return True


def seed_recent(s):
    """Loans and takings of the last days, so that the charts of the last 30 days have bars: LAGAAN and
    DEEWAR lent and back, paid at returns, an advance and a balance payment."""
    day = datetime.date.today()
    for n, (code, back) in enumerate([("DH00002", 1), ("DH00002", 3), ("DH00001", 2)]):
        issued = day - datetime.timedelta(days=5 + n)
        returned = issued + datetime.timedelta(days=back)
        s.db.execute("INSERT INTO CIRCULATE (FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FFINE, "
                     "FMISCFINE, FPAID, FDOCNO, FEMPCODE, FUSERISS, FUSERREC) VALUES ('0102', 'D', "
                     f"'{code}', '{issued} 00:00:00', '{returned} 00:00:00', {back}, 10, 0, 0, 10, '0970{n}', "
                     "'E1', 'ADMIN', 'ADMIN')")
        s.db.execute("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FRECDATE, FAMOUNT, FDISCOUNT, "
                     f"FPAID, FBALANCE, FDOCNO, FENTMODE, FPAYABLE, FUSERNAME) VALUES ('0970{n}', '0102', 'D', "
                     f"'{code}', '{returned} 00:00:00', 10, 0, 10, 0, '0970{n}', 'D', 10, 'ADMIN')")
    for n, mode in enumerate(["A", "B"]):
        paid = day - datetime.timedelta(days=2 + n)
        s.db.execute("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FRECDATE, FAMOUNT, FDISCOUNT, "
                     f"FPAID, FBALANCE, FDOCNO, FENTMODE, FPAYABLE, FUSERNAME) VALUES ('0971{n}', '0102', 'D', "
                     f"'X', '{paid} 00:00:00', 250, 0, 250, 0, 'XXXX', '{mode}', 250, 'ADMIN')")


def pixels_unlike(a, b):
    """How many pixels of two screens differ."""
    differ = 0
    for row_a, row_b in zip(a.rows, b.rows):
        if row_a != row_b:
            differ += sum(1 for x in range(0, len(row_a), 4) if row_a[x:x + 3] != row_b[x:x + 3])
    return differ


def longest_run(screen, colour, left):
    """The middle (x, y) of the longest row of pixels of the colour right of `left`: a bar of a row chart."""
    best, place = 0, None
    wanted = {bytes(colour), bytes(reversed(colour))}  # either byte order of the picture's pixels
    for y, row in enumerate(screen.rows):
        run = 0
        for x in range(left, len(row) // 4):
            run = run + 1 if row[4 * x:4 * x + 3] in wanted else 0
            if run > best:
                best, place = run, (x - run // 2, y)
    return place if best >= 20 else None


def scenario_shop_at_a_glance_draws_four_charts(s):
    """Reports, Shop at a Glance: the window comes up maximised with its four charts. Alt+N ("Save as PNG")
    opens the save dialog on the program folder and a name with the period; Enter saves the page there,
    none of the four charts blank. Saved again, the program asks before it replaces the file. Alt+D saves
    the PDF beside it, with every legend entry. The pointer resting on a title's bar shows what the bar is,
    and the text stays while the pointer stays. Alt+F shows the figures as tables, Alt+A the charts again;
    Ctrl+T closes the window."""
    seed_recent(s)
    day = datetime.date.today()
    period = (day - datetime.timedelta(days=29)).strftime("%Y%m%d") + "-" + day.strftime("%Y%m%d")
    name, pdf = f"Glance_{period}.png", f"Glance_{period}.pdf"
    s.keys("alt+r", "g")  # the window is a child window: it shows in the main window, and Alt+N reaches it
    s.wait_main_title(r"\[Shop at a Glance \. \. \.\]$")

    def saved_and_drawn():
        if os.path.exists(s.file(name)):
            os.remove(s.file(name))
        s.keys("alt+n")
        dialog = s.wait_window(r"^Save As$")
        s.focus(dialog)
        s.keys("Return")  # the name proposed, in the program folder
        s.wait_gone(dialog)
        s.focus_main()
        s.poll(lambda: os.path.exists(s.file(name)), name)
        return check_picture(s.file(name))
    s.poll(saved_and_drawn, "the four charts drawn in the saved picture")

    # Saved again: replaced only when the owner says so.
    before = os.stat(s.file(name)).st_mtime_ns
    s.keys("alt+n")
    dialog = s.wait_window(r"^Save As$")
    s.focus(dialog)
    s.keys("Return")
    s.answer_box("y")  # "Glance_... already exists. Do you want to replace it?"
    s.focus_main()
    s.poll(lambda: os.stat(s.file(name)).st_mtime_ns != before, "the picture replaced")

    s.keys("alt+d")
    dialog = s.wait_window(r"^Save As$")
    s.focus(dialog)
    s.keys("Return")
    s.wait_gone(dialog)
    s.focus_main()
    s.poll(lambda: os.path.exists(s.file(pdf)), pdf)
    text = subprocess.run(["pdftotext", s.file(pdf), "-"], capture_output=True, text=True).stdout
    for words in ("Shop at a Glance, ", "Returns (D)", "Advances (A)", "Balance payments (B)", "LAGAAN"):
        if words not in text:
            raise e2e.Failure(f"the saved PDF lacks {words!r}")

    # The pointer on the top title's bar: the text comes, and stays past the view's own tooltip time.
    s.xdotool("mousemove", "--sync", "1", "1")
    bare = s.still_screen()
    bar = longest_run(bare, GREEN, bare.width * 6 // 10)
    if bar is None:
        raise e2e.Failure("no bar of the titles chart on the screen")
    s.xdotool("mousemove", "--sync", str(bar[0]), str(bar[1]))
    shown = s.poll(lambda: (lambda now: now if pixels_unlike(now, bare) > 1500 else None)(s.screen()),
                   "the bar's text under the pointer")
    time.sleep(2.0)
    if pixels_unlike(s.screen(), bare) <= 1500:
        raise e2e.Failure("the bar's text went while the pointer stayed on the bar")
    s.xdotool("mousemove", "--sync", "1", "1")
    s.poll(lambda: pixels_unlike(s.screen(), bare) < 200, "the bar's text to go with the pointer")
    del shown

    s.keys("alt+f")
    s.poll(lambda: pixels_unlike(s.screen(), bare) > 10000, "the figures' tables")
    s.keys("alt+a")
    s.poll(lambda: pixels_unlike(s.screen(), bare) < 200, "the charts again")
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
