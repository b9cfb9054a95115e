#!/usr/bin/env bash
# Makes the Debian package from the build folder given and checks it as Debian's tools do: the desktop
# entry, the AppStream metainfo and lintian on the package; an error from any of them, or a warning from
# lintian, fails the test. man shows the English manual page, and the Japanese one in a Japanese locale,
# and groff has nothing to warn of in either.
# Then runs the unpacked kalnor as an ordinary user: the rate is the user's own, read until the first
# save from an administrator's file beside the executable; the same as root, who may write its folder;
# and a copy of it as root from a folder of its own, where the settings stay beside the executable.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" -G DEB >"$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/kalnor_*.deb)
echo "made $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"

desktop-file-validate "$work/root/usr/share/applications/kalnor.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.kalnor.Kalnor.metainfo.xml"
lintian --fail-on error,warning --tag-display-limit 0 --display-info "$deb"
for page in "C.UTF-8:add up a quotation" "ja_JP.UTF-8:見積の合計・税額・総計を計算する"; do
    shown=$(LANG=${page%%:*} LC_ALL=${page%%:*} MANPATH=$work/root/usr/share/man MANWIDTH=80 man -P cat kalnor 2>&1)
    grep -qF "kalnor - ${page#*:}" <<<"$shown" || { echo "man kalnor under ${page%%:*} shows: $shown" >&2; exit 1; }
    warned=$(LANG=${page%%:*} LC_ALL=${page%%:*} MANPATH=$work/root/usr/share/man man --warnings -P cat kalnor 2>&1 >/dev/null)
    [[ -z $warned ]] || { echo "man --warnings kalnor under ${page%%:*} says: $warned" >&2; exit 1; }
done

root=$work/root
chmod 755 "$work"
mkdir -m 700 "$work/home" "$work/root-home"
chown nobody:nogroup "$work/home"
as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_CONFIG_HOME -u XDG_CONFIG_DIRS \
        HOME="$work/home" "$here/installed_run.sh" "$root/usr/bin/kalnor" "$@"
}
fail() {
    echo "$1" >&2
    exit 1
}
as_user 0.05
printf '[TAX]\r\nRATE=0.08\r\n' >"$root/usr/bin/kalnor.ini"
cp "$root/usr/bin/kalnor.ini" "$work/administrators"
as_user 0.08 .1
[ "$(cat "$work/home/.config/kalnor/kalnor.ini")" == $'[TAX]\r\nRATE=.1\r' ] ||
    fail "the user's settings file holds: $(cat -A "$work/home/.config/kalnor/kalnor.ini")"
cmp -s "$work/administrators" "$root/usr/bin/kalnor.ini" || fail "the administrator's file changed"
as_user 0.1

# Root may write the folder of the installed copy, yet saves into a folder of its own like any user.
env -u XDG_CONFIG_HOME -u XDG_CONFIG_DIRS HOME="$work/root-home" "$here/installed_run.sh" "$root/usr/bin/kalnor" 0.08 .3
[ "$(cat "$work/root-home/.config/kalnor/kalnor.ini")" == $'[TAX]\r\nRATE=.3\r' ] ||
    fail "root's settings file holds: $(cat -A "$work/root-home/.config/kalnor/kalnor.ini")"
cmp -s "$work/administrators" "$root/usr/bin/kalnor.ini" || fail "root's save changed the administrator's file"
[ "$(ls -A "$root/usr/bin" | paste -sd' ')" == "kalnor kalnor.ini" ] || fail "root's save wrote beside the installed copy"
rm -r "$work/root-home/.config"

mkdir "$work/portable"
cp "$root/usr/bin/kalnor" "$work/portable/kalnor"
env -u XDG_CONFIG_HOME -u XDG_CONFIG_DIRS HOME="$work/root-home" "$here/installed_run.sh" "$work/portable/kalnor" 0.05 .2
[ "$(cat "$work/portable/kalnor.ini")" == $'[TAX]\r\nRATE=.2\r' ] || fail "no settings beside the portable kalnor"
[ ! -e "$work/root-home/.config" ] || fail "the portable kalnor wrote into the home folder"
echo "the installed kalnor keeps each user's rate, root's too; the portable one keeps it beside itself"
