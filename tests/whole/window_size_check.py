"""Resizes the running kalnor's main window as a user does, under a window manager on a screen of
1280x800, and reads back through AT-SPI what it shows: at its designed size 8 whole rows; maximised, 37,
with the fields where they were; its bottom edge dragged down by 200 pixels, 11 more; never smaller than
designed. Then it moves the window and widens a column, ends by File > 終了 and starts again: the window
comes back where and as large as it was, with the column as wide; maximised at the end, it comes back
maximised, and restored it stands where it was before. Arguments: the program, and the file the
placement is kept in."""
import os
import re
import stat
import subprocess
import sys
import time

import pyatspi

from desktop import Copy, check, exit_by_menu, extents, find, finish, poll, xdotool

program, kept = sys.argv[1:3]
DESIGNED_ROWS = 8  # and a part of the ninth


def client(window):
    """The window's own area, without the frame: x, y, width, height on the screen."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout
    values = [int(re.search(r"^\s*%s:\s*(-?\d+)" % name, info, re.M).group(1))
              for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    return tuple(values)


def net_state(window):
    return subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout


def maximise(window, on):
    subprocess.run(["wmctrl", "-i", "-r", window, "-b", "%s,maximized_vert,maximized_horz" % ("add" if on else "remove")],
                   check=True)
    return poll(lambda: ("MAXIMIZED" in net_state(window)) == on, 5)


class Sheet:
    """The copy's table as AT-SPI shows it."""

    def __init__(self, copy):
        self.copy = copy
        self.table = find(copy.main, lambda a: a.getRole() == pyatspi.ROLE_TABLE)

    def whole_rows(self):
        """The item rows shown whole: their cells lie inside the table."""
        box = extents(self.table)
        rows = 0
        for row in range(self.copy.table.nRows):
            cell = extents(self.copy.table.getAccessibleAt(row, 0))
            if cell.height > 0 and cell.y >= box.y and cell.y + cell.height <= box.y + box.height:
                rows += 1
        return rows

    def column_width(self, column):
        return extents(self.copy.table.getAccessibleAt(0, column)).width

    def fields(self):
        """Where the four fields and their captions are, from the window's top left corner."""
        x, y, _, _ = client(self.copy.window)
        found = []
        for name in ("合計", "税額", "総計", "小計"):
            field = find(self.copy.main, lambda a: a.name == name and a.getRole() in (pyatspi.ROLE_TEXT,
                                                                                         pyatspi.ROLE_ENTRY))
            box = extents(field)
            found.append((name, box.x - x, box.y - y, box.width, box.height))
        return found


def rows_become(sheet, rows, timeout=5):
    """The rows shown whole once they are that many, or when the wait is over."""
    poll(lambda: sheet.whole_rows() == rows, timeout)
    return sheet.whole_rows()


def drag(x, y, dx, dy):
    """A press at x, y, moved by dx, dy in steps as a hand moves, and released."""
    xdotool("mousemove", x, y)
    time.sleep(0.2)
    xdotool("mousedown", "1")
    for step in range(1, 11):
        xdotool("mousemove", x + dx * step // 10, y + dy * step // 10)
        time.sleep(0.05)
    time.sleep(0.2)
    xdotool("mouseup", "1")


def start():
    copy = Copy(program)
    if not check(copy.ready(), "the program did not start"):
        finish("")
    return copy, Sheet(copy)


def end(copy):
    exit_by_menu(copy.window)
    check(copy.exit_status() == 0, "File > 終了 did not end the program with status 0")


# 1. Designed size and the frame that offers maximise.
copy, sheet = start()
window = copy.window
allowed = subprocess.run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"], capture_output=True, text=True).stdout
check("MAXIMIZE_HORZ" in allowed and "MAXIMIZE_VERT" in allowed and "RESIZE" in allowed,
      "the window manager offers no maximise or resize: %s" % allowed.strip())
designed = client(window)
check(designed[2] == 392, "the window is %d wide, not 392" % designed[2])
check(sheet.whole_rows() == DESIGNED_ROWS, "at the designed size %d rows show whole" % sheet.whole_rows())
fields = sheet.fields()

# 2. Maximised: every whole row that fits, the fields in place.
check(maximise(window, True), "the window was not maximised: %s" % net_state(window).strip())
rows = rows_become(sheet, 37)
check(rows == 37, "maximised on 1280x800, %d rows show whole, not 37" % rows)
check(sheet.fields() == fields, "maximised, the fields moved: %s, were %s" % (sheet.fields(), fields))
check(maximise(window, False), "the window stayed maximised: %s" % net_state(window).strip())
check(poll(lambda: client(window) == designed, 5), "restored, the window is %s, was %s" % (client(window), designed))
check(rows_become(sheet, DESIGNED_ROWS) == DESIGNED_ROWS, "restored, %d rows show whole" % sheet.whole_rows())

# 3. The bottom edge dragged down by 200 pixels, and then up beyond the designed size.
x, y, width, height = client(window)
drag(x + width // 2, y + height + 2, 0, 200)
check(poll(lambda: client(window)[3] == height + 200, 5), "dragged down by 200, the window is %d high, was %d" %
      (client(window)[3], height))
more = rows_become(sheet, DESIGNED_ROWS + 11) - DESIGNED_ROWS
check(10 <= more <= 12, "dragged down by 200, %d more rows show whole" % more)
check(sheet.fields() == fields, "grown, the fields moved: %s" % sheet.fields())
x, y, width, height = client(window)
drag(x + width // 2, y + height + 2, 0, -400)
time.sleep(0.5)
check(client(window)[2:] == designed[2:], "dragged up by 400, the window is %s, designed %s" %
      (client(window)[2:], designed[2:]))
xdotool("windowsize", window, 200, 100)
time.sleep(0.5)
check(client(window)[2:] == designed[2:], "asked for 200x100, the window is %s, designed %s" %
      (client(window)[2:], designed[2:]))

# 4. Moved, grown and a column widened, then ended: all of it comes back at the next start.
xdotool("windowsize", window, 700, 520)
xdotool("windowmove", window, 150, 90)
check(poll(lambda: client(window)[2:] == (700, 520), 5), "the window was not resized: %s" % (client(window),))
quantity = extents(copy.table.getAccessibleAt(0, 1))
header_y = quantity.y - quantity.height // 2 - 1
drag(quantity.x + quantity.width, header_y, 40, 0)
check(poll(lambda: sheet.column_width(1) == quantity.width + 40, 5), "the 数量 column is %d wide after a drag "
      "of 40 from %d" % (sheet.column_width(1), quantity.width))
left = client(window)
widths = [sheet.column_width(column) for column in range(3)]
end(copy)
if check(os.path.exists(kept), "nothing was kept in %s" % kept):
    mode = os.stat(kept).st_mode
    check(stat.S_ISREG(mode) and mode & 0o777 == 0o600, "the placement's file has mode %o" % mode)

copy, sheet = start()
window = copy.window
check(poll(lambda: client(window) == left, 5), "started again, the window is %s, was left %s" %
      (client(window), left))
check([sheet.column_width(column) for column in range(3)] == widths, "started again, the columns are %s, were %s" %
      ([sheet.column_width(column) for column in range(3)], widths))

# 5. Maximised at the end: maximised at the next start, and restored where it stood before.
check(maximise(window, True), "the window was not maximised")
check(rows_become(sheet, 37) == 37, "maximised, %d rows show whole" % sheet.whole_rows())
end(copy)
copy, sheet = start()
window = copy.window
check(poll(lambda: "MAXIMIZED" in net_state(window), 5), "the window did not come back maximised: %s" %
      net_state(window).strip())
check(rows_become(sheet, 37) == 37, "back maximised, %d rows show whole" % sheet.whole_rows())
check(maximise(window, False), "the window stayed maximised")
check(poll(lambda: client(window) == left, 5), "restored, the window is %s, was left %s" % (client(window), left))
end(copy)
finish("all window-size checks passed")
