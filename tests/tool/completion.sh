#!/usr/bin/env bash
# trx1tool's bash completion, as bash calls it, against the built trx1tool.
# Usage: completion.sh COMPLETION-SCRIPT TRX1TOOL
set -u
script=$1 tool=$2
# shellcheck source=/dev/null
source "$script" || exit 1
files=$(mktemp -d) || exit 1
trap 'rm -rf "$files"' EXIT
touch "$files/biuro.gs2" "$files/sklep.gsm"
fail=0

# complete WORD... : the completions bash would offer for the last word.
complete_words() {
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$#
    _trx1tool
    [ ${#COMPREPLY[@]} -eq 0 ] && return
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() { # WANTED WORD...
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@")
    if [ "$got" = "$wanted" ]; then
        echo "ok: trx1tool $*|"
    else
        echo "FAIL: trx1tool $*| offered '$got', wanted '$wanted'"
        fail=1
    fi
}

expect "decode-pdu " dec
expect "--help --version " --
expect "messages " mes
expect "--variant " messages x.gsm --va
expect "trx1 vadu-d zizo-r " messages x.gsm --variant ""
expect "vadu-d " show x.gs1 --variant v
expect "321 322 512 " phonesim --send-error ""
expect "" phonesim --baud ""
expect "--json --report " encode-pdu +48600000000 abc --
expect "$files/biuro.gs2 $files/sklep.gsm " messages "$files/"
expect "$files/biuro.gs2 " reply TEXT --variant zizo-r --out "$files/b"
expect "" no-such-command --
expect "SYMULATOR " program x.gsm --port SYM
expect "$files/biuro.gs2 $files/sklep.gsm " status --port "$files/"
expect "auto " program x.gsm --baud ""
expect "--baud --gateway --json --object --out --port --quiet --timeout --variant " read --
# Every command of --help is offered after the program's name.
for name in $("$tool" --help | awk '/^  [a-z]/ { print $1 }'); do
    [[ " $(complete_words "") " == *" $name "* ]] || { echo "FAIL: command $name not offered"; fail=1; }
done
exit $fail
