"""Copies and pastes in the running kalnor through the real X clipboard, with real keys and clicks only,
and reads the sheet back through AT-SPI: a cell copied and pasted into its column shows the same text and
its row adds up; the quotation copied, the sheet cleared and the quotation pasted gives back every cell,
row label and total, also after a spreadsheet has read and written it; numbers written the Japanese way
paste as numbers; the last paste and Clear are undone and redone from the keyboard; a number typed with
thousands separators reads as a number and what is no number is said; in the typing flow, where an arrow
leaves the next cell open, the undo keys and menu items act on the sheet, a block pasted fills rows, and
a note changes only the row of its one number. Ending the program by File > Exit
comes last."""
import csv
import io
import subprocess

import pyatspi

from desktop import answer_save_question, application, check, click, exit_by_menu, find, finish, poll, text_field, text_of, top_level
from desktop import window_id, xdotool

ROWS = 100
COLUMNS = ("単価", "数量")


def clipboard():
    copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout
    return copied.decode("utf-8")  # as bytes, so that the line ends stay as they are


def put_on_clipboard(text):
    """As another program would: xclip takes the selection, forks a server and returns. The server leaves
    when the next owner takes the selection, or with the display; it must not hold our pipes."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode("utf-8"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)


def shown(number):
    return "" if number == 0 else "{:,}".format(number)


def plain(text):
    return text.replace(",", "")


app = application("kalnor")
if not check(app is not None, "no application named 'kalnor' on the accessibility bus"):
    finish("")
main = poll(lambda: top_level(app, lambda a: a.name == "Kalnor"))
main_window = window_id("Kalnor")
if not check(main is not None and main_window is not None, "no main window named 'Kalnor'"):
    finish("")
xdotool("windowfocus", main_window)

table = poll(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_TABLE)).queryTable()
fields = {caption: text_field(main, caption) for caption in ("合計", "税額", "総計", "小計")}
status_bar = find(main, lambda a: a.getRole() == pyatspi.ROLE_STATUS_BAR)
note = status_bar and find(status_bar, lambda a: a.getRole() == pyatspi.ROLE_NOTIFICATION)
check(note is not None, "no notification in the status bar")


def click_cell(row, column):
    """Clicks where AT-SPI puts the cell, once it is on screen; only the shown rows have extents."""
    cell = table.getAccessibleAt(row, column)
    if check(poll(lambda: cell.getState().contains(pyatspi.STATE_SHOWING)), "row %d is not on screen" % (row + 1)):
        click(cell)


def enter(row, column, typed):
    click_cell(row, column)
    xdotool("type", "--delay", "20", "--", typed)
    xdotool("key", "Return")


def sheet():
    return [(table.getRowHeader(row).name,) + tuple(table.getAccessibleAt(row, column).name for column in range(3))
            for row in range(ROWS)]


def totals():
    return {caption: text_of(field) for caption, field in fields.items()}


def differences(seen, expected):
    return ["row %d reads %r, expected %r" % (row + 1, s, e) for row, (s, e) in enumerate(zip(seen, expected))
            if s != e][:5]


def note_shown():
    return note.name if note is not None and note.getState().contains(pyatspi.STATE_SHOWING) else ""


def paste(message):
    """Ctrl+V, and the status bar must say message. A note stays five seconds, so the same message still
    shown from before must go first, or it would pass for this paste's."""
    if note_shown() == message:
        poll(lambda: note_shown() != message, 8)
    xdotool("key", "ctrl+v")
    poll(lambda: note_shown() == message)
    said = note_shown()
    check(said == message, "after the paste the status bar says %r, expected %r" % (said, message))


def question():
    return top_level(app, lambda a: a.name == "Kalnor" and a != main)


def clear_sheet(when):
    """Ctrl+D answered はい; the sheet and the fields must then be empty."""
    xdotool("windowfocus", main_window)
    xdotool("key", "ctrl+d")
    asked = poll(question)

    def yes_button():
        button = find(asked, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "はい")
        return button if button.getState().contains(pyatspi.STATE_SHOWING) else None  # else it has no extents

    yes = asked and poll(yes_button)
    if check(yes is not None, "%s: Ctrl+D asked no question with a はい button" % when):
        click(yes)
        check(poll(lambda: question() is None, 5), "%s: the Clear question is still open after はい" % when)
    xdotool("windowfocus", main_window)  # as a window manager gives the focus back
    empty = [(str(row + 1), "", "", "") for row in range(ROWS)]
    poll(lambda: sheet() == empty)
    check(sheet() == empty, "%s: after Clear the sheet is not empty: %s" % (when, differences(sheet(), empty)))
    poll(lambda: totals() == dict.fromkeys(fields, ""))
    check(totals() == dict.fromkeys(fields, ""), "%s: after Clear the totals read %r" % (when, totals()))


# 1. Cell by cell: each value copied by Ctrl+C reads on the clipboard as the cell shows it, and pasted by
# Ctrl+V into another cell of its column shows the same there; the target's amount is price × quantity.
# The sheet is held against a plain account of it, {(row, column): number}.
numbers = {(0, 0): 1200, (0, 1): 3, (1, 0): -1234, (1, 1): 1234567, (2, 0): 2147483647, (2, 1): -2147483648,
           (4, 1): 2, (5, 1): 2, (6, 0): 3, (7, 0): -2, (7, 1): 5}
for (row, column), number in numbers.items():
    enter(row, column, str(number))


def expected_sheet():
    def line(row):
        price, quantity = numbers.get((row, 0), 0), numbers.get((row, 1), 0)
        return (str(row + 1), shown(price), shown(quantity), shown(price * quantity))

    return [line(row) for row in range(ROWS)]


poll(lambda: sheet() == expected_sheet())
check(sheet() == expected_sheet(), "the entered sheet differs: %s" % differences(sheet(), expected_sheet()))

SENTINEL = "not copied by kalnor"
# (copied cell, cell pasted into); the empty quantity in row 4 copies as 0, which empties a cell.
for index, (source, target) in enumerate((((0, 0), (4, 0)), ((1, 0), (5, 0)), ((0, 1), (4, 1)), ((1, 1), (6, 1)),
                                           ((2, 0), (6, 0)), ((2, 1), (5, 1)), ((3, 1), (7, 1)))):
    text = shown(numbers.get(source, 0)) or "0"
    put_on_clipboard(SENTINEL)  # so that a copy that does nothing cannot pass on what an earlier one left
    click_cell(*source)
    xdotool("key", "ctrl+c")
    copied = poll(lambda: clipboard() != SENTINEL and clipboard()) or clipboard()
    check(copied == text, "Ctrl+C in row %d's %s put %r on the clipboard, expected %r" %
          (source[0] + 1, COLUMNS[source[1]], copied, text))
    click_cell(*target)
    if index == 0:
        paste("1行を貼り付けました")
    else:  # the first paste's note, the same text, may still be shown
        xdotool("key", "ctrl+v")
    numbers[target] = numbers.get(source, 0)
    poll(lambda: sheet() == expected_sheet())
    check(sheet() == expected_sheet(), "%r pasted into row %d's %s: %s" %
          (text, target[0] + 1, COLUMNS[target[1]], differences(sheet(), expected_sheet())))
total = shown(sum(numbers.get((row, 0), 0) * numbers.get((row, 1), 0) for row in range(ROWS)))
poll(lambda: totals()["合計"] == total)
check(totals()["合計"] == total, "after the cell pastes 合計 reads %r, expected %r" % (totals()["合計"], total))

# 2. The quotation: marked rows (one with nothing in it), negative figures, row 100, and a row so large
# that the tax and the grand total overflow. Copied by Ctrl+Shift+C, it must read as that sheet in plain
# numbers; the sheet cleared and the quotation pasted from a cell elsewhere, every cell, row label and
# total comes back as it was.
clear_sheet("before the quotation")
QUOTED = {  # row: (price, quantity, marked)
    0: ("1200", "3", True), 1: ("-1234", "5", False), 2: ("7", "-11", True), 3: (None, None, True),
    4: ("2147483647", "2147483647", False), 5: ("-2147483648", None, False), 6: (None, "9", False)}
for row, (price, quantity, marked) in QUOTED.items():
    for column, typed in enumerate((price, quantity)):
        if typed is not None:
            enter(row, column, typed)
    if marked:
        click_cell(row, 0)
        xdotool("key", "ctrl+t")
# Row 100 from the keyboard: down from the last row on screen, 5 × 8, marked, and back to the top.
click_cell(6, 1)
xdotool("key", *["Down"] * (ROWS - 7))
check(poll(lambda: table.getAccessibleAt(ROWS - 1, 1).getState().contains(pyatspi.STATE_FOCUSED)),
      "Down from row 7 does not reach row 100")
xdotool("type", "8")
xdotool("key", "Return", "Left")
xdotool("type", "5")
xdotool("key", "Return", "ctrl+t", *["Up"] * (ROWS - 1))
check(poll(lambda: table.getAccessibleAt(0, 0).getState().contains(pyatspi.STATE_SHOWING)),
      "Up from row 100 does not bring row 1 back on screen")

quoted = dict(QUOTED)
quoted[ROWS - 1] = ("5", "8", True)


def quoted_line(row):
    price, quantity, marked = quoted.get(row, (None, None, False))
    price, quantity = int(price or 0), int(quantity or 0)
    return (("* " if marked else "") + str(row + 1), shown(price), shown(quantity), shown(price * quantity))


built = [quoted_line(row) for row in range(ROWS)]
amounts = [int(price or 0) * int(quantity or 0) for price, quantity, marked in quoted.values()]
subtotal = sum(int(price or 0) * int(quantity or 0) for price, quantity, marked in quoted.values() if marked)
built_totals = {"合計": shown(sum(amounts)), "税額": "桁あふれ", "総計": "桁あふれ", "小計": shown(subtotal)}
poll(lambda: sheet() == built and totals() == built_totals)
check(sheet() == built, "the quotation's sheet differs: %s" % differences(sheet(), built))
check(totals() == built_totals, "the quotation's totals read %r, expected %r" % (totals(), built_totals))
recorded, recorded_totals = sheet(), totals()

put_on_clipboard(SENTINEL)
xdotool("key", "ctrl+shift+c")
quotation = poll(lambda: clipboard() != SENTINEL and clipboard()) or clipboard()
lines = list(csv.reader(io.StringIO(quotation, newline=""), dialect="excel-tab"))
expected_lines = [["番号", "単価", "数量", "金額", "小計対象"]]
for label, price, quantity, amount in recorded:
    if price or quantity or amount or label.startswith("* "):
        number = label.removeprefix("* ")
        expected_lines.append([number, plain(price), plain(quantity), plain(amount), "*" if number != label else ""])
expected_lines += [[], list(fields), [plain(recorded_totals[caption]) for caption in fields]]
check(lines == expected_lines, "the copied quotation reads %r, expected %r" % (lines, expected_lines))
check(quotation.endswith("\r\n") and quotation.count("\r\n") == quotation.count("\n") == quotation.count("\r"),
      "the copied quotation's lines do not all end in CR LF: %r" % quotation)
filled = "%d行を貼り付けました" % (len(expected_lines) - 4)


def quotation_back(when):
    poll(lambda: sheet() == recorded and totals() == recorded_totals)
    check(sheet() == recorded, "%s the sheet differs: %s" % (when, differences(sheet(), recorded)))
    check(totals() == recorded_totals, "%s the totals read %r, expected %r" % (when, totals(), recorded_totals))


clear_sheet("the copied quotation")
click_cell(5, 1)
paste(filled)
quotation_back("after the quotation was pasted at row 6's quantity")

# 3. The same quotation through a spreadsheet: read as tab-separated values and saved again.
saved = io.StringIO(newline="")
csv.writer(saved, dialect="excel-tab").writerows(csv.reader(io.StringIO(quotation, newline=""), dialect="excel-tab"))
put_on_clipboard(saved.getvalue())
clear_sheet("the quotation from a spreadsheet")
click_cell(2, 0)
paste(filled)
quotation_back("after the spreadsheet's quotation was pasted at row 3's price")

# 4. A foreign text written the Japanese way, full-width with a full-width thousands separator, pasted
# at an empty row's price.
put_on_clipboard("１，２００\t３")
click_cell(7, 0)
paste("1行を貼り付けました")
expected = list(recorded)
expected[7] = ("8", "1,200", "3", "3,600")
poll(lambda: sheet() == expected)
check(sheet() == expected, "the full-width text pasted at row 8: %s" % differences(sheet(), expected))
total = shown(int(plain(recorded_totals["合計"])) + 3600)
poll(lambda: totals()["合計"] == total)
check(totals()["合計"] == total, "after the full-width text 合計 reads %r, expected %r" % (totals()["合計"], total))

# 5. The paste and the Clear before it taken back by Ctrl+Z and given again by Ctrl+Y and Ctrl+Shift+Z,
# the Edit menu naming the step as a screen reader reads it.
edit_item = find(main, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name.startswith("元に戻す"))
check(edit_item is not None and poll(lambda: edit_item.name == "元に戻す: 1行の貼り付け(U)"),
      "the undo item reads %r" % (edit_item and edit_item.name))
for keys, want, when in ((["ctrl+z"], recorded, "Ctrl+Z"), (["ctrl+y"], expected, "Ctrl+Y"),
                         (["ctrl+z", "ctrl+z"], [(str(row + 1), "", "", "") for row in range(ROWS)], "Ctrl+Z twice"),
                         (["ctrl+shift+z"], recorded, "Ctrl+Shift+Z")):
    xdotool("key", *keys)
    poll(lambda: sheet() == want)
    check(sheet() == want, "after %s the sheet differs: %s" % (when, differences(sheet(), want)))

# 6. Typed as the sheet itself shows numbers, and something that is no number, which empties its cell and
# is said in the status bar. (Full-width typing is left to the offscreen tests: xdotool remaps a key code
# for each such character, and a client may read a press before the new mapping.)
typed = list(recorded)
for row, column, keys in ((7, 0, "1,200"), (7, 1, " 3 "), (3, 0, "abc")):
    enter(row, column, keys)
typed[7] = ("8", "1,200", "3", "3,600")
poll(lambda: sheet() == typed)
check(sheet() == typed, "typed with a thousands separator: %s" % differences(sheet(), typed))
unread = "'abc' は数値として読めません（4行目の単価）"
said = poll(lambda: note_shown() == unread) and note_shown()
check(said == unread, "after 'abc' the status bar says %r" % note_shown())

# 7. As users type: a price, then an arrow, which leaves the next cell open. The undo and redo keys and the
# Edit menu's items then act on the sheet; a block pasted there fills rows; a note with one number in it
# changes that number's row alone, and says what it could not read.
clear_sheet("the typing flow")
EMPTY = [(str(row + 1), "", "", "") for row in range(ROWS)]
click_cell(8, 0)
xdotool("type", "--delay", "20", "327800")
xdotool("key", "Right")
flow = list(EMPTY)
flow[8] = ("9", "327,800", "", "")
poll(lambda: sheet() == flow)
check(sheet() == flow, "327800 and → gave %s" % differences(sheet(), flow))
for keys, want, when in ((["ctrl+z"], EMPTY, "Ctrl+Z after →"), (["ctrl+y"], flow, "Ctrl+Y"),
                         (["ctrl+z"], EMPTY, "Ctrl+Z again"), (["ctrl+shift+z"], flow, "Ctrl+Shift+Z"),
                         (["alt+e", "u"], EMPTY, "編集 > 元に戻す"), (["alt+e", "r"], flow, "編集 > やり直し")):
    xdotool("key", "--delay", "100", *keys)
    poll(lambda: sheet() == want)
    check(sheet() == want, "after %s the sheet differs: %s" % (when, differences(sheet(), want)))

click_cell(1, 0)
xdotool("type", "7")
xdotool("key", "Down")
put_on_clipboard("500\t4\r\n600\t5\r\n")
paste("2行を貼り付けました")
flow[1] = ("2", "7", "", "")
flow[2] = ("3", "500", "4", "2,000")
flow[3] = ("4", "600", "5", "3,000")
poll(lambda: sheet() == flow)
check(sheet() == flow, "a block pasted with a cell open: %s" % differences(sheet(), flow))

click_cell(4, 0)
for row, typed in ((4, "10"), (5, "20"), (6, "30")):
    xdotool("type", typed)
    xdotool("key", "Down")
    flow[row] = (str(row + 1), typed, "", "")
xdotool("key", "Up", "Up", "Up")  # back to row 5, its cell open as each arrow leaves one
put_on_clipboard("お見積番号\n20261213\n有効期限 30日")
paste("1行を貼り付けました（読めない値 2 個）")
flow[5] = ("6", "20,261,213", "", "")
poll(lambda: sheet() == flow)
check(sheet() == flow, "the note pasted at row 5: %s" % differences(sheet(), flow))

# The end: ファイル > 終了 and its question answered いいえ; the test script checks that the program ended
# with status 0.
xdotool("windowfocus", main_window)
exit_by_menu(main_window)
answer_save_question(main)
finish("all clipboard checks passed")
