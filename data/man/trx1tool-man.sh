#!/bin/sh
# Writes trx1tool's manual page: the template with its version and, as its COMMANDS section, the
# commands that the built trx1tool lists in its --help, so that the page never misses one.
# Usage: trx1tool-man.sh TRX1TOOL TEMPLATE OUTPUT VERSION
set -eu
tool=$1 template=$2 output=$3 version=$4
commands=$("$tool" --help | awk '
    function esc(s) { gsub(/\\/, "\\\\", s); gsub(/-/, "\\-", s); return s }
    /^  [a-z]/ { sub(/^  /, ""); name = $1; usage = substr($0, length(name) + 2)
                 print ".TP"; print "\\fB" esc(name) "\\fR " esc(usage); next }
    /^      [^ ]/ { sub(/^ +/, ""); print esc($0) }')
[ -n "$commands" ] || { echo "trx1tool-man.sh: $tool --help lists no command" >&2; exit 1; }
# Handed over in the environment: awk -v would take the backslashes as escapes.
TRX1_COMMANDS=$commands TRX1_VERSION=$version awk '
    { gsub(/@PROJECT_VERSION@/, ENVIRON["TRX1_VERSION"]) }
    /^@TRX1TOOL_COMMANDS@$/ { print ENVIRON["TRX1_COMMANDS"]; next }
    { print }' "$template" > "$output.tmp"
mv "$output.tmp" "$output"
