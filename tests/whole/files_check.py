"""The real kalnor on quotation files, under a window manager, used with real keys and read back through
AT-SPI: a file named at the start is no step to undo; a file another program changed is overwritten only
after a question; SIGTERM, SIGHUP and SIGINT end a copy with changes at once with status 0, and the next
start gives its sheet back under its file's name, where undo cannot empty it; nothing is saved into the
drafts folder; undoing an open gives the earlier sheet back with its file, which Ctrl+S then saves; the
close box on a sheet of no file asks, and はい asks for a name, whose cancelling keeps the window; a
Shift_JIS CSV and a UTF-16 text open with their figures, into a sheet of no file, through an Open dialog
that cannot be minimised."""
import os
import signal
import sys
import time

from desktop import Copy, check, exit_by_menu, finish, poll, shown_x_window, wm_state, xdotool

kalnor, folder, drafts = sys.argv[1:4]
A = os.path.join(folder, "見積A.tsv")
B = os.path.join(folder, "b.tsv")
C = os.path.join(folder, "c.tsv")
HEADER = "\ufeff番号\t単価\t数量\t金額\t小計対象\r\n"


def holds(path):
    with open(path, encoding="utf-8", newline="") as file:
        return file.read()


# 1. A file named at the start: a change undone gives the file's sheet back, and undo goes no further.
copy = Copy(kalnor, A)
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
    copy = Copy(kalnor)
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
copy = Copy(kalnor)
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
status = copy.exit_status()
check(status == 0, "はい and a name did not end the program with status 0: %s" % status)
check(os.path.exists(C) and "1\t31\t\t\t\r\n" in holds(C), "はい did not save the sheet under the name given")

# 8. What Japanese spreadsheets write opens: Excel's CSV in Windows' Shift_JIS, its 「Unicode テキスト」 in
# UTF-16. A file of another form than the program's own belongs to no sheet, so that no save overwrites it.
# The Open dialog refuses a minimise.
CSV = os.path.join(folder, "excel.csv")  # typed: xdotool types no Japanese reliably
with open(CSV, "w", encoding="cp932", newline="") as file:
    file.write("品名,単価,数量\r\n①お茶～,\"1,250\",4\r\n")
TXT = os.path.join(folder, "unicode.txt")
with open(TXT, "w", encoding="utf-16", newline="") as file:
    file.write("番号\t単価\t数量\t金額\t小計対象\r\n1\t-980\t2\t-1960\t\r\n")
copy = Copy(kalnor)
if not check(copy.ready(), "the program did not come up for the spreadsheets' files"):
    finish("")
for path, price in ((CSV, "1,250"), (TXT, "-980")):
    name = os.path.basename(path)
    copy.keys("ctrl+o")
    if path == TXT:
        copy.answer("無題 への変更を保存しますか？", "いいえ")
    else:  # the Open dialog refuses a minimise, and the main window stays on screen with it
        dialog = poll(copy.other_window)
        window = dialog and poll(lambda: shown_x_window(dialog))
        if check(window is not None, "Ctrl+O brought up no file dialog"):
            xdotool("windowminimize", window)
            time.sleep(0.5)
            check(poll(lambda: "Normal" in wm_state(window), 5), "the Open dialog stays minimised")
            check("Normal" in wm_state(copy.window), "the main window went with the Open dialog: %s" %
                  wm_state(copy.window).strip())
    copy.file_dialog(path)
    check(poll(lambda: copy.price() == price and copy.title() == "Kalnor", 5),
          "%s opened as %r under %r" % (name, copy.price(), copy.title()))
    check(poll(lambda: copy.note() == "%s を開きました（1行）" % name, 5), "opening %s said %r" % (name, copy.note()))
xdotool("windowactivate", "--sync", copy.window)
exit_by_menu(copy.window)
copy.answer("無題 への変更を保存しますか？", "いいえ")
status = copy.exit_status()
check(status == 0, "File > 終了 answered いいえ did not end the program with status 0: %s" % status)
finish("quotation files keep the user's work")
