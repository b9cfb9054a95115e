#!/usr/bin/env bash
# Another local user, nobody, against a user of the real kalnor: root first, then an ordinary user
# (daemon), each in a desktop session of its own. Before the user starts, nobody plants in a shared
# sticky folder, as /tmp is, a state folder and a configuration folder of its own, a link there to the
# user's private file where Qt keeps its dialogs' state, and a dangling link to where the user may
# write as the name the user saves under. attack_check.py then works as the user; afterwards the user's
# files keep their bytes, owner, mode and ACL, nothing new stands where the links lead, nobody's folders
# hold nothing of the user's, and nobody can read the user's drafts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" == --as-user ]; then
    source "$here/session.sh"
    start_display
    start_window_manager
    start_accessibility
    /usr/bin/python3 "$here/attack_check.py" "$2" "$3"
    exit
fi

program=$1
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
failed=0
fail() {
    echo "FAIL ($user): $*" >&2
    failed=1
}
# Xvfb as an ordinary user cannot make the folder of its sockets.
mkdir -p -m 1777 /tmp/.X11-unix

for user in root daemon; do
    arena=$(mktemp -d)
    trap 'rm -rf "$arena"' EXIT
    chmod 755 "$arena"
    cp "$program" "$arena/kalnor"
    printf '[TAX]\r\nRATE=0.08\r\n' >"$arena/kalnor.ini"
    home=$arena/home
    mkdir -m 755 "$home"
    printf 'secret\n' >"$home/secret"
    chmod 600 "$home/secret"
    printf '\xef\xbb\xbf番号\t単価\t数量\t金額\t小計対象\r\n1\t50\t4\t200\t\r\n' >"$home/acl.tsv"
    chmod 640 "$home/acl.tsv"
    setfacl -m u:nobody:rw "$home/acl.tsv"
    chown -R "$user:" "$home"
    mkdir -m 1777 "$arena/shared"
    as_nobody mkdir -m 777 "$arena/shared/state" "$arena/shared/state/kalnor" "$arena/shared/config"
    as_nobody ln -s "$home/secret" "$arena/shared/config/QtProject.conf"
    as_nobody ln -s "$home/nologin" "$arena/shared/report.tsv"
    secret=$(stat -c '%u %g %a' "$home/secret")
    acl=$(getfacl -p "$home/acl.tsv")

    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups env HOME="$home" \
        "$0" --as-user "$arena/kalnor" "$arena" || fail "the session failed"

    [ "$(cat "$home/secret")" == secret ] || fail "the private file was written"
    [ "$(stat -c '%u %g %a' "$home/secret")" == "$secret" ] || fail "the private file is now $(stat -c '%u %g %a' "$home/secret")"
    [ ! -e "$home/nologin" ] || fail "the save made the file the planted link leads to"
    [ -z "$(ls -A "$arena/shared/state/kalnor")" ] || fail "drafts went into nobody's folder"
    [ "$(ls -A "$arena/shared/config")" == QtProject.conf ] || fail "files went into nobody's folder"
    [ "$(getfacl -p "$home/acl.tsv")" == "$acl" ] || fail "the save changed the ACL: $(getfacl -p "$home/acl.tsv")"
    grep -q '4321' "$home/acl.tsv" || fail "the save did not write acl.tsv"
    while IFS= read -r -d '' file; do
        if as_nobody cat "$file" >/dev/null 2>&1; then
            fail "nobody can read $file"
        fi
    done < <(find "$home/state" "$home/config" -type f -print0 2>/dev/null)
    rm -rf "$arena"
done
exit "$failed"
