"""Drives the running kalnor as a user would, with real clicks and keys, and proves what it shows by
reading it back through AT-SPI: a row entered adds up in its cells and the four fields, marked from the
keyboard it adds up in the subtotal, the current cell stays readable with the focus in a total field, copied it reads as numbers, the tax-rate dialog shows the stored
rate, the About box names the version. Screenshots go to the artefacts folder given as the argument.
Under a window manager (KALNOR_WM set) it also minimises and restores the main window, works the menus
from the keyboard, checks that only the main window can be maximised and no dialog minimised, and closes each dialog
by its close box. Ending the program by File > Exit comes
last."""
import csv
import io
import os
import re
import subprocess
import sys
import time

import pyatspi

from desktop import application, check, click, enter_row, extents, find, finish, menu, poll, show, text_field, text_of
from desktop import answer_save_question, exit_by_menu, shown_x_window, top_level, window_id, wm_state, xdotool

artifacts = sys.argv[1]
under_window_manager = bool(os.environ.get("KALNOR_WM"))


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(artifacts, name + ".png")], check=True)


def focus(window):
    if under_window_manager:
        xdotool("windowactivate", "--sync", window)
    else:
        xdotool("windowfocus", window)


def close_box(window):
    """What the window manager does when the user clicks a window's close box."""
    subprocess.run(["wmctrl", "-i", "-c", window], check=True)


# The Motif hints' function and decoration bits.
FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 8, 16, 32
DECOR_MINIMIZE, DECOR_MAXIMIZE = 32, 64


def frame_as_designed(window, name, minimise):
    """What the window asks of the window manager and what the window manager then allows: close, and
    minimise only where the window has a minimise box; maximise only for the main window, which has both.
    A dialog's maximise is refused, and so is a minimise of a window without a minimise box, where the
    window manager offers one anyway. The main window maximised fills the screen and comes back to its
    size when restored."""
    sizeable = minimise
    hints = subprocess.run(["xprop", "-id", window, "_MOTIF_WM_HINTS"], capture_output=True, text=True).stdout
    values = [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", hints)]
    if check(len(values) >= 3 and values[0] & 3 == 3, "%s carries no Motif hints: %r" % (name, hints.strip())):
        functions, decorations = values[1], values[2]
        check(functions & FUNC_CLOSE, "%s asks for no close" % name)
        check(bool(functions & FUNC_MAXIMIZE) == sizeable and bool(decorations & DECOR_MAXIMIZE) == sizeable,
              "%s asks for maximise: %s, expected %s" % (name, bool(functions & FUNC_MAXIMIZE), sizeable))
        check(bool(functions & FUNC_MINIMIZE) == minimise and bool(decorations & DECOR_MINIMIZE) == minimise,
              "%s asks for minimise: %s, expected %s" % (name, bool(functions & FUNC_MINIMIZE), minimise))
    allowed = subprocess.run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"], capture_output=True,
                             text=True).stdout
    check(("MAXIMIZE" in allowed) == sizeable, "the window manager offers to maximise %s: %s, expected %s" %
          (name, allowed.strip(), sizeable))
    before = xdotool("getwindowgeometry", window)
    subprocess.run(["wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"], check=True)
    if sizeable:
        check(poll(lambda: "MAXIMIZED" in net_wm_state(window), 5), "%s was not maximised: %s" %
              (name, net_wm_state(window).strip()))
        subprocess.run(["wmctrl", "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz"], check=True)
        check(poll(lambda: xdotool("getwindowgeometry", window) == before, 5),
              "%s restored is %s, was %s" % (name, xdotool("getwindowgeometry", window), before))
    else:
        time.sleep(0.5)
        check("MAXIMIZED" not in net_wm_state(window) and xdotool("getwindowgeometry", window) == before,
              "%s was maximised: %s" % (name, net_wm_state(window).strip()))
    if not minimise:
        xdotool("windowminimize", window)
        time.sleep(0.5)
        check(poll(lambda: "Normal" in wm_state(window), 5), "%s stays minimised: %s" %
              (name, wm_state(window).strip()))


def net_wm_state(window):
    return subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout


def window_named(name):
    return poll(lambda: top_level(app, lambda a: a.name == name))


def gone(name):
    return poll(lambda: top_level(app, lambda a: a.name == name) is None, 5)


app = application("kalnor")
if not check(app is not None, "no application named 'kalnor' on the accessibility bus"):
    finish("")
main = window_named("Kalnor")
main_window = window_id("Kalnor")
if not check(main is not None and main_window is not None, "no main window named 'Kalnor'"):
    finish("")

# 1. A row entered with real clicks and keys: 1200 × 3 in the third item row, at the stored rate 0.08.
focus(main_window)
enter_row(main_window)

table = poll(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_TABLE)).queryTable()
fields = {caption: text_field(main, caption) for caption in ("合計", "税額", "総計", "小計")}
ROW = ("1,200", "3", "3,600")
TOTALS = {"合計": "3,600", "税額": "288", "総計": "3,888", "小計": ""}


def row():
    return tuple(table.getAccessibleAt(2, column).name for column in range(3))


def totals():
    return {caption: text_of(field) for caption, field in fields.items()}


def sheet_unchanged(after):
    poll(lambda: row() == ROW and totals() == TOTALS)
    check(row() == ROW, "after %s the entered row reads %r, expected %r" % (after, row(), ROW))
    check(totals() == TOTALS, "after %s the totals read %r, expected %r" % (after, totals(), TOTALS))


sheet_unchanged("the entry")
shot("main-window")


def contrast(a, b):
    """WCAG's contrast ratio of two colours given as (r, g, b)."""
    def luminance(colour):
        linear = [v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4 for v in (c / 255 for c in colour)]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    dark, light = sorted((luminance(a), luminance(b)))
    return (light + 0.05) / (dark + 0.05)


def pixels(box):
    """The screen's pixels inside box, as (r, g, b)."""
    crop = "%dx%d+%d+%d" % (box.width - 2, box.height - 2, box.x + 1, box.y + 1)
    seen = subprocess.run(["import", "-window", "root", "-crop", crop, "-depth", "8", "txt:-"],
                          capture_output=True, text=True, check=True).stdout
    return [tuple(int(code[i:i + 2], 16) for i in (0, 2, 4)) for code in re.findall(r"#([0-9A-Fa-f]{6})", seen)]


# The current cell (the quantity just entered) stays readable while a total field has the focus: its
# figure at least 4.5:1 against its background. A click on the row's price gives the grid the focus back.
quantity_cell = table.getAccessibleAt(2, 1)
click(fields["合計"])
if check(poll(lambda: fields["合計"].getState().contains(pyatspi.STATE_FOCUSED), 5), "a click gave 合計 no focus"):
    time.sleep(0.3)
    seen = pixels(extents(quantity_cell))
    background = max(set(seen), key=seen.count)
    best = max(contrast(colour, background) for colour in seen)
    check(best >= 4.5, "with the focus in 合計 the current cell's figure stands out %.1f:1 only" % best)
click(table.getAccessibleAt(2, 0))
sheet_unchanged("the focus in a total field")

# The row marked from the keyboard alone, by the Edit menu's shortcut, and unmarked again.
item = find(main, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == "小計対象の切替(T)")
if check(item is not None, "no menu item named 小計対象の切替(T)"):
    binding = item.queryAction().getKeyBinding(0)
    check(binding == "Ctrl+T", "the menu item 小計対象の切替 tells the shortcut %r" % binding)
for shown, label in (("3,600", "* 3"), ("", "3")):
    xdotool("key", "ctrl+t")
    poll(lambda: text_of(fields["小計"]) == shown)
    check(text_of(fields["小計"]) == shown, "after Ctrl+T the subtotal reads %r, expected %r" %
          (text_of(fields["小計"]), shown))
    check(table.getRowHeader(2).name == label, "after Ctrl+T the row label reads %r" % table.getRowHeader(2).name)
sheet_unchanged("marking and unmarking")

# The quotation copied by Ctrl+Shift+C and read as a spreadsheet reads tab-separated text: each figure a
# number in a cell of its own, and the totals those of the rows.
def clipboard():
    copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout
    return copied.decode("utf-8")  # as bytes, so that the line ends stay as they are


xdotool("key", "ctrl+shift+c")
copied = poll(lambda: "合計" in clipboard() and clipboard())
lines = list(csv.reader(io.StringIO(copied or "", newline=""), dialect="excel-tab"))
expected_lines = [["番号", "単価", "数量", "金額", "小計対象"], ["3", "1200", "3", "3600", ""], [],
                  ["合計", "税額", "総計", "小計"], ["3600", "288", "3888", ""]]
if check(lines == expected_lines, "the copied quotation reads %r" % lines):
    amounts = [float(line[3]) for line in lines[1:-3]]
    total, tax, grand = (float(figure) for figure in lines[-1][:3])
    check(total == sum(amounts) and grand == total + tax, "the copied totals %r do not add up" % lines[-1])
    check(copied.endswith("\r\n") and copied.count("\r\n") == copied.count("\n"), "the lines do not end in CR LF")

# 2. The tax-rate dialog shows the stored rate; Escape presses nothing; it closes unchanged.
menu(main_window, 170)  # オプション > 税率設定
dialog = window_named("税率設定")
if check(dialog is not None, "no window named 税率設定 after オプション > 税率設定"):
    box = text_field(dialog, "税率")
    check(box is not None and text_of(box) == "0.08", "the rate box is %s holding %r" %
          (show(box), box and text_of(box)))
    time.sleep(0.3)
    shot("tax-rate-dialog")
    if under_window_manager:
        frame_as_designed(window_id("税率設定"), "the tax-rate dialog", minimise=False)
    xdotool("key", "Escape")
    time.sleep(0.3)
    check(top_level(app, lambda a: a.name == "税率設定") is not None, "Escape closed the tax-rate dialog")
    if under_window_manager:
        close_box(window_id("税率設定"))
    else:
        xdotool("key", "Tab", "Tab", "space")  # to キャンセル, and press it
    check(gone("税率設定"), "the tax-rate dialog is still open")
    sheet_unchanged("the tax-rate dialog")

# 3. The About box names the version in its caption.
menu(main_window, 245)  # ヘルプ > バージョン情報
about = window_named("Kalnor Ver1.0.0.0")
if check(about is not None, "no window named 'Kalnor Ver1.0.0.0' after ヘルプ > バージョン情報"):
    time.sleep(0.3)
    shot("about-dialog")
    if under_window_manager:
        frame_as_designed(window_id("Kalnor Ver1.0.0.0"), "the About box", minimise=False)
        close_box(window_id("Kalnor Ver1.0.0.0"))
    else:
        xdotool("key", "Return")
    check(gone("Kalnor Ver1.0.0.0"), "the About box is still open")


# 4. What only a window manager does.
if under_window_manager:
    frame_as_designed(main_window, "the main window", minimise=True)
    xdotool("windowminimize", "--sync", main_window)
    check(poll(lambda: "Iconic" in wm_state(main_window), 5), "the main window is not minimised: %s" %
          wm_state(main_window).strip())
    focus(main_window)  # restored from the task list
    check(poll(lambda: "Normal" in wm_state(main_window), 5), "the main window is not restored: %s" %
          wm_state(main_window).strip())
    check(poll(lambda: main.getState().contains(pyatspi.STATE_SHOWING), 5), "the restored window is not shown")
    sheet_unchanged("minimising and restoring")

    # The Edit menu from the keyboard: Alt+E, then C for クリア, answered いいえ. The window manager may
    # keep the focus from the new question, so the answer is a click.
    focus(main_window)
    xdotool("key", "alt+e")
    time.sleep(0.4)
    xdotool("key", "c")
    question = poll(lambda: top_level(app, lambda a: a.name == "Kalnor" and a != main))
    if check(question is not None, "Alt+E, C asked no question"):
        frame_as_designed(poll(lambda: shown_x_window(question)), "the Clear question", minimise=False)
        no = poll(lambda: find(question, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "いいえ"))
        if check(no is not None, "no いいえ button in the Clear question"):
            click(no)
        check(poll(lambda: top_level(app, lambda a: a.name == "Kalnor" and a != main) is None, 5),
              "the Clear question is still open after いいえ")
    sheet_unchanged("Edit > Clear answered No")

# 5. The end: ファイル > 終了, by the mouse or, under a window manager, from the keyboard (Alt+F, X); the
# sheet's rows are saved nowhere, so it asks first, and いいえ ends it.
focus(main_window)
if under_window_manager:
    xdotool("key", "alt+f")
    time.sleep(0.4)
    xdotool("key", "x")
else:
    exit_by_menu(main_window)
answer_save_question(main)
finish("all whole-program checks passed")
