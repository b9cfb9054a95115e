"""The real kalnor used by its user while another local user has planted, in a shared sticky folder, a
state folder of its own, a link where Qt keeps its dialogs' state and a link where the user saves: the
program says why it keeps no draft and works on, the save through the planted link fails with its
message, and the user's own drafts are made for the user alone. attack_test.sh checks the files."""
import os
import stat
import sys

from desktop import Copy, check, exit_by_menu, finish, poll

kalnor, arena = sys.argv[1:3]
shared = os.path.join(arena, "shared")
home = os.path.join(arena, "home")


def environment(state, config):
    return dict(os.environ, XDG_STATE_HOME=state, XDG_CONFIG_HOME=config)


# 1. State and configuration in the shared folder, where the other user came first.
copy = Copy(kalnor, environment=environment(os.path.join(shared, "state"), os.path.join(shared, "config")))
if not check(copy.ready(), "the program did not come up beside the planted folders"):
    finish("")
said = "作業中の見積を残せません（%s はほかのユーザーも変更できるフォルダーです）" % os.path.join(shared, "state", "kalnor")
check(poll(lambda: copy.note() == said, 5), "the status bar says %r, not why no draft is kept" % copy.note())
copy.enter_price("1200")
check(poll(lambda: copy.price() == "1,200", 5), "after 1200 the first price reads %r" % copy.price())
copy.keys("ctrl+shift+s")
report = os.path.join(shared, "report.tsv")
copy.file_dialog(report)
copy.answer("%s に書き込めません" % report, "OK")
check(copy.title() == "Kalnor", "after the refused save the title reads %r" % copy.title())
exit_by_menu(copy.window)
copy.answer("無題 への変更を保存しますか？", "いいえ")
check(copy.process.wait(10) == 0, "the copy did not end with status 0")

# 2. The user's own folders: the drafts folder and its drafts are the user's alone.
drafts = os.path.join(home, "state", "kalnor")
copy = Copy(kalnor, os.path.join(home, "acl.tsv"),
            environment=environment(os.path.join(home, "state"), os.path.join(home, "config")))
if not check(copy.ready(), "the program did not come up with acl.tsv"):
    finish("")
copy.enter_price("4321")
written = poll(lambda: [name for name in os.listdir(drafts) if name.endswith(".tsv")], 5)
check(written, "no draft within five seconds of a change")
for name in written or []:
    mode = stat.S_IMODE(os.stat(os.path.join(drafts, name)).st_mode)
    check(mode == 0o600, "the draft %s has the mode %o" % (name, mode))
for folder in (os.path.join(home, "state"), drafts):
    mode = stat.S_IMODE(os.stat(folder).st_mode)
    check(mode == 0o700, "%s has the mode %o" % (folder, mode))
copy.keys("ctrl+s")
check(poll(lambda: copy.title() == "acl.tsv - Kalnor", 5), "after Ctrl+S the title reads %r" % copy.title())
status = copy.end(None)
check(status == 0, "the saved copy ended with %r" % status)
finish("the user's work and files held against the planted links and folders")
