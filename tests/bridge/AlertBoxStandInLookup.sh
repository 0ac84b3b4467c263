#!/bin/bash
# zvhost alertbox finds the stand-in relay box mapped with the board's description, as the
# README tells; usage: AlertBoxStandInLookup.sh ZVALERTBOX ZVHOST
set -u
coproc BOX { "$1"; }
read -r -t 30 word path <&"${BOX[0]}"
if [ "${word:-}" != path ] || [ -z "${path:-}" ]; then
    echo "zvalertbox gave no path" >&2
    exit 1
fi
output=$(ZELVARK_SERIAL_PORTS="12=$path|Arduino Micro" "$2" alertbox)
status=$?
eval "exec ${BOX[1]}>&-"
wait "$BOX_PID"
expected=$(printf 'result 0\nport 12\npath %s' "$path")
if [ $status -ne 0 ] || [ "$output" != "$expected" ]; then
    printf 'expected:\n%s\ngot (exit %d):\n%s\n' "$expected" "$status" "$output" >&2
    exit 1
fi
echo "found $path as port 12"
