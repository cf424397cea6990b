#!/usr/bin/env bash
# The program's command line as an installer uses it: --version and --help answer without a display,
# the toolkit's own options are taken, and any other word is refused with status 2.
# Usage: command_line.sh TRX1PROG VERSION
set -u
prog=$1 version=$2
fail=0
check() { # NAME CONDITION-RESULT MESSAGE
    if [ "$2" -ne 0 ]; then echo "FAIL: $1: $3"; fail=1; else echo "ok: $1"; fi
}

# No display at all: the toolkit would abort if it were started.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prog" --version 2>&1); status=$?
[ "$status" -eq 0 ] && [ "$out" = "trx1prog $version" ]
check "--version without a display" $? "status $status, printed '$out'"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prog" --help 2>&1); status=$?
[ "$status" -eq 0 ] && [[ "$out" == "Usage: trx1prog "* ]] && [[ "$out" == *"--version"* ]] &&
    [[ "$out" == *"SYMULATOR"* ]] && [[ "$out" == *dialout* ]]
check "--help without a display" $? "status $status, printed '$out'"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prog" -h 2>&1); status=$?
[ "$status" -eq 0 ] && [[ "$out" == "Usage: trx1prog "* ]]
check "-h" $? "status $status"

# The toolkit takes "-platform offscreen"; the word after it is the program's to refuse.
out=$(timeout 60 "$prog" -platform offscreen --bogus 2>&1); status=$?
# (The toolkit may say something of its own first, e.g. about XDG_RUNTIME_DIR.)
[ "$status" -eq 2 ] && [ "${out##*$'\n'}" = "trx1prog: unknown argument '--bogus' (see trx1prog --help)" ]
check "unknown option" $? "status $status, printed '$out'"

out=$(QT_QPA_PLATFORM=offscreen timeout 60 "$prog" settings.gsm 2>&1); status=$?
[ "$status" -eq 2 ] && [[ "$out" == *"unknown argument 'settings.gsm'"* ]]
check "stray word" $? "status $status, printed '$out'"

exit $fail
