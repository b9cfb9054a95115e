"""What the whole-program checkers share: real input through xdotool, and reading the running program
back through AT-SPI as a screen reader does, with every failed check collected."""
import subprocess
import sys
import time

import pyatspi

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return ok


def finish(passed_message):
    print("%d checks failed" % len(failures) if failures else passed_message)
    sys.exit(1 if failures else 0)


def poll(probe, timeout=10.0):
    """The tree is built and updated asynchronously: retries probe until it gives something truthy."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # an object may vanish or be half-built while we look
            value = None
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


def children(acc):
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def find(root, pred):
    """First descendant matching pred, breadth first; the cells of tables are not walked."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        for child in children(node):
            if pred(child):
                return child
            if child.getRole() != pyatspi.ROLE_TABLE:
                queue.append(child)
    return None


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    return poll(lambda: next((a for a in children(desktop) if a.name == name), None), 20)


def started(process):
    """The running kalnor of a process as the accessibility bus shows it, once it is up: the application,
    its main window and the sheet's table; None for what did not come."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = poll(lambda: next((a for a in children(desktop)
                             if a.name == "kalnor" and a.get_process_id() == process.pid), None), 20)
    main = app and poll(lambda: top_level(app, lambda a: a.name.endswith("Kalnor")))
    table = main and poll(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_TABLE))
    return app, main, table and table.queryTable()


def top_level(app, pred):
    """A shown window of the application matching pred; hidden ones stay in the tree."""
    shown = (w for w in children(app) if w.getState().contains(pyatspi.STATE_SHOWING))
    return next((w for w in shown if pred(w)), None)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, check=True).stdout


def title_pattern(title):
    """The pattern xdotool matches a title by, for exactly this one: a changed sheet's title holds a *."""
    return "^%s$" % "".join("\\" + c if c in ".*+?()[]{}|^$\\" else c for c in title)


def window_id(title):
    """The X window of a shown window titled exactly so, waiting for it; one X client for the wait."""
    found = subprocess.run(["timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name", title_pattern(title)],
                           capture_output=True, text=True)
    return found.stdout.split()[0] if found.stdout.split() else None


def menu(window, x):
    """Opens the menu at x on the window's menu bar and clicks its first item."""
    xdotool("mousemove", "--window", window, x, 8, "click", "1")
    time.sleep(0.4)
    xdotool("mousemove", "--window", window, x + 20, 28, "click", "1")


def exit_by_menu(window):
    """ファイル > 終了: the menu opened by a click, the item chosen by its letter."""
    xdotool("mousemove", "--window", window, 20, 8, "click", "1")
    time.sleep(0.4)
    xdotool("key", "x")


def answer_save_question(main, answer="いいえ", name="無題"):
    """The question that closing a sheet with unsaved work asks, answered by a click on the button named."""
    app = main.parent
    question = poll(lambda: top_level(app, lambda a: a != main and a.name == "Kalnor"))
    if not check(question is not None, "closing a sheet with unsaved work asked nothing"):
        return
    said = "%s への変更を保存しますか？" % name
    check(question.description == said, "the question on close reads %r, not %r" % (question.description, said))
    button = poll(lambda: find(question, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == answer))
    if check(button is not None, "no button %s in the question on close" % answer):
        click(button)


def enter_row(window):
    """1200 × 3 in the third item row (window y 130), with real clicks and keys."""
    for x, typed in ((120, "1200"), (200, "3")):
        xdotool("mousemove", "--window", window, x, 130, "click", "1")
        xdotool("type", "--delay", "20", typed)
        xdotool("key", "Return")


def wm_state(window):
    return subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def top_window(acc):
    """The window acc lies in: its ancestor just below the application."""
    while acc.parent is not None and acc.parent.getRole() != pyatspi.ROLE_APPLICATION:
        acc = acc.parent
    return acc


def shown_x_window(top):
    """The X window of the program's window top once the X server shows it, told apart from others of its
    title by its size."""
    frame = extents(top)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern(top.name)],
                           capture_output=True, text=True).stdout.split()
    for window in found:
        size = xdotool("getwindowgeometry", "--shell", window)
        if "WIDTH=%d\n" % frame.width in size and "HEIGHT=%d\n" % frame.height in size:
            return window
    return None


def click(acc):
    """A real click in the middle of acc. The program reports a new window shown before the X server maps
    it, and a window manager places it afterwards, so the click aims at acc's place within its window,
    once that window is on screen: at screen coordinates it could land on the window beneath."""
    top = top_window(acc)
    window = poll(lambda: shown_x_window(top))
    if not check(window is not None, "%s is not on screen" % show(top)):
        return
    box, frame = extents(acc), extents(top)
    xdotool("mousemove", "--window", window, box.x - frame.x + box.width // 2, box.y - frame.y + box.height // 2,
            "click", "1")


def text_of(acc):
    return acc.queryText().getText(0, -1)


def show(acc):
    return "nothing" if acc is None else "%s %r" % (acc.getRoleName(), acc.name)


def text_field(root, name):
    return find(root, lambda a: a.name == name and a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))


def gone(window):
    """Whether the window is no longer shown; one closed may also have left the tree."""
    try:
        return not window.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return True


class Copy:
    """One copy of the program, started with arguments (in environment, when given), found on the
    accessibility bus by its process, with its main window."""

    def __init__(self, program, *arguments, environment=None):
        self.process = subprocess.Popen([program, *arguments], env=environment)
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
        # Qt's own texts speak Japanese, whatever the locale.
        for role, name in ((pyatspi.ROLE_PUSH_BUTTON, "キャンセル"), (pyatspi.ROLE_LABEL, "ファイル名")):
            check(poll(lambda: find(dialog, lambda a: a.getRole() == role and name in a.name), 5) is not None,
                  "the file dialog shows no %r" % name)
        xdotool("windowactivate", "--sync", poll(lambda: shown_x_window(dialog)))
        # A click in the name box puts the keys there whatever had the focus, as after a minimise undone.
        name = poll(lambda: find(dialog, lambda a: a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and
                                 a.getState().contains(pyatspi.STATE_EDITABLE) and
                                 a.getState().contains(pyatspi.STATE_SHOWING)), 5)
        if check(name is not None, "the file dialog shows no name box"):
            click(name)
        time.sleep(0.3)
        if path is None:
            xdotool("key", "Escape")
        else:
            for _ in range(3):  # keys a loaded server drops are typed again
                xdotool("key", "ctrl+a")
                xdotool("type", "--delay", "20", path)
                if name is None or poll(lambda: text_of(name) == path, 3):
                    break
            xdotool("key", "Return")
            # The name box's list of completions, shown late under load, takes the first Return for itself.
            if not poll(lambda: gone(dialog), 5) and not gone(dialog):
                xdotool("key", "Return")
        if not poll(lambda: gone(dialog), 10):
            reading = poll(lambda: text_of(name), 0) if name is not None else None
            check(False, "the file dialog stayed, its name box reading %r" % reading)

    def close_box(self):
        subprocess.run(["wmctrl", "-i", "-c", self.window], check=True)

    def end(self, how, within=10):
        """Ends the copy by the signal how, or by File > 終了 without one; its exit status."""
        if how is None:
            exit_by_menu(self.window)
        else:
            self.process.send_signal(how)
        return self.exit_status(within)

    def exit_status(self, within=10):
        """The copy's exit status once it ends, killed when it has not within that many seconds."""
        try:
            return self.process.wait(within)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return "still running after %d s" % within

    def note(self):
        """What the status bar says for the moment; empty when it says nothing."""
        bar = find(self.main, lambda a: a.getRole() == pyatspi.ROLE_STATUS_BAR)
        shown = bar and find(bar, lambda a: a.getRole() == pyatspi.ROLE_NOTIFICATION)
        return shown.name if shown and shown.getState().contains(pyatspi.STATE_SHOWING) else ""
