"""Scenarios of the title reservations (run by e2e.py): members reserve a title by keys in Transactions,
Reservations; a copy taken back in the Return window is set aside for the first of them, the clerk is told
in one box and the member's message reaches a local SMS gateway; the copy is refused to another member at
the issue and issued to its member; the next start after a member's last day to collect passes his copy to
the next member."""

import datetime

_e2e = None


class _Module:
    """The names of e2e.py (PROGRAM_TITLE, Failure ...), reached once it has handed itself over."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Module()

# Three members who reserve "MADHUMATI" on DVD; its two copies out with BALA (0102) on document 08101; SMS
# active with the sender "GALAXY", no return message asked for.
ROWS = [
    *(f"INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) VALUES ('{code}', '{name}', '98770000{n}')"
      for n, (code, name) in enumerate([("R101", "ANU"), ("R102", "BINA"), ("R103", "CARA")], start=11)),
    *(f"INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('{code}', 'D')" for code in ("R101", "R102", "R103")),
    *(f"INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
      f"VALUES ('D', '{code}', 'MADHUMATI', 'HI', '0102')" for code in ("DS00011", "DS00012")),
    *(f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
      f"VALUES ('08101', '0102', 'D', '{code}', '2024-03-12 00:00:00', 10, 'D')" for code in ("DS00011", "DS00012")),
    "UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSRECALL = 'F', FSMSRECHD = 'F', FSMSSENDER = 'GALAXY', "
    "FSMSUSER = 'shop', FSMSPASSWD = 'secret'",
]

TRANSACTIONS_RESERVATIONS = 10  # the last item of the Transactions menu


def reservations(s):
    """(member, state, disc) of every reservation, in number order."""
    return [(c, st, d or "") for c, st, d in
            s.rows("SELECT FCUSTCODE, FSTATUS, FMEDIACODE FROM RESERVE ORDER BY FRESNO")]


def messages_logged(s):
    """(member, number, text, status) of the messages to the three members in the log, in member order."""
    return s.rows("SELECT FCUSTCODE, FMOBILENO, FMESSAGE, COALESCE(FSTATUS, '') FROM SMSLOG "
                  "WHERE FCUSTCODE IN ('R101', 'R102', 'R103') ORDER BY FCUSTCODE")


def reserve(s, member):
    """F4 in the reservation window: the member, the category, the title, no one disc; F6, the confirm-user
    dialog; the box telling the reservation's number and place answered."""
    s.keys("F4")
    s.type(member)
    s.keys("Return")
    s.type("d")  # typed in capitals
    s.keys("Return")
    s.type("madhumati")
    s.keys("Return", "F6")
    s.confirm_user()
    s.answer_box("Return")  # "New Reservation No. is : ..."
    s.focus_main()


def return_first_copy(s):
    """Ctrl+R, F4: BALA's two copies listed, the first ticked; F6, the confirm-user dialog."""
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.type("0102")
    s.keys("Return", "space", "F6")
    s.confirm_user()


def scenario_reservations_queue_set_aside_issue_and_expiry(s):
    """Transactions, Reservations: ANU, BINA and CARA reserve MADHUMATI in that order. A copy taken back in the
    Return window: the one box "Reserved for R101 ANU since <today>: keep it aside", the copy ready for ANU
    and her message at the gateway. The copy refused to BINA at the issue, issued to ANU (her reservation
    collected). The second copy taken back goes to BINA; her last day to collect set two days back, the
    program started again: the copy passes to CARA, told in one box, with CARA's message."""
    gateway = e2e.LocalSmsGateway(
        200, None, b'<RESULT REQID="1"><MID SUBMITDATE="2026-12-14 10:30:00" ID="1" TAG=""/></RESULT>')
    try:
        e2e.set_setting(s, "SMSGATEWAY", gateway.address)
        for sql in ROWS:
            s.db.execute(sql)
        s.menu("alt+t", TRANSACTIONS_RESERVATIONS)
        s.wait_main_title(r"\[Reservations \. \. \.\]$")
        for member in ("R101", "R102", "R103"):
            reserve(s, member)
        if reservations(s) != [("R101", "W", ""), ("R102", "W", ""), ("R103", "W", "")]:
            raise e2e.Failure(f"the reservations made: {reservations(s)}")
        s.keys("ctrl+t")

        return_first_copy(s)
        s.answer_box("Return")  # "Reserved for R101 ANU since ...: keep it aside"
        s.focus_main()
        s.poll(lambda: reservations(s)[0] == ("R101", "R", "DS00011"), "the copy set aside for ANU")
        s.poll(lambda: len(gateway.bodies) == 1, "ANU's message at the gateway")
        today = datetime.date.today()
        collect_by = (today + datetime.timedelta(days=3)).strftime("%d/%m/%Y")
        expected = [("R101", "919877000011",
                     f"Your reserved title MADHUMATI is ready. Please collect it by {collect_by}.", "")]
        s.poll(lambda: messages_logged(s) == expected, "ANU's message in the log")  # accepted: no status
        held = s.rows("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIACODE = 'DS00011' "
                      "AND (FTAKEN IS NULL OR FTAKEN = '')")
        if held != [("DS00011",)]:
            raise e2e.Failure("the copy set aside still shows as out")
        s.keys("ctrl+t")

        # BINA may not take it: the cell refuses it; the document is cancelled.
        e2e.open_issue_document(s, "R102", "E1")
        s.type("D")
        s.keys("Tab")
        s.type("DS00011")
        s.keys("Tab")
        s.answer_box("Return")  # "This Movie is kept aside for Reservation No. 00001 of customer R101 ANU"
        s.focus_main()
        s.keys("F11")
        box = s.wait_window(r"^Cancel$")  # "Confirm cancel"
        s.focus(box)
        s.keys("Return")
        s.wait_gone(box)
        s.focus_main()
        s.keys("ctrl+t")
        if s.rows("SELECT FCUSTCODE FROM CIRCULATE WHERE FMEDIACODE = 'DS00011' AND FDOR IS NULL"):
            raise e2e.Failure("the copy set aside went out to another member")

        e2e.open_issue_document(s, "R101", "E1")
        s.type("D")
        s.keys("Tab")
        s.type("DS00011")
        s.keys(*["Tab"] * 5, "F6")
        s.confirm_user()
        s.focus_main()
        s.poll(lambda: reservations(s)[0] == ("R101", "C", "DS00011"), "ANU's reservation collected")
        s.keys("ctrl+t")

        return_first_copy(s)  # the second copy now comes first
        s.answer_box("Return")  # "Reserved for R102 BINA since ...: keep it aside"
        s.focus_main()
        s.poll(lambda: reservations(s)[1] == ("R102", "R", "DS00012"), "the second copy set aside for BINA")
        s.poll(lambda: len(gateway.bodies) == 2, "BINA's message at the gateway")
        s.keys("ctrl+t")

        # BINA's last day to collect was the day before yesterday: the next start passes the copy on.
        s.db.execute(f"UPDATE RESERVE SET FDUEDATE = '{today - datetime.timedelta(days=2):%Y-%m-%d} 00:00:00' "
                     "WHERE FCUSTCODE = 'R102'")
        s.keys("alt+x")
        box = s.wait_window(e2e.PROGRAM_TITLE)
        s.focus(box)
        s.keys("y")
        s.wait_exit(0)
        e2e.sign_in(s)
        s.answer_box("Return")  # "CD DS00012: Reserved for R103 CARA since ...: keep it aside"
        s.focus_main()
        s.poll(lambda: reservations(s)[1:] == [("R102", "E", "DS00012"), ("R103", "R", "DS00012")],
               "the copy passed to CARA")
        s.poll(lambda: len(gateway.bodies) == 3, "CARA's message at the gateway")
        s.poll(lambda: [row[:2] for row in messages_logged(s)] == [
            ("R101", "919877000011"), ("R102", "919877000012"), ("R103", "919877000013")], "the messages logged")
    finally:
        gateway.close()
        e2e.set_setting(s, "SMSGATEWAY", None)


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_reservations_queue_set_aside_issue_and_expiry]
