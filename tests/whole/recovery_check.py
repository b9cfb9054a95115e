"""Types a quotation of 12 rows, three of them marked, into the real kalnor with real keys and kills it
with SIGKILL at random moments of the typing, KALNOR_KILLS times (12 unless set): every next start must
show one of the sheets the user saw, whole, with the four fields that sheet adds up to, under the name of
the file it belongs to, and the typing goes on from there. Every other quotation is typed into an empty
quotation file named at the start, the others into a sheet of no file. Then SIGTERM keeps the draft at
once, two copies at once keep a draft each, a normal end leaves none, and a state folder no one may write
does not stop the program."""
import os
import random
import shlex
import signal
import subprocess
import sys
import time

import pyatspi

from desktop import answer_save_question, check, exit_by_menu, find, finish, poll, started, text_field, text_of
from desktop import title_pattern, xdotool

kalnor, drafts, quotation = sys.argv[1:4]
QUOTATION = os.path.basename(quotation)
ROWS = 12
MARKED = (3, 7, 10)
ACTIONS = []  # (row, column, typed); column 0 marks the row with Ctrl+T
for row in range(1, ROWS + 1):
    ACTIONS += [(row, 1, str(100 * row + 100)), (row, 2, str(row % 4 + 1))]
    if row in MARKED:
        ACTIONS.append((row, 0, None))


def shown(number):
    return "" if number == 0 else "{:,}".format(number)


def sheet_after(done):
    """The rows and fields the user saw once the first `done` actions were made; the amounts are whole
    hundreds, so the tax at 8 % is whole yen."""
    numbers, marked = {}, set()
    for row, column, typed in ACTIONS[:done]:
        if column == 0:
            marked ^= {row}
        else:
            numbers[(row, column)] = int(typed)
    rows, total, subtotal = [], 0, 0
    for row in range(1, ROWS + 1):
        price, quantity = numbers.get((row, 1), 0), numbers.get((row, 2), 0)
        amount = price * quantity
        total += amount
        subtotal += amount if row in marked else 0
        rows.append((("* %d" if row in marked else "%d") % row, shown(price), shown(quantity), shown(amount)))
    tax = total * 8 // 100
    return rows, {"合計": shown(total), "税額": shown(tax), "総計": shown(total + tax), "小計": shown(subtotal)}


SHEETS = [sheet_after(done) for done in range(len(ACTIONS) + 1)]


class Run:
    """One copy of the program, found on the accessibility bus by its process."""

    def __init__(self, state_home=None, arguments=()):
        environment = dict(os.environ, **({"XDG_STATE_HOME": state_home} if state_home else {}))
        self.process = subprocess.Popen([kalnor, *arguments], env=environment)
        self.app, self.main, self.table = started(self.process)
        self.fields = {caption: self.main and text_field(self.main, caption) for caption in SHEETS[0][1]}
        self.window = None
        if self.table:
            search = ["search", "--sync", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                      title_pattern(self.main.name)]
            found = subprocess.run(["xdotool"] + search, capture_output=True, text=True, timeout=10)
            self.window = found.stdout.split()[0] if found.stdout.split() else None

    def ready(self):
        return self.table is not None and self.window is not None

    def sheet(self):
        rows = [(self.table.getRowHeader(row).name,) +
                tuple(self.table.getAccessibleAt(row, column).name for column in range(3)) for row in range(ROWS)]
        return rows, {caption: text_of(field) for caption, field in self.fields.items()}

    def which(self):
        """The number of actions after which the user saw the sheet shown now, or None."""
        seen = poll(lambda: self.sheet() in SHEETS and self.sheet(), 5) or self.sheet()
        return SHEETS.index(seen) if seen in SHEETS else None

    def keys(self, start, count):
        """A shell command that makes actions start to start + count with xdotool, from the first item cell;
        one xdotool a key or text, since key and type take every argument after them as theirs."""
        commands, at = [["key", "ctrl+Home"]], (1, 1)
        for row, column, typed in ACTIONS[start:start + count]:
            moves = ["Down"] * (row - at[0]) + (["Right"] if column == 2 and at[1] == 1 else [])
            moves += ["Left"] if column == 1 and at[1] == 2 else []
            commands += [["key"] + moves] if moves else []
            commands += [["key", "ctrl+t"]] if column == 0 else [["type", typed], ["key", "Return"]]
            at = (row, column or at[1])
        return " && ".join(shlex.join(["xdotool"] + command) for command in commands)

    def type(self, start, count):
        """Once the window has the focus and knows it, as when a user clicks it before typing; keys that
        come earlier go nowhere."""
        xdotool("windowfocus", "--sync", self.window)
        poll(lambda: self.main.getState().contains(pyatspi.STATE_ACTIVE), 5)
        return subprocess.Popen(["bash", "-c", self.keys(start, count)], start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def kill(self, signal_number=9):
        self.process.send_signal(signal_number)
        return self.process.wait(10)


def no_drafts_but(expected):
    names = sorted(n for n in os.listdir(drafts) if n.endswith(".tsv")) if os.path.isdir(drafts) else []
    return len(names) == expected


seed = os.environ.get("KALNOR_RECOVERY_SEED") or str(random.randrange(1 << 30))
print("seed %s" % seed, flush=True)
rng = random.Random(seed)
kills = int(os.environ.get("KALNOR_KILLS", "12"))
done, sent, shown_after = 0, 0, []
with_file, starting = True, True  # the quotation of this round is typed into the file; its first start
for kill in range(kills):
    run = Run(arguments=[quotation] if with_file and starting else [])
    if not check(run.ready(), "kill %d: the program did not come up" % kill):
        run.kill()
        break
    title = (QUOTATION + (" - Kalnor" if starting else "* - Kalnor")) if with_file else "Kalnor"
    check(run.main.name == title, "kill %d: the start is titled %r, not %r" % (kill, run.main.name, title))
    starting = False
    now = run.which()
    if not check(now is not None and done <= now <= done + sent,
                 "kill %d: after %d actions and %d more typed (%s) the start shows %s" %
                 (kill, done, sent, run.keys(done, sent), run.sheet())):
        run.kill()
        break
    shown_after.append(now)
    done = now
    if done == len(ACTIONS):
        exit_by_menu(run.window)  # the whole quotation typed: a normal end, and a new one from the start
        answer_save_question(run.main, name=QUOTATION if with_file else "無題")
        check(run.process.wait(10) == 0, "the program did not end normally")
        check(poll(lambda: no_drafts_but(0), 5), "a normal end left its draft: %s" % os.listdir(drafts))
        done, sent, with_file, starting = 0, 0, not with_file, True
        continue
    sent = min(rng.randint(1, 8), len(ACTIONS) - done)
    typing = run.type(done, sent)
    time.sleep(rng.uniform(0, 2.5))
    run.kill()
    os.killpg(typing.pid, signal.SIGKILL)
    typing.wait()
    # xdotool killed between a press and its release leaves the key down for the next copy.
    xdotool("keyup", "Control_L", "t", "Down", "Left", "Right", "Return", "Home", *"0123456789")

print("%d kills; the starts showed the sheets after %s actions" % (kills, shown_after))
sheet_name = QUOTATION if with_file and not starting else "無題"  # of the sheet the next start gives back

# Told to end by SIGTERM, as at a logout, the copy keeps its sheet at once for the next start.
run = Run()
if check(run.ready(), "the program did not come up for SIGTERM"):
    start = run.which() or 0
    after = min(start + 1, len(ACTIONS))
    run.type(start, after - start).wait()
    poll(lambda: run.which() == after, 5)
    check(run.kill(15) == 0, "SIGTERM did not end the program with status 0")
    run = Run()
    check(run.ready() and run.which() == after, "after SIGTERM the next start shows %s actions, expected %d" %
          (run.ready() and run.which(), after))

    # Two copies at once each keep a draft of their own.
    other = Run()
    check(other.ready() and other.which() == 0, "a second copy did not start with an empty sheet")
    if other.ready():
        other.type(0, 2).wait()
        check(poll(lambda: no_drafts_but(2), 5), "two copies do not keep two drafts: %s" % os.listdir(drafts))
        exit_by_menu(other.window)
        answer_save_question(other.main)
        check(other.process.wait(10) == 0, "the second copy did not end normally")
    exit_by_menu(run.window)
    answer_save_question(run.main, name=sheet_name)
    check(run.process.wait(10) == 0, "the program did not end normally")
    check(poll(lambda: no_drafts_but(0), 5), "normal ends left drafts: %s" % os.listdir(drafts))

# A state folder no one may write never stops the program: it says so, and the sheet works as ever.
closed = os.path.join(os.path.dirname(os.path.dirname(drafts)), "closed")
os.makedirs(closed, mode=0o555)
run = Run(closed)
if check(run.ready(), "the program did not come up with a closed state folder"):
    status_bar = find(run.main, lambda a: a.getRole() == pyatspi.ROLE_STATUS_BAR)
    note = status_bar and find(status_bar, lambda a: a.getRole() == pyatspi.ROLE_NOTIFICATION)
    said = "作業中の見積を残せません（%s/kalnor）" % closed
    check(note is not None and poll(lambda: note.name == said, 5), "the status bar does not say %r" % said)
    run.type(0, 2).wait()
    check(poll(lambda: run.which() == 2, 5), "with a closed state folder the sheet shows %s" % (run.sheet(),))
    exit_by_menu(run.window)
    answer_save_question(run.main)
    check(run.process.wait(10) == 0, "the program did not end normally")
    check(os.listdir(closed) == [], "the program wrote into the closed folder")
finish("every start after a kill showed a sheet the user saw")
