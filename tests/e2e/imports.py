"""Scenario of a shop moving in (run by e2e.py): a file of discs and one of members imported by keys in
Utilities, Import; a disc of the file issued to a member of the file and returned, as any other."""

import os

_e2e = None


class _Module:
    """The names of e2e.py (PROGRAM_TITLE, Failure ...), reached once it has handed itself over."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Module()

DISCS = ("Movie Id.,Media Type,Film,Language\r\n"
         "DI00001,DVD,SHOLAY,Hindi\r\n"
         "DI00002,D,\"ANAND, THE FILM\",HI\r\n")
MEMBERS = ("Member Code,Name,Mobile No,Membership for\r\n"
           "I001,IMPORTED ONE,9800000001,DVD\r\n"
           "I002,IMPORTED TWO,,D\r\n")


def import_file(s, path):
    """Alt+F, the file's path and Enter (its rows read and checked), Alt+I: the question, then the box that
    tells the rows imported, each answered with Enter."""
    s.keys("alt+f", "ctrl+a")
    s.type(path)
    s.keys("Return", "alt+i")
    for _ in range(2):
        box = s.wait_window(r"^Import \. \. \.$")
        s.focus(box)
        s.keys("Return")
        s.wait_gone(box)
    s.focus_main()


def scenario_a_shop_moves_in_and_lends_an_imported_disc(s):
    """Utilities, Import (Alt+U, M): a CSV file of two discs (the media type and the language by their names)
    imported as discs; Alt+K, M: a file of two members imported as members; Ctrl+T. Then the first disc
    issued to the first member (Ctrl+I) and taken back the same day (Ctrl+R): one day's rent charged."""
    discs = s.file("discs.csv")
    members = s.file("members.csv")
    for path, text in ((discs, DISCS), (members, MEMBERS)):
        # The shop's own files, kept as the program keeps its files: its user's alone.
        with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w", encoding="utf-8") as f:
            f.write(text)
    s.keys("alt+u", "m")
    s.wait_main_title(r"\[Import \. \. \.\]$")
    import_file(s, discs)
    stored = s.poll(lambda: s.rows("SELECT FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FID FROM MASMEDIA "
                                   "WHERE FMEDIACODE IN ('DI00001', 'DI00002') ORDER BY FMEDIACODE"), "the discs imported")
    if stored != [("DI00001", "D", "SHOLAY", "HI", "I00001"), ("DI00002", "D", "ANAND, THE FILM", "HI", "I00001")]:
        raise e2e.Failure(f"the discs imported: {stored}")
    s.keys("alt+k")
    s.type("m")  # the kind "Members"
    import_file(s, members)
    stored = s.poll(lambda: s.rows("SELECT FCUSTCODE, FCUSTNAME, COALESCE(FMOBILE, '') FROM MASCUST "
                                   "WHERE FCUSTCODE IN ('I001', 'I002') ORDER BY FCUSTCODE"), "the members imported")
    if stored != [("I001", "IMPORTED ONE", "9800000001"), ("I002", "IMPORTED TWO", "")]:
        raise e2e.Failure(f"the members imported: {stored}")
    categories = s.rows("SELECT FCUSTCODE, FCATCODE FROM MEMTYPE WHERE FCUSTCODE IN ('I001', 'I002') ORDER BY FCUSTCODE")
    if categories != [("I001", "D"), ("I002", "D")]:
        raise e2e.Failure(f"the members' categories: {categories}")
    s.keys("ctrl+t")

    e2e.open_issue_document(s, "I001", "E1")
    s.type("D")
    s.keys("Tab")
    s.type("DI00001")
    s.keys(*["Tab"] * 5, "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: s.rows("SELECT FCUSTCODE FROM CIRCULATE WHERE FMEDIACODE = 'DI00001' AND FDOR IS NULL")
           == [("I001",)], "the imported disc out with the imported member")
    s.keys("ctrl+t")

    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.type("i001")
    s.keys("Return", "space", "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: [(c, m, e2e.number(a)) for c, m, a in
                    s.rows("SELECT FCUSTCODE, FMEDIACODE, FAMOUNT FROM RECDETL WHERE FCUSTCODE = 'I001'")]
           == [("I001", "DI00001", 10.0)], "the return's charge: one day at the rate of D and HI")
    if s.rows("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIACODE = 'DI00001' AND FTAKEN IS NULL") != [("DI00001",)]:
        raise e2e.Failure("the imported disc is not back in the shop")
    s.keys("ctrl+t")


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_a_shop_moves_in_and_lends_an_imported_disc]
