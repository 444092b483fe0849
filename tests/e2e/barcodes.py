"""Scenarios of the barcodes at the counter (run by e2e.py): label sheets printed from the registers and
read back by zbarimg."""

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


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_barcode_labels_saved_as_pdf]
