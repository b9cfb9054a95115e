"""Under a window manager, with the running kalnor holding the quotation file given: a price typed, then
the window's close box must ask whether to save the changes to that file; ｷｬﾝｾﾙ keeps the window and the
sheet, いいえ ends the program and leaves the file as it was, はい saves the change and ends it. Which answer
comes last is the argument; the test script checks the file and the end."""
import subprocess
import sys

import pyatspi

from desktop import application, check, click, find, finish, poll, top_level, window_id, xdotool

answers = sys.argv[1:]
app = application("kalnor")
main = app and poll(lambda: top_level(app, lambda a: a.name == "見積A.tsv - Kalnor"))
window = window_id("見積A.tsv - Kalnor")
if not check(main is not None and window is not None, "no main window named '見積A.tsv - Kalnor'"):
    finish("")
table = poll(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_TABLE)).queryTable()

xdotool("windowactivate", "--sync", window)
xdotool("key", "ctrl+Home")
xdotool("type", "--delay", "20", "4321")
xdotool("key", "Return")
check(poll(lambda: main.name == "見積A.tsv* - Kalnor", 5), "the title does not show the change: %r" % main.name)


def question():
    return top_level(app, lambda a: a != main and a.name == "Kalnor")


for answer in answers:
    subprocess.run(["wmctrl", "-i", "-c", window], check=True)  # the close box
    asked = poll(question)
    if not check(asked is not None, "the close box asked nothing"):
        break
    check(asked.description == "見積A.tsv への変更を保存しますか？", "the question reads %r" % asked.description)
    button = poll(lambda: find(asked, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == answer))
    if not check(button is not None, "no button %s in the question" % answer):
        break
    click(button)
    check(poll(lambda: question() is None, 5), "the question stayed after %s" % answer)
    if answer == "ｷｬﾝｾﾙ":
        check(main.getState().contains(pyatspi.STATE_SHOWING), "ｷｬﾝｾﾙ closed the window")
        check(table.getAccessibleAt(0, 0).name == "4,321", "ｷｬﾝｾﾙ changed the sheet")
finish("the question on close did what %s say" % " and ".join(answers))
