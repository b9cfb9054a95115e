"""Drives the running kalnor with real input and reads it back through AT-SPI, as a screen reader
would; prints every check that fails and exits non-zero if any did."""
import time

import pyatspi

from desktop import application, check, click, enter_row, find, poll, show, text_field, text_of, top_level
from desktop import window_id, xdotool
from desktop import finish as finish_all


def finish():
    finish_all("all accessibility checks passed")


# 1. The application and its main window.
app = application("kalnor")
if not check(app is not None, "no application named 'kalnor' on the accessibility bus"):
    finish()
main = poll(lambda: top_level(app, lambda a: a.name == "Kalnor"))
if not check(main is not None, "no window named 'Kalnor' in the application"):
    finish()
check(main.getRole() == pyatspi.ROLE_FRAME, "main window: role %s, expected frame" % main.getRoleName())

# A row entered with real clicks and key presses, as a user would. Window y 130 lies in the third
# item row, so that is the table's row 2.
ENTERED = 2
window = window_id("Kalnor")
xdotool("windowfocus", window)
enter_row(window)

# 2. The totals, found by the names a screen reader announces.
TOTALS = {"合計": "3,600", "税額": "288", "総計": "3,888", "小計": ""}
totals = {}
for caption in TOTALS:
    field = text_field(main, caption)
    named = show(find(main, lambda a: a.name == caption))
    if check(field is not None, "no text field named %r (found %s)" % (caption, named)):
        totals[caption] = field
        check(field.getState().contains(pyatspi.STATE_READ_ONLY), "total %r is not read-only" % caption)
        box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check((box.width, box.height) == (137, 20),
              "total %r is %dx%d, expected its frame's 137x20" % (caption, box.width, box.height))


def read_totals():
    return {caption: text_of(field) for caption, field in totals.items()}


expected_totals = {caption: TOTALS[caption] for caption in totals}
poll(lambda: read_totals() == expected_totals)
seen = read_totals()
check(seen == expected_totals, "totals read %r, expected %r" % (seen, expected_totals))

# 3. The grid as a table: the item rows and columns, their headers, and the displayed cell texts.
grid = find(main, lambda a: a.getRole() == pyatspi.ROLE_TABLE)
table = None
if check(grid is not None, "no table in the main window"):
    try:
        table = grid.queryTable()
    except NotImplementedError:
        check(False, "the grid has no Table interface")
if table is not None:
    size = (table.nRows, table.nColumns)
    check(size == (100, 3), "table is %dx%d, expected 100x3" % size)
    for column, caption in enumerate(("単価", "数量", "金額")):
        description = table.getColumnDescription(column)
        check(description == caption, "column %d described as %r, expected %r" % (column, description, caption))
        header = table.getColumnHeader(column)
        check(header is not None and header.name == caption, "column %d header is %s" % (column, show(header)))
    for row, label in ((0, "1"), (ENTERED, str(ENTERED + 1))):
        description = table.getRowDescription(row)
        check(description == label, "row %d described as %r, expected %r" % (row, description, label))

ROW = ("1,200", "3", "3,600")


def read_row():
    cells = (table.getAccessibleAt(ENTERED, column) for column in range(3))
    return tuple(cell.name if cell else None for cell in cells)


if table is not None:
    poll(lambda: read_row() == ROW)
    cells = read_row()
    check(cells == ROW, "the entered row reads %r, expected %r" % (cells, ROW))

# A row marked and unmarked through its label's action, as a screen reader does it without a mouse.
if table is not None:
    label = table.getRowHeader(ENTERED)
    action = None
    try:
        action = label.queryAction() if label is not None else None
    except NotImplementedError:
        pass
    names = [action.getName(i) for i in range(action.nActions)] if action else []
    if check(names == ["小計対象の切替"], "the entered row's label offers the actions %r" % names):
        subtotal = totals.get("小計")
        for marked in (True, False):
            action.doAction(0)
            shown = "3,600" if marked else ""
            subtotal_read = poll(lambda: subtotal is None or text_of(subtotal) == shown) and text_of(subtotal)
            check(subtotal is None or subtotal_read == shown,
                  "after the action the subtotal reads %r, expected %r" % (subtotal_read, shown))
            name = "* %d" % (ENTERED + 1) if marked else str(ENTERED + 1)
            description = "小計対象" if marked else ""
            said = (label.name, label.description)
            check(said == (name, description), "after the action the label says %r, expected %r" %
                  (said, (name, description)))

# The current cell is the focused one, and the open editor is read out as that cell.
if table is not None:
    xdotool("key", "Left")  # from the quantity back to the unit price
    price = table.getAccessibleAt(ENTERED, 0)
    focused = poll(lambda: price.getState().contains(pyatspi.STATE_FOCUSED))
    check(focused, "the unit price cell is not focused after Left")
    xdotool("key", "F2")
    label = "単価 %d" % (ENTERED + 1)

    def editor():
        last = grid.getChildAtIndex(grid.childCount - 1)
        return last if last is not None and last.getRole() == pyatspi.ROLE_TEXT else None

    opened = poll(editor)
    if check(opened is not None, "no editor in the table after F2"):
        check(opened.name == label, "the editor is named %r, expected %r" % (opened.name, label))
        check(text_of(opened) == "1200", "the editor holds %r, expected '1200'" % text_of(opened))
        check(opened.getState().contains(pyatspi.STATE_FOCUSED), "the editor is not focused")
    xdotool("key", "Escape")
    check(poll(lambda: editor() is None, 5), "the editor is still in the table after Escape")

# 4. The Clear question, answered No: nothing may change.
xdotool("key", "ctrl+d")


def question():
    return top_level(app, lambda a: a.name == "Kalnor" and a != main)


dialog = poll(question)
if check(dialog is not None, "no second window named 'Kalnor' after ctrl+d"):
    role = dialog.getRoleName()
    check(dialog.getRole() == pyatspi.ROLE_ALERT, "the question's role is %s, expected alert" % role)
    message = "消去します。よろしいですか？"
    label = find(dialog, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name == message)
    check(label is not None, "no label in the question reads %r" % message)
    check(dialog.description == message, "the question's description is %r" % dialog.description)
    buttons = {}
    for caption in ("はい", "いいえ"):
        button = find(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name.startswith(caption))
        if check(button is not None, "no push button for %r in the question" % caption):
            buttons[caption] = button
            check(button.name == caption, "button named %r, expected %r" % (button.name, caption))
    if "いいえ" in buttons:
        click(buttons["いいえ"])
    else:  # so the checks below still run
        xdotool("key", "Escape")
    check(poll(lambda: question() is None, 5), "the question is still there after answering いいえ")
    if table is not None:
        cells = read_row()
        check(cells == ROW, "after いいえ the entered row reads %r, expected %r" % (cells, ROW))
    check(read_totals() == expected_totals, "after いいえ the totals read %r" % read_totals())

# 5. Escape leaves no wrong figure: not after the same text typed over a selection has committed the
# edit, nor after the sheet was cleared under an open edit.
if table is not None:
    xdotool("windowfocus", window)
    xdotool("key", "Return")  # the unit price of the entered row, its text selected
    xdotool("type", "5")
    xdotool("key", "ctrl+a")
    xdotool("type", "5")
    xdotool("key", "Escape")
    expected = ("5", "3", "15")
    poll(lambda: read_row() == expected)
    check(read_row() == expected, "after 5, ctrl+a, 5, Escape the row reads %r" % (read_row(),))
    after_escape = {"合計": "15", "税額": "1.2", "総計": "16.2", "小計": ""}
    poll(lambda: read_totals() == after_escape)
    check(read_totals() == after_escape, "after 5, ctrl+a, 5, Escape the totals read %r" % read_totals())

    xdotool("key", "Up", "Up", "Return")  # the first row's unit price, 40 entered and opened again
    xdotool("type", "40")
    xdotool("key", "Return", "F2")
    xdotool("type", "0")
    xdotool("key", "ctrl+d")
    dialog = poll(question)
    yes = dialog and find(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "はい")
    if check(yes is not None, "no はい button in the Clear question"):
        click(yes)
        check(poll(lambda: question() is None, 5), "the question is still there after はい")
        xdotool("windowfocus", window)  # as a window manager gives the focus back
        xdotool("key", "Escape")
        check(poll(lambda: editor() is None, 5), "the editor is still open after Clear and Escape")
        first = tuple(cell.name for cell in (table.getAccessibleAt(0, column) for column in range(3)))
        check(first == ("", "", ""), "after Clear and Escape the first row reads %r" % (first,))
        cleared = {caption: "" for caption in totals}
        poll(lambda: read_totals() == cleared)
        check(read_totals() == cleared, "after Clear and Escape the totals read %r" % read_totals())

# 6. The rate in force, at the right end of the status bar: as the program starts, after a change of
# rounding from the keyboard, and after OK in the tax-rate dialog.


def rate_section():
    return find(main, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name.startswith("税率 "))


def rate_shown():
    section = rate_section()
    return section.name if section is not None else None


if check(rate_section() is not None, "no label in the main window tells the rate"):
    check(rate_shown() == "税率 8%", "the rate reads %r at the start, expected '税率 8%%'" % rate_shown())
    check(rate_section().parent.getRole() == pyatspi.ROLE_STATUS_BAR, "the rate is not in the status bar")
    xdotool("windowfocus", window)
    for x, typed in ((120, "1234"), (200, "1")):  # the third item row again
        xdotool("mousemove", "--window", window, x, 130, "click", "1")
        xdotool("type", "--delay", "20", typed)
        xdotool("key", "Return")
    exact = {"合計": "1,234", "税額": "98.72", "総計": "1,332.72", "小計": ""}
    poll(lambda: read_totals() == exact)
    check(read_totals() == exact, "with 1234 x 1 the totals read %r" % read_totals())

    for keys in (("alt+o",), ("r",), ("d",)):  # オプション > 端数処理 > 切り捨て
        xdotool("key", *keys)
        time.sleep(0.3)
    down = {"合計": "1,234", "税額": "98", "総計": "1,332", "小計": ""}
    poll(lambda: read_totals() == down and rate_shown() == "税率 8%（切り捨て）")
    check(read_totals() == down, "after 切り捨て the totals read %r" % read_totals())
    check(rate_shown() == "税率 8%（切り捨て）", "after 切り捨て the rate reads %r" % rate_shown())

    xdotool("key", "alt+o")
    time.sleep(0.3)
    xdotool("key", "t")  # 税率設定
    dialog = poll(lambda: top_level(app, lambda a: a.name == "税率設定"))
    if check(dialog is not None, "no window named 税率設定 after alt+o, t"):
        xdotool("type", "--delay", "20", "0.1")  # over the stored rate, which the box opens selected
        ok = find(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "OK")
        if check(ok is not None, "no OK button in the tax-rate dialog"):
            click(ok)
        check(poll(lambda: top_level(app, lambda a: a.name == "税率設定") is None, 5), "the tax-rate dialog stays")
    ten = {"合計": "1,234", "税額": "123", "総計": "1,357", "小計": ""}
    poll(lambda: read_totals() == ten and rate_shown() == "税率 10%（切り捨て）")
    check(rate_shown() == "税率 10%（切り捨て）", "after OK at 0.1 the rate reads %r" % rate_shown())
    check(read_totals() == ten, "after OK at 0.1 the totals read %r" % read_totals())

finish()
