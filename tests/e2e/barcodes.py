"""Scenarios of the barcodes at the counter (run by e2e.py): label sheets printed from the registers and
read back by zbarimg, and codes scanned into the issue and return windows at a scanner's pace."""

import datetime
import os
import re
import subprocess
import tempfile

_e2e = None


class _Module:
    """The names of e2e.py (PROGRAM_TITLE, Failure ...), reached once it has handed itself over."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Module()


def read_labels(pdf):
    """Every code zbarimg reads on the PDF's pages rendered at 300 dpi, sorted."""
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["pdftoppm", "-r", "300", "-png", pdf, os.path.join(work, "p")], check=True, timeout=120)
        codes = []
        for page in sorted(os.listdir(work)):
            out = subprocess.run(["zbarimg", "--raw", "-q", os.path.join(work, page)], capture_output=True,
                                 text=True, timeout=120).stdout
            codes += [line for line in out.split("\n") if line]
        return sorted(codes)


def scenario_barcode_labels_saved_as_pdf(s):
    """Masters, Barcode Labels (Alt+M, then L twice: Language comes first under L): the discs DH00001 to
    DH00003, from row 3, column 2 of the sheet, Alt+D saves them as a PDF through the save dialog; zbarimg
    reads the three codes on the PDF rendered at 300 dpi. Ctrl+T closes the window."""
    pdf = s.file("shelf-labels.pdf")
    # A child window: it shows in the main window and takes the keys that follow.
    s.keys("alt+m", "l", "l", "Return")
    s.keys("Return")  # the choice as proposed: a range of Movie Ids; on to the first code
    s.type("dh00001")  # typed in capitals
    s.keys("Return")  # the last code proposed as the first; on to it
    s.type("DH00003")
    s.keys("alt+r", "ctrl+a")
    s.type("3")
    s.keys("alt+o", "ctrl+a")
    s.type("2")
    s.keys("alt+d")
    dialog = s.wait_window(r"^Save as PDF$")
    s.focus(dialog)
    s.keys("ctrl+a")
    s.type(pdf)
    s.keys("Return")
    s.wait_gone(dialog)
    s.focus_main()
    s.poll(lambda: os.path.exists(pdf), "the PDF of the labels")
    codes = read_labels(pdf)
    if codes != ["DH00001", "DH00002", "DH00003"]:
        raise e2e.Failure(f"the labels read back: {codes}")
    s.keys("ctrl+t")


# Twenty discs for the scanner, and a member who may borrow them.
SCAN_CODES = [f"DZ{i:05d}" for i in range(1, 21)]
SCAN_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('S001', 'SCANNED')",
    "INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', 'S001')",
    *(f"INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FMOVIETYPE, FLANGCODE) "
      f"VALUES ('{code}', 'TITLE {code}', 'D', 'AC', 'HI')" for code in SCAN_CODES),
    # A disc out with another member.
    "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FMOVIETYPE, FLANGCODE, FTAKEN) "
    "VALUES ('DZ99999', 'OUT', 'D', 'AC', 'HI', '0102')",
]


def scan(s, codes):
    """The codes typed as a scanner types them: each code and Enter, no pause between any two keys (one
    xdotool run for them all)."""
    keys = []
    for code in codes:
        keys += [*code, "Return"]  # letters and digits are their keys' names
    s.xdotool("key", "--delay", "0", *keys)


def scenario_issue_takes_twenty_scans(s):
    """Ctrl+I, F4, the member and the employee; then codes scanned into the grid at a scanner's pace with no
    other key, the scanner typing on while the window refuses a disc: four discs, a disc already out, then
    sixteen more, all in one go; the refusal's message is answered with Enter once it shows, and the sixteen
    codes typed while it came up and stood reach the grid whole; F6 saves the twenty discs on one
    document."""
    for sql in SCAN_ROWS:
        s.db.execute(sql)
    e2e.open_issue_document(s, "S001", "E1")
    scan(s, SCAN_CODES[:4] + ["DZ99999"] + SCAN_CODES[4:])
    s.answer_box("Return")  # "This Movie is already Issued to customer ..."
    s.focus_main()
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    loans = s.poll(lambda: s.rows("SELECT FMEDIACODE, FDOCNO FROM CIRCULATE WHERE FCUSTCODE = 'S001' "
                                  "ORDER BY FMEDIACODE"), "the loans")
    if [code for code, _ in loans] != SCAN_CODES or len({document for _, document in loans}) != 1:
        raise e2e.Failure(f"the loans after the scans: {loans}")
    s.expect_no_window(e2e.PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenario_return_takes_twenty_scans(s):
    """Ctrl+R, F4, the date as proposed, no Movie Id.: the first disc's code scanned into the member box
    loads its holder with that disc ticked, the other nineteen scanned at once tick theirs; F6 saves the
    twenty on one receipt."""
    ((_, last),) = s.rows("SELECT COUNT(*), MAX(FRECNO) FROM CONTROL")  # a row even with no number yet
    counter = int(e2e.number(last))
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    scan(s, list(reversed(SCAN_CODES)))
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    rows = s.poll(lambda: s.rows("SELECT FMEDIACODE, FRECNO FROM RECDETL WHERE FCUSTCODE = 'S001' "
                                 "ORDER BY FMEDIACODE"), "the receipt's ledger rows")
    if [code for code, _ in rows] != SCAN_CODES or {receipt for _, receipt in rows} != {f"{counter + 1:05d}"}:
        raise e2e.Failure(f"the receipt after the scans: {rows}")
    if s.rows("SELECT FMEDIACODE FROM CIRCULATE WHERE FCUSTCODE = 'S001' AND FDOR IS NULL"):
        raise e2e.Failure("discs still out after the return")
    s.expect_no_window(e2e.PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_barcode_labels_saved_as_pdf, scenario_issue_takes_twenty_scans,
            scenario_return_takes_twenty_scans]
