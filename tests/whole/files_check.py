"""The real kalnor on quotation files, under a window manager, used with real keys and read back through
AT-SPI: a file named at the start is no step to undo; a file another program changed is overwritten only
after a question; SIGTERM, SIGHUP and SIGINT end a copy with changes at once with status 0, and the next
start gives its sheet back under its file's name, where undo cannot empty it; nothing is saved into the
drafts folder; undoing an open gives the earlier sheet back with its file, which Ctrl+S then saves; the
close box on a sheet of no file asks, and はい asks for a name, whose cancelling keeps the window."""
import os
import signal
import subprocess
import sys
import time

import pyatspi

from desktop import check, click, exit_by_menu, find, finish, poll, shown_x_window, started, top_level
from desktop import xdotool

kalnor, folder, drafts = sys.argv[1:4]
A = os.path.join(folder, "見積A.tsv")
B = os.path.join(folder, "b.tsv")
C = os.path.join(folder, "c.tsv")
HEADER = "\ufeff番号\t単価\t数量\t金額\t小計対象\r\n"


def holds(path):
    with open(path, encoding="utf-8", newline="") as file:
        return file.read()


def gone(window):
    """Whether the window is no longer shown; one closed may also have left the tree."""
    try:
        return not window.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return True


class Copy:
    """One copy of the program, found on the accessibility bus by its process, with its main window."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([kalnor, *arguments])
        self.app, self.main, self.table = started(self.process)
        self.window = self.main and poll(lambda: shown_x_window(self.main))

    def ready(self):
        return self.table is not None and self.window is not None

    def title(self):
        return self.main.name

    def price(self):
        return self.table.getAccessibleAt(0, 0).name

    def keys(self, *keys):
        xdotool("windowactivate", "--sync", self.window)
        poll(lambda: self.main.getState().contains(pyatspi.STATE_ACTIVE), 5)
        xdotool("key", "--delay", "50", *keys)

    def enter_price(self, typed):
        """Into the first item row, from wherever the current cell is."""
        self.keys("ctrl+Home")
        xdotool("type", "--delay", "20", typed)
        xdotool("key", "Return")

    def other_window(self):
        return top_level(self.app, lambda a: a != self.main)

    def answer(self, said, button):
        """The question or message that is up, which must say said, answered by a click on button."""
        asked = poll(self.other_window)
        if not check(asked is not None, "nothing asked where %r was due" % said):
            return
        check(asked.description == said, "asked %r where %r was due" % (asked.description, said))
        pressed = poll(lambda: find(asked, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == button))
        if check(pressed is not None, "no button %s under %r" % (button, said)):
            click(pressed)
        check(poll(lambda: gone(asked), 5), "%r stayed after %s" % (said, button))

    def file_dialog(self, path):
        """The file dialog that is up, given path by name, or cancelled by Escape without one."""
        dialog = poll(self.other_window)
        if not check(dialog is not None, "no file dialog came"):
            return
        xdotool("windowactivate", "--sync", poll(lambda: shown_x_window(dialog)))
        time.sleep(0.3)
        if path is None:
            xdotool("key", "Escape")
        else:
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "20", path)
            xdotool("key", "Return")
        check(poll(lambda: gone(dialog), 5), "the file dialog stayed")

    def close_box(self):
        subprocess.run(["wmctrl", "-i", "-c", self.window], check=True)

    def end(self, how, within=10):
        """Ends the copy by the signal how, or by File > 終了 without one; its exit status."""
        if how is None:
            exit_by_menu(self.window)
        else:
            self.process.send_signal(how)
        try:
            return self.process.wait(within)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return "still running after %d s" % within


# 1. A file named at the start: a change undone gives the file's sheet back, and undo goes no further.
copy = Copy(A)
if not check(copy.ready(), "the program did not come up with 見積A.tsv"):
    finish("")
check(copy.title() == "見積A.tsv - Kalnor", "with the file named at the start the title reads %r" % copy.title())
copy.enter_price("4321")
check(poll(lambda: copy.price() == "4,321" and copy.title() == "見積A.tsv* - Kalnor", 5),
      "after 4321 the sheet shows %r under %r" % (copy.price(), copy.title()))
copy.keys("ctrl+z", "ctrl+z")
check(poll(lambda: copy.price() == "1,200" and copy.title() == "見積A.tsv - Kalnor", 5),
      "two Ctrl+Z after the start leave %r under %r, not the file's sheet" % (copy.price(), copy.title()))

# 2. Another program puts a new file in the place of 見積A.tsv: Ctrl+S asks, いいえ keeps theirs, はい ours.
theirs = HEADER + "1\t999\t1\t999\t\r\n"
with open(A + ".new", "w", encoding="utf-8", newline="") as file:
    file.write(theirs)
os.rename(A + ".new", A)
copy.enter_price("55")
copy.keys("ctrl+s")
copy.answer("'見積A.tsv' はほかで変更されています。上書きしますか？", "いいえ")
check(holds(A) == theirs, "いいえ still overwrote the file another program wrote")
check(copy.title() == "見積A.tsv* - Kalnor", "after いいえ the title reads %r" % copy.title())
copy.keys("ctrl+s")
copy.answer("'見積A.tsv' はほかで変更されています。上書きしますか？", "はい")
check(poll(lambda: "1\t55\t3\t165\t\r\n" in holds(A)), "はい did not save: %r" % holds(A))
check(poll(lambda: copy.title() == "見積A.tsv - Kalnor", 5), "after はい the title reads %r" % copy.title())

# 3. Each signal ends a copy with changes at once, and the next start shows them under the file's name.
for number, how in enumerate((signal.SIGTERM, signal.SIGHUP, signal.SIGINT)):
    typed = str(700 + number)
    copy.enter_price(typed)
    check(poll(lambda: copy.title() == "見積A.tsv* - Kalnor", 5), "after %s the title reads %r" % (typed, copy.title()))
    status = copy.end(how, within=2)
    check(status == 0, "%s ended the copy with %s, not 0 within two seconds" % (how.name, status))
    copy = Copy()
    if not check(copy.ready(), "the program did not come up after %s" % how.name):
        finish("")
    check(poll(lambda: copy.price() == typed and copy.title() == "見積A.tsv* - Kalnor", 5),
          "after %s the next start shows %r under %r" % (how.name, copy.price(), copy.title()))
    copy.keys("ctrl+z")
    time.sleep(0.3)
    check(copy.price() == typed, "Ctrl+Z emptied the sheet the start gave back after %s" % how.name)

# 4. Nothing is saved into the drafts folder.
copy.keys("ctrl+shift+s")
copy.file_dialog(os.path.join(drafts, "saved.tsv"))
copy.answer("下書きのフォルダーには保存できません", "OK")
check(not os.path.exists(os.path.join(drafts, "saved.tsv")), "a quotation was saved into the drafts folder")

# 5. An open undone gives the earlier sheet back with its file, and Ctrl+S saves it there, not into b.tsv.
before_b = holds(B)
copy.keys("ctrl+o")
copy.answer("見積A.tsv への変更を保存しますか？", "いいえ")
copy.file_dialog(B)
check(poll(lambda: copy.title() == "b.tsv - Kalnor", 5), "after opening b.tsv the title reads %r" % copy.title())
copy.keys("ctrl+z")
check(poll(lambda: copy.price() == "702" and copy.title() == "見積A.tsv* - Kalnor", 5),
      "the open undone shows %r under %r" % (copy.price(), copy.title()))
copy.keys("ctrl+s")
check(poll(lambda: "1\t702\t3\t2106\t\r\n" in holds(A)), "Ctrl+S after the undone open did not save 見積A.tsv")
check(holds(B) == before_b, "b.tsv was written")

# 6. Saved, the sheet ends without a question, and leaves no draft.
check(poll(lambda: copy.title() == "見積A.tsv - Kalnor", 5), "after Ctrl+S the title reads %r" % copy.title())
check(copy.end(None) == 0, "File > 終了 did not end the program with status 0")

# 7. A sheet of no file with a price in it: the close box asks; はい with the name dialog cancelled keeps the
# window, and with a name saves there and ends.
copy = Copy()
if not check(copy.ready() and copy.title() == "Kalnor", "a start after a normal end is not an empty sheet"):
    finish("")
copy.enter_price("31")
check(poll(lambda: copy.price() == "31", 5), "31 was not entered: %r" % copy.price())
copy.close_box()
copy.answer("無題 への変更を保存しますか？", "はい")
copy.file_dialog(None)
check(copy.process.poll() is None and copy.price() == "31", "a cancelled name still closed the window")
copy.close_box()
copy.answer("無題 への変更を保存しますか？", "はい")
copy.file_dialog(C)
try:
    status = copy.process.wait(10)
except subprocess.TimeoutExpired:
    copy.process.kill()
    status = "still running"
check(status == 0, "はい and a name did not end the program with status 0: %s" % status)
check(os.path.exists(C) and "1\t31\t\t\t\r\n" in holds(C), "はい did not save the sheet under the name given")
finish("quotation files keep the user's work")
