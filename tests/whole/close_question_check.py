"""Under a window manager, with the running kalnor holding the quotation file named by the first argument
(無題 for a sheet of no file): a price typed, then the window's close box must ask whether to save the
changes; ｷｬﾝｾﾙ keeps the window and the sheet, いいえ ends the program and leaves the file as it was, はい
saves the change and ends it. The answers follow the name, the last one ending the program; the test script
checks the file and the end."""
import subprocess
import sys

import pyatspi

from desktop import application, check, click, find, finish, poll, top_level, window_id, xdotool

name, answers = sys.argv[1], sys.argv[2:]
title, changed = ("Kalnor", "Kalnor") if name == "無題" else (name + " - Kalnor", name + "* - Kalnor")
app = application("kalnor")
main = app and poll(lambda: top_level(app, lambda a: a.name == title))
window = window_id(title)
if not check(main is not None and window is not None, "no main window named %r" % title):
    finish("")
table = poll(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_TABLE)).queryTable()

xdotool("windowactivate", "--sync", window)
xdotool("key", "ctrl+Home")
xdotool("type", "--delay", "20", "4321")
xdotool("key", "Return")
check(poll(lambda: table.getAccessibleAt(0, 0).name == "4,321" and main.name == changed, 5),
      "after 4321 the sheet shows %r under the title %r" % (table.getAccessibleAt(0, 0).name, main.name))


def question():
    return top_level(app, lambda a: a != main and a.name == "Kalnor")


for answer in answers:
    subprocess.run(["wmctrl", "-i", "-c", window], check=True)  # the close box
    asked = poll(question)
    if not check(asked is not None, "the close box asked nothing"):
        break
    check(asked.description == name + " への変更を保存しますか？", "the question reads %r" % asked.description)
    button = poll(lambda: find(asked, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == answer))
    if not check(button is not None, "no button %s in the question" % answer):
        break
    click(button)
    check(poll(lambda: question() is None, 5), "the question stayed after %s" % answer)
    if answer == "ｷｬﾝｾﾙ":
        check(main.getState().contains(pyatspi.STATE_SHOWING), "ｷｬﾝｾﾙ closed the window")
        check(table.getAccessibleAt(0, 0).name == "4,321", "ｷｬﾝｾﾙ changed the sheet")
finish("the question on close did what %s say" % " and ".join(answers))
