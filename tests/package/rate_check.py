"""Opens the running kalnor's tax-rate dialog, checks the rate it shows (the first argument), saves the
second argument as the new rate when one is given, and ends the program by File > Exit."""
import sys

import pyatspi

from desktop import application, check, click, finish, find, menu, poll, text_field, text_of, top_level
from desktop import exit_by_menu, window_id, xdotool

expected = sys.argv[1]
new_rate = sys.argv[2] if len(sys.argv) > 2 else None

app = application("kalnor")
main_window = window_id("Kalnor")
if not check(app is not None and main_window is not None, "kalnor did not come up"):
    finish("")
xdotool("windowfocus", main_window)


menu(main_window, 170)  # オプション > 税率設定
dialog = poll(lambda: top_level(app, lambda a: a.name == "税率設定"))
if check(dialog is not None, "no tax-rate dialog"):
    box = text_field(dialog, "税率")
    shown = text_of(box) if box else None
    check(shown == expected, "the dialog shows the rate %r, expected %r" % (shown, expected))
    if new_rate:
        xdotool("type", "--delay", "20", new_rate)  # over the selected text
        button = "OK"
    else:
        button = "キャンセル"
    click(find(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == button))
    check(poll(lambda: top_level(app, lambda a: a.name == "税率設定") is None, 5), "the dialog stayed open")
xdotool("windowfocus", main_window)
exit_by_menu(main_window)
finish("the rate was %s%s" % (expected, ", saved %s" % new_rate if new_rate else ""))
