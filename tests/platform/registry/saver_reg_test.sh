#!/usr/bin/env bash
# saver-reg end to end: set and read the manager's InstallPath, round-trip a
# tree through export and import, and fail clearly on bad input.
# Usage: saver_reg_test.sh PATH-TO-saver-reg
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SCREENSAVER_REGISTRY=$work/registry.sqlite
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() {  # expected actual what
  [ "$1" = "$2" ] || fail "$3: expected [$1], got [$2]"
}
expect_status() {  # status what -- command...
  local want=$1 what=$2; shift 3
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$what: exit status $got, expected $want (stderr: $(cat "$work/err"))"
}

manager='HKLM\SOFTWARE\Halvorn Software\Screensaver Manager'

# The manager's install path, as an install script sets it.
expect_status 0 "add InstallPath" -- "$tool" add "$manager" --value InstallPath --type sz --data "/opt/halvorn/manager/"
expect_eq "/opt/halvorn/manager/" "$("$tool" query "$manager" --value InstallPath --raw)" "raw query"
expect_eq "/opt/halvorn/manager/" \
  "$("$tool" query 'HKEY_LOCAL_MACHINE\software\halvorn software\screensaver manager' --value installpath --raw)" \
  "query with other spelling"
"$tool" query "$manager" --value InstallPath >"$work/out"
expect_eq "$(printf '%s\n    InstallPath    REG_SZ    /opt/halvorn/manager/' \
  'HKEY_LOCAL_MACHINE\SOFTWARE\Halvorn Software\Screensaver Manager')" "$(cat "$work/out")" "query listing"

# Dwords in decimal and hex; a default value; a nested tree.
"$tool" add "$manager" --value IsAskActivate --type dword --data 1 || fail "add dword"
"$tool" add "$manager" --value LastUpdateTime --type dword --data 0xFFFFFFFF || fail "add hex dword"
expect_eq 4294967295 "$("$tool" query "$manager" --value LastUpdateTime --raw)" "hex dword"
"$tool" add "$manager\Sub\Leaf" --value "" --data 'tricky "quoted" \ text' || fail "add default"
"$tool" add "$manager\Sub\Empty" || fail "add key"

# Export, delete, import: the same export again.
expect_status 0 "export" -- "$tool" export 'HKLM\SOFTWARE\Halvorn Software' "$work/tree.reg"
head -n1 "$work/tree.reg" | grep -qx 'Windows Registry Editor Version 5.00' || fail "export header"
grep -qF '@="tricky \"quoted\" \\ text"' "$work/tree.reg" || fail "escaped default value in export"
expect_status 0 "delete tree" -- "$tool" delete 'HKLM\SOFTWARE\Halvorn Software'
expect_status 1 "query deleted key" -- "$tool" query "$manager"
grep -q "no such key" "$work/err" || fail "message for a missing key: $(cat "$work/err")"
expect_status 0 "import" -- "$tool" import "$work/tree.reg"
"$tool" export 'HKLM\SOFTWARE\Halvorn Software' - >"$work/again.reg" || fail "export to stdout"
cmp -s "$work/tree.reg" "$work/again.reg" || fail "round trip differs: $(diff "$work/tree.reg" "$work/again.reg")"

# Deleting one value.
expect_status 0 "delete value" -- "$tool" delete "$manager" --value IsAskActivate
expect_status 1 "query deleted value" -- "$tool" query "$manager" --value IsAskActivate

# A broken import file changes nothing.
printf 'Windows Registry Editor Version 5.00\n\n[HKCU\\New]\n"A"="1"\n"B"=hex:00\n' >"$work/bad.reg"
expect_status 1 "bad import" -- "$tool" import "$work/bad.reg"
grep -q "line 5" "$work/err" || fail "bad import names the line: $(cat "$work/err")"
expect_status 1 "nothing imported" -- "$tool" query 'HKCU\New'

# Wrong usage.
expect_status 2 "unknown root" -- "$tool" query 'HKCR\x'
expect_status 2 "bad dword" -- "$tool" add 'HKCU\x' --value v --type dword --data 12abc
expect_status 2 "bad type" -- "$tool" add 'HKCU\x' --value v --type binary --data 1
expect_status 2 "no verb" -- "$tool"
expect_status 0 "help" -- "$tool" --help
grep -q "saver-reg add KEY" "$work/out" || fail "help text"

# A corrupt database: a clear message and a failure status, file untouched.
head -c 3000 /dev/urandom >"$work/corrupt.sqlite"
cp "$work/corrupt.sqlite" "$work/corrupt.orig"
SCREENSAVER_REGISTRY=$work/corrupt.sqlite expect_status 1 "corrupt query" -- "$tool" query "$manager" --value InstallPath
grep -q "corrupt" "$work/err" || fail "corrupt database message: $(cat "$work/err")"
SCREENSAVER_REGISTRY=$work/corrupt.sqlite expect_status 1 "corrupt add" -- "$tool" add 'HKCU\x' --value v --data 1
cmp -s "$work/corrupt.sqlite" "$work/corrupt.orig" || fail "corrupt file was changed"

[ "$failures" -eq 0 ] && echo "saver-reg: all checks passed"
exit $((failures > 0))
