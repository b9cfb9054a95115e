"""Rows at the reduced rate (軽減税率) in the real kalnor, under a window manager, used with real keys and
read back through AT-SPI, every figure held against exact arithmetic with fractions: Ctrl+R and
編集 > 軽減税率の切替 switch a row, whose label tells it in its description; the four fields, each rate's
base and tax under them and the rate in the status bar follow, in every rounding; undo and redo of a
switch give the rate and the figures back; the 軽減税率設定 dialog changes the rate and only its own line
of the settings file; the quotation copied, the sheet cleared and the quotation pasted gives back rows,
rates and fields; a quotation saved keeps them, and a file saved before rows had rates opens as it did
then. Ending the program by File > 終了 with status 0 comes last; the test script checks that no draft
is left."""
import math
import os
import subprocess
import sys
from fractions import Fraction

import pyatspi

from desktop import Copy, check, children, click, find, finish, poll, shown_x_window, text_field, text_of, top_level
from desktop import xdotool

kalnor, folder = sys.argv[1:3]
SETTINGS = os.path.join(os.path.dirname(kalnor), "kalnor.ini")
OLD = os.path.join(folder, "old.tsv")
SAVED = os.path.join(folder, "r.tsv")
SHOWN_ROWS = 6  # the rows entered and one empty row after them
FIELDS = ("合計", "税額", "総計", "小計")
STANDARD_RATE = Fraction("0.1")  # RATE in the settings file the test script writes
ROUNDING_NAMES = {"none": "", "down": "切り捨て", "half-up": "四捨五入", "up": "切り上げ"}

# Price and quantity of the rows entered, with a discount at each rate once rows 2, 4 and 5 are reduced.
# Then the bases are 3204 and 6934, whose taxes at 10 % and 8 %, 320.4 and 554.72, come to 874, 875 and 876
# yen by the three roundings, and to 875 cut down had their sum been rounded instead of each tax.
ENTERED = [(1234, 3), (987, 7), (-249, 2), (62, 1), (-37, 1)]


def rounded(tax, rounding):
    """Whole yen by the rounding, a negative tax as the mirror of the positive one; as it is for none."""
    size = abs(tax)
    whole = {"none": size, "down": math.floor(size), "half-up": math.floor(size + Fraction(1, 2)),
             "up": math.ceil(size)}[rounding]
    return whole if tax >= 0 else -whole


def text(figure):
    """A figure as the program shows it: thousands separated, up to four decimals without trailing zeros."""
    ten_thousandths = abs(figure) * 10000
    assert ten_thousandths.denominator == 1, "%s has more than four decimals" % figure
    whole, fraction = divmod(int(ten_thousandths), 10000)
    shown = "{:,}".format(whole) + ("." + str(fraction).zfill(4).rstrip("0") if fraction else "")
    return "-" + shown if figure < 0 else shown


def blank0(figure):
    return "" if figure == 0 else text(figure)


def percent(rate):
    return text(rate * 100) + "%"


def plain(shown):
    return shown.replace(",", "")


class Sheet:
    """What the sheet must show: rows {row: (price, quantity)}, the reduced and marked rows, the reduced
    rate and the rounding in force."""

    def __init__(self, rows, reduced=(), marked=(), reduced_rate=Fraction("0.08"), rounding="down"):
        self.rows, self.reduced, self.marked = dict(rows), set(reduced), set(marked)
        self.reduced_rate, self.rounding = reduced_rate, rounding

    def but(self, **changes):
        """A copy with changes, so that each expectation reads as a change of the one before."""
        fields = dict(rows=self.rows, reduced=self.reduced, marked=self.marked, reduced_rate=self.reduced_rate,
                      rounding=self.rounding)
        fields.update(changes)
        return Sheet(**fields)

    def amount(self, row):
        price, quantity = self.rows.get(row, (0, 0))
        return price * quantity

    def parts(self):
        """Each rate's base and its tax, rounded once; none while no row is reduced."""
        if not self.reduced:
            return []
        standard = sum(self.amount(row) for row in self.rows if row not in self.reduced)
        reduced = sum(self.amount(row) for row in self.reduced)
        return [(rate, base, rounded(base * rate, self.rounding))
                for rate, base in ((STANDARD_RATE, standard), (self.reduced_rate, reduced))]

    def figures(self):
        total = sum(self.amount(row) for row in self.rows)
        tax = sum(tax for _, _, tax in self.parts()) if self.reduced else rounded(total * STANDARD_RATE,
                                                                                  self.rounding)
        subtotal = sum(self.amount(row) for row in self.marked)
        return dict(zip(FIELDS, (total, tax, total + tax, subtotal)))

    def rate_text(self):
        said = "税率 " + percent(STANDARD_RATE)
        if self.reduced:
            said += "・軽減 " + percent(self.reduced_rate)
        name = ROUNDING_NAMES[self.rounding]
        return said + ("（%s）" % name if name else "")

    def row_view(self, row):
        price, quantity = self.rows.get(row, (0, 0))
        marked, reduced = row in self.marked, row in self.reduced
        described = " ".join(word for word, on in (("小計対象", marked), ("軽減税率", reduced)) if on)
        return (("* " if marked else "") + str(row + 1), described, blank0(price), blank0(quantity),
                blank0(price * quantity))

    def view(self):
        return {"rows": [self.row_view(row) for row in range(SHOWN_ROWS)],
                "fields": {caption: blank0(figure) for caption, figure in self.figures().items()},
                "parts": ["%s対象 %s 消費税 %s" % (percent(rate), text(base), text(tax)) for rate, base, tax in
                          self.parts()],
                "rate": self.rate_text()}

    def quotation(self):
        """The quotation as 見積をコピー writes it while a row is reduced."""
        lines = [["番号", "単価", "数量", "金額", "小計対象", "軽減税率"]]
        for row in sorted(self.rows):
            price, quantity = self.rows[row]
            lines.append([str(row + 1), str(price), str(quantity), str(price * quantity),
                          "*" if row in self.marked else "", "※" if row in self.reduced else ""])
        shown = self.view()["fields"]
        lines += [[], list(FIELDS), [plain(shown[caption]) for caption in FIELDS], [], ["税率", "対象額", "消費税"]]
        lines += [[percent(rate), plain(text(base)), plain(text(tax))] for rate, base, tax in self.parts()]
        return "".join("\t".join(line) + "\r\n" for line in lines)


def descendants(root):
    """Every object under root, breadth first; the cells of tables are not walked."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        for child in children(node):
            yield child
            if child.getRole() != pyatspi.ROLE_TABLE:
                queue.append(child)


copy = Copy(kalnor)
if not check(copy.ready(), "the program did not come up"):
    finish("")
fields = {caption: text_field(copy.main, caption) for caption in FIELDS}
labels = [a for a in descendants(copy.main) if a.getRole() == pyatspi.ROLE_LABEL]


def view():
    """What the sheet shows: its first rows (label, label's description, price, quantity, amount), the four
    fields, the shown lines of the breakdown by rate and the rate at the status bar's end."""
    def row(number):
        label = copy.table.getRowHeader(number)
        return (label.name, label.description) + tuple(copy.table.getAccessibleAt(number, column).name
                                                       for column in range(3))

    shown = [label.name for label in labels if label.getState().contains(pyatspi.STATE_SHOWING)]
    return {"rows": [row(number) for number in range(SHOWN_ROWS)],
            "fields": {caption: text_of(field) for caption, field in fields.items()},
            "parts": [name for name in shown if "対象 " in name],
            "rate": next((name for name in shown if name.startswith("税率 ")), None)}


def shows(sheet, when):
    """The sheet on screen must come to be what sheet says."""
    expected = sheet.view()
    poll(lambda: view() == expected)
    seen = poll(view)
    for part, wanted in expected.items():
        if part == "rows":
            for number, (s, e) in enumerate(zip(seen["rows"], wanted)):
                check(s == e, "%s: row %d reads %r, expected %r" % (when, number + 1, s, e))
        else:
            check(seen[part] == wanted, "%s: the %s read %r, expected %r" % (when, part, seen[part], wanted))


def said(note, when):
    check(poll(lambda: copy.note() == note, 5), "%s: the status bar says %r, expected %r" % (when, copy.note(), note))


at = 0  # the current row, followed as the arrow keys move it


def go(row):
    """To row by the arrow keys, in the current column, leaving its cell open as arrows do."""
    global at
    if row != at:
        xdotool("key", "--delay", "50", *["Down" if row > at else "Up"] * abs(row - at))
        at = row


def menu_item(name):
    return find(copy.main, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == name)


def choose(*path):
    """A menu item chosen from the keyboard as a user does: Alt and the menu's letter, then the letter of
    each item on the path, each once its menu shows. Items are given by name, letter included."""
    def letter(name):
        return name[name.rindex("(") + 1].lower()

    copy.keys("alt+" + letter(path[0]))
    for opened, name in zip(path, path[1:]):
        popup = children(menu_item(opened))[0]
        check(poll(lambda: popup.getState().contains(pyatspi.STATE_SHOWING), 5), "the menu %s did not open" % opened)
        xdotool("key", letter(name))


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout.decode()


def holds(path):
    with open(path, "rb") as file:
        return file.read()


# 1. Five rows typed as a user types them: a price, → to the quantity, a quantity, ↓ to the next row, whose
# open quantity ← leaves for its price. Rows 2 and 3 marked. At first every row is at the standard rate.
copy.keys("ctrl+Home")
for number, (price, quantity) in enumerate(ENTERED):
    if number:
        xdotool("key", "Left")
    xdotool("type", "--delay", "20", "--", str(price))
    xdotool("key", "Right")
    xdotool("type", "--delay", "20", "--", str(quantity))
    xdotool("key", "Down")
at = len(ENTERED)
for row in (1, 2):
    go(row)
    xdotool("key", "ctrl+t")
sheet = Sheet(enumerate(ENTERED), marked={1, 2})
shows(sheet, "the rows entered")

# Ctrl+R and 編集 > 軽減税率の切替 switch the current row; the breakdown shows while a row is reduced.
item = menu_item("軽減税率の切替(K)")
if check(item is not None, "no menu item named 軽減税率の切替(K)"):
    binding = item.queryAction().getKeyBinding(0)
    check(binding == "Ctrl+R", "the menu item 軽減税率の切替 tells the shortcut %r" % binding)
go(1)
xdotool("key", "ctrl+r")
sheet = sheet.but(reduced={1})
shows(sheet, "Ctrl+R on row 2")
choose("編集(E)", "軽減税率の切替(K)")
sheet = sheet.but(reduced=set())
shows(sheet, "編集 > 軽減税率の切替 on the reduced row 2")
copy.keys("ctrl+r")
go(3)
choose("編集(E)", "軽減税率の切替(K)")
go(4)
xdotool("key", "ctrl+r")
sheet = sheet.but(reduced={1, 3, 4})
shows(sheet, "rows 2, 4 and 5 switched")

# 2. Undone one switch after the other, then redone.
switched = sheet
for keys, row, reduced in (("ctrl+z", 4, {1, 3}), ("ctrl+z", 3, {1}), ("ctrl+z", 1, set()),
                           ("ctrl+y", 1, {1}), ("ctrl+y", 3, {1, 3}), ("ctrl+y", 4, {1, 3, 4})):
    copy.keys(keys)
    step = "%s: %d行目の軽減税率" % ("元に戻しました" if keys == "ctrl+z" else "やり直しました", row + 1)
    said(step, keys)
    shows(sheet.but(reduced=reduced), "%s after %s" % (keys, step))
sheet = switched

# 3. Every rounding, from オプション > 端数処理; down came from the settings file.
for name, rounding in (("四捨五入(R)", "half-up"), ("切り上げ(U)", "up"), ("小数4桁まで(4)", "none")):
    choose("オプション(O)", "端数処理(R)", name)
    sheet = sheet.but(rounding=rounding)
    shows(sheet, "端数処理 > %s" % name)


# 4. The reduced rate set in its dialog: added to [TAX] first, then changed in its place; the rest of the
# file stays as it was, byte for byte.
def set_reduced_rate(shown, typed):
    choose("オプション(O)", "軽減税率設定(K)")
    dialog = poll(lambda: top_level(copy.app, lambda a: a.name == "軽減税率設定"))
    if not check(dialog is not None, "no window named 軽減税率設定 after オプション > 軽減税率設定"):
        return
    box = text_field(dialog, "軽減税率")
    if not check(box is not None and text_of(box) == shown, "the rate box holds %r, expected %r" %
                 (box and text_of(box), shown)):
        return
    # A click in the box, as the dialog opens again with the focus on the button that closed it last.
    xdotool("windowactivate", "--sync", poll(lambda: shown_x_window(dialog)))
    click(box)
    check(poll(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), 5), "a click gave the rate box no focus")
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "20", typed)
    ok = find(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "OK")
    if check(ok is not None, "no OK button in the 軽減税率設定 dialog"):
        click(ok)
    check(poll(lambda: top_level(copy.app, lambda a: a.name == "軽減税率設定") is None, 5), "the dialog stays after OK")


def with_entry(before, entry):
    """The settings file before with its one REDUCED_RATE line replaced by entry."""
    lines = before.splitlines(keepends=True)
    place = next(i for i, line in enumerate(lines) if line.startswith(b"REDUCED_RATE="))
    return b"".join(lines[:place] + [entry] + lines[place + 1:])


def entry_added(before, after, entry):
    """Whether after is before with the line entry added within its [TAX] section."""
    lines = after.splitlines(keepends=True)
    if lines.count(entry) != 1:
        return False
    place = lines.index(entry)
    section = next((line for line in reversed(lines[:place]) if line.startswith(b"[")), None)
    return section == b"[TAX]\r\n" and b"".join(lines[:place] + lines[place + 1:]) == before


before = holds(SETTINGS)
set_reduced_rate("0.08", ".05")
check(poll(lambda: entry_added(before, holds(SETTINGS), b"REDUCED_RATE=.05\r\n"), 5),
      "OK at .05 turned the settings file %r into %r" % (before, holds(SETTINGS)))
sheet = sheet.but(reduced_rate=Fraction("0.05"))
shows(sheet, "the reduced rate set to .05")

before = holds(SETTINGS)
set_reduced_rate("0.05", "0.065")
expected = with_entry(before, b"REDUCED_RATE=0.065\r\n")
check(poll(lambda: holds(SETTINGS) == expected, 5),
      "OK at 0.065 turned the settings file %r into %r, expected %r" % (before, holds(SETTINGS), expected))
sheet = sheet.but(reduced_rate=Fraction("0.065"))
shows(sheet, "the reduced rate set to 0.065")

# 5. The quotation copied, the sheet cleared, which makes every row standard, and the quotation pasted at
# row 1's price.
SENTINEL = "not copied by kalnor"
subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=SENTINEL.encode(), stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL, timeout=10, check=True)
copy.keys("ctrl+shift+c")
quotation = poll(lambda: clipboard() != SENTINEL and clipboard()) or clipboard()
check(quotation == sheet.quotation(), "見積をコピー copied %r, expected %r" % (quotation, sheet.quotation()))
copy.keys("ctrl+d")
copy.answer("消去します。よろしいですか？", "はい")
shows(sheet.but(rows={}, reduced=set(), marked=set()), "after クリア")
copy.keys("ctrl+Home", "ctrl+v")
said("%d行を貼り付けました" % len(ENTERED), "the quotation pasted")
shows(sheet, "the copied quotation pasted at row 1")

# 6. Saved under a name, the file holds the same text; a file saved before rows had rates opens as it did
# then, all rows standard; the saved file opens with its rates.
copy.keys("ctrl+shift+s")
copy.file_dialog(SAVED)
check(poll(lambda: copy.title() == "r.tsv - Kalnor", 5), "after the save the title reads %r" % copy.title())
check(holds(SAVED) == ("\ufeff" + sheet.quotation()).encode(), "r.tsv holds %r" % holds(SAVED))
for path, expected, when in ((OLD, Sheet({0: (1200, 3)}, rounding="none"), "old.tsv opened"),
                             (SAVED, sheet, "r.tsv opened again")):
    copy.keys("ctrl+o")
    copy.file_dialog(path)
    name = os.path.basename(path)
    check(poll(lambda: copy.title() == name + " - Kalnor", 5), "after opening %s the title reads %r" %
          (name, copy.title()))
    shows(expected.but(reduced_rate=Fraction("0.065")), when)

# The end: nothing unsaved, so File > 終了 asks nothing.
status = copy.end(None)
check(status == 0, "File > 終了 did not end the program with status 0: %s" % status)
finish("rows at the reduced rate add up")
