"""End-to-end scenarios of the program while its database server is down (on the server only; the
embedded database has no server to stop). Registered in e2e.py's SCENARIOS."""

from e2e import PROGRAM_TITLE, Failure, open_issue_document

DOWN_ISSUE_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FPHONER, FPHONEO, FMOBILE, FPROFCODE, FDOM, FDEPOSIT) "
    "VALUES ('0104', 'EKTA', '4 MG ROAD', '', '', '', 'ENG', '2024-03-01 00:00:00', 500)",
    "INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0104')",
    *(f"INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FMOVIETYPE, FLANGCODE, FDOP) "
      f"VALUES ('{code}', '{name}', 'D', 'AC', 'HI', '2024-03-01 00:00:00')"
      for code, name in [("DS00001", "PYAASA"), ("DS00002", "NAYAKAN")]),
]


def scenario_issue_saved_once_after_the_server_is_back(s):
    """(On the server.) Ctrl+I, F4: a member, the employee and two discs typed; the server stops, and F6
    brings up one message box ("The database server cannot be reached. Nothing was saved; please try
    again.") and no confirm-user dialog, the document left on screen. The server starts again: F6 asks the
    confirm-user dialog and saves the document, once."""
    if not hasattr(s.db, "script"):
        return  # the embedded database has no server to stop
    codes = ["DS00001", "DS00002"]
    for sql in DOWN_ISSUE_ROWS:
        s.db.execute(sql)
    open_issue_document(s, "0104", "E1")
    for code in codes:
        s.type("D")
        s.keys("Tab")
        s.type(code)
        s.keys(*["Tab"] * 5)  # on past the name, the days, the rent and the location to the next line
    s.db.script("halt")
    s.keys("F6")
    s.answer_box("Return")  # "The database server cannot be reached. Nothing was saved; please try again."
    s.expect_no_window(r"^Confirm Password \. \. \.$", 1.0)
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.focus_main()
    s.db.script("resume")

    def loans():
        return s.rows("SELECT FMEDIACODE, FDOCNO FROM CIRCULATE WHERE FCUSTCODE = '0104' ORDER BY FMEDIACODE")

    if loans():
        raise Failure(f"loans saved while the server was down: {loans()}")
    s.keys("F6")  # the document still on screen is saved as it stands
    s.confirm_user()
    s.focus_main()
    saved = s.poll(loans, "the loans")
    if [code for code, _ in saved] != codes or len({document for _, document in saved}) != 1:
        raise Failure(f"the loans after the save: {saved}")
    taken = s.rows("SELECT FMEDIACODE FROM MASMEDIA WHERE FTAKEN = '0104' ORDER BY FMEDIACODE")
    if [code for (code,) in taken] != codes:
        raise Failure(f"the discs marked taken: {taken}")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")
