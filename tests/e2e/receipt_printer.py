"""Scenario of the receipt printer at the counter (run by e2e.py): the printer set up by keys in Utilities,
Receipt Printer; a return saved with money paid comes out of a printer of the test's own on a loopback port
with the drawer's pulse and its number as a code; the number scanned after F5 calls the receipt up and
prints it again with the drawer shut; with a printer that reads everything and never answers the status
request, the keys typed after the save are acted on before the printer's outcome is known, the receipt comes
out after the status wait, the outcome ("not confirmed") is told as a notice (the program's output keeps it)
and never as a box, and the receipt is saved once."""

import socket
import threading
import time

import barcodes

_e2e = None


class _Module:
    """The names of e2e.py (PROGRAM_TITLE, Failure ...), reached once it has handed itself over."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Module()

ESC, GS, DLE, EOT, LF = 0x1B, 0x1D, 0x10, 0x04, 0x0A


class Printer:
    """A network receipt printer on a free loopback port: keeps each connection's bytes and answers the
    paper status request (DLE EOT 4) with "paper in"; a mute one reads everything and never answers it."""

    def __init__(self, mute=False):
        self.mute = mute
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.connections = []
        self.lock = threading.Lock()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections.append(bytearray())
                received = self.connections[-1]
            with connection:
                while True:
                    data = connection.recv(4096)
                    if not data:
                        break
                    for byte in data:
                        received.append(byte)
                        if received[-3:-1] == bytearray([DLE, EOT]) and not self.mute:
                            connection.sendall(b"\x12")

    def jobs(self):
        """The slips received, the status requests left out."""
        with self.lock:
            return [bytes(c).replace(bytes([DLE, EOT, 4]), b"") for c in self.connections if ESC in c]

    def received(self):
        """Every connection's bytes as read, the status requests kept."""
        with self.lock:
            return [bytes(c) for c in self.connections]

    def close(self):
        """Switched off: nothing listens on the port any more (the thread waiting in accept woken first)."""
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()


def program_output(s):
    with open(s.log, errors="replace") as log:
        return log.read()


def read_slip(job):
    """The printed lines (PC858), the drawer's pulses and the codes' data of an ESC/POS job."""
    lines, pulses, codes, text = [], 0, [], bytearray()
    i = 0
    while i < len(job):
        byte = job[i]
        if byte == LF:
            lines.append(text.decode("cp858"))
            text = bytearray()
        elif byte == ESC:
            command = job[i + 1]
            if command == ord("@"):
                i += 1
            elif command == ord("p"):
                pulses += 1
                i += 4
            else:
                i += 2
        elif byte == GS:
            command = job[i + 1]
            if command == ord("k"):
                length = job[i + 3]
                codes.append(job[i + 4:i + 4 + length].decode("ascii").replace("{B", "", 1))
                i += 3 + length
            elif command == ord("V"):
                i += 3
            else:
                i += 2
        else:
            text.append(byte)
        i += 1
    return lines, pulses, codes


RECEIPT_PRINTER_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('P001', 'PRIYA')",
    *(f"INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
      f"VALUES ('D', '{code}', '{name}', 'HI', 'P001')"
      for code, name in [("DP00001", "PAKEEZAH"), ("DP00002", "UMRAO JAAN")]),
    *(f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
      f"VALUES ('07101', 'P001', 'D', '{code}', '2024-03-12 00:00:00', 10, 'D')"
      for code in ("DP00001", "DP00002")),
]


def return_one_disc(s, paid):
    """Ctrl+R, F4, the date as proposed, PRIYA's code: her first disc listed ticked with the amount paid, F6
    confirmed. The receipt's number."""
    ((_, last),) = s.rows("SELECT COUNT(*), MAX(FRECNO) FROM CONTROL")  # a row even with no number yet
    counter = int(e2e.number(last))
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.type("p001")
    s.keys("Return", "space", "Tab")
    s.type(paid)
    s.keys("Tab", "F6")
    s.confirm_user()
    return f"{counter + 1:05d}"


def scenario_receipt_printer_prints_a_return_and_again_by_its_code(s):
    """Utilities, Receipt Printer by keys: a network printer at the test's own port, 58 mm paper, a drawer on
    pin 2, return receipts printed after their save; OK keeps it in the settings file. A return of one disc
    with 20 paid comes out of the printer once, with the drawer's pulse and the receipt's number as its
    code. F5 and the number scanned into the receipt box call the receipt up; "Print the receipt?" answered
    with Enter prints it again, the drawer shut. With the printer switched off, the next return's save is
    told within the deadline and its receipt stored once. The printer is then taken out of the settings."""
    for sql in RECEIPT_PRINTER_ROWS:
        s.db.execute(sql)
    printer = Printer()
    try:
        s.menu("alt+u", 10)
        dialog = s.wait_window(r"^Receipt Printer \. \. \.$")
        s.focus(dialog)
        s.keys("alt+n", "Down")  # a network printer
        s.keys("alt+a")
        s.type("127.0.0.1")
        s.keys("alt+p", "ctrl+a")
        s.type(str(printer.port))
        s.keys("alt+w", "Home")  # 58 mm
        s.keys("alt+d", "Down")  # pin 2
        s.keys("alt+r", "Home")  # return receipts printed
        s.keys("alt+o")
        s.wait_gone(dialog)
        s.focus_main()
        with open(s.file("Quellbar.INI"), newline="") as ini:
            settings = ini.read().upper()
        for line in ("CONNECTION=NETWORK", f"PORT={printer.port}", "COLUMNS=32", "DRAWER=2", "RETURNRECEIPT=ON"):
            if line not in settings:
                raise e2e.Failure(f"{line} is not in the settings file:\n{settings}")

        receipt = return_one_disc(s, "20")
        s.focus_main()
        s.poll(lambda: len(printer.jobs()) == 1, "the receipt at the printer")
        lines, pulses, codes = read_slip(printer.jobs()[0])
        if pulses != 1 or codes != [receipt] or not any(line.startswith(f"Rec. No.: {receipt}") for line in lines):
            raise e2e.Failure(f"the receipt printed: pulses {pulses}, codes {codes}, lines {lines}")
        if not any(line.startswith("DP00001 PAKEEZAH") and line.endswith(" 20") and len(line) == 32
                   for line in lines):
            raise e2e.Failure(f"the disc's line on 32 columns: {lines}")

        s.keys("F5")
        barcodes.scan(s, [receipt])  # at a scanner's pace, Enter included
        s.answer_box("Return")  # "Print the receipt?": yes
        s.focus_main()
        s.poll(lambda: len(printer.jobs()) == 2, "the receipt printed again")
        again, pulses, codes = read_slip(printer.jobs()[1])
        if pulses != 0 or codes != [receipt] or again != lines:
            raise e2e.Failure(f"the receipt printed again: pulses {pulses}, codes {codes}, lines {again}")
        s.keys("F11")
        box = s.wait_window(r"^Cancel$")  # "Confirm cancel"
        s.focus(box)
        s.keys("Return")
        s.wait_gone(box)
        s.focus_main()
        s.keys("ctrl+t")
        s.wait_main_title(e2e.MAIN_TITLE + r"[^\[]*$")
    finally:
        printer.close()

    # A printer that reads everything and never answers the status request (a print server, an older
    # printer): the save gives the keys back at once, Ctrl+T typed straight after it closes the window before
    # the printer's outcome is known; the receipt comes out after the status wait all the same, and the
    # outcome comes as a notice, which no box stands for.
    mute = Printer(mute=True)
    try:
        s.menu("alt+u", 10)
        dialog = s.wait_window(r"^Receipt Printer \. \. \.$")
        s.focus(dialog)
        s.keys("alt+p", "ctrl+a")
        s.type(str(mute.port))
        s.keys("alt+o")
        s.wait_gone(dialog)
        s.focus_main()
        receipt = return_one_disc(s, "10")
        s.focus_main()
        s.keys("ctrl+t")
        s.wait_main_title(e2e.MAIN_TITLE + r"[^\[]*$")
        notice = (f"Notice: The receipt {receipt} went to the printer at 127.0.0.1:{mute.port}, but the printer "
                  f"did not confirm that it printed it. The receipt is saved; if it did not come out, you can "
                  f"print it again with F5.")
        if notice in program_output(s):
            raise e2e.Failure("the window closed only after the printer's outcome was told")
        s.poll(lambda: notice in program_output(s), "the printer's outcome in a notice")
        s.expect_no_window(e2e.PROGRAM_TITLE, 0.5)
        s.poll(lambda: len(mute.jobs()) == 1 and mute.jobs()[0].endswith(bytes([GS, ord("V"), 66, 0])),
               "the receipt at the printer that does not answer")
        (received,) = mute.received()
        if not received.startswith(bytes([DLE, EOT, 4, ESC, ord("@")])) or received.count(bytes([DLE, EOT, 4])) != 1:
            raise e2e.Failure(f"the bytes at the printer that does not answer: {received!r}")
        lines, pulses, codes = read_slip(mute.jobs()[0])
        if pulses != 1 or codes != [receipt] or not any(line.startswith(f"Rec. No.: {receipt}") for line in lines):
            raise e2e.Failure(f"the receipt at the printer that does not answer: pulses {pulses}, codes {codes}, "
                              f"lines {lines}")
        rows = s.rows(f"SELECT FMEDIACODE FROM RECDETL WHERE FRECNO = '{receipt}'")
        if rows != [("DP00002",)]:
            raise e2e.Failure(f"the receipt saved while the printer did not answer: {rows}")
    finally:
        mute.close()

    # The counter without a receipt printer again, for the scenarios that follow.
    s.menu("alt+u", 10)
    dialog = s.wait_window(r"^Receipt Printer \. \. \.$")
    s.focus(dialog)
    s.keys("alt+n", "Home", "alt+o")
    s.wait_gone(dialog)
    s.focus_main()
    with open(s.file("Quellbar.INI"), newline="") as ini:
        if "CONNECTION=\r\n" not in ini.read().upper():
            raise e2e.Failure("the receipt printer is still set in the settings file")


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_receipt_printer_prints_a_return_and_again_by_its_code]
