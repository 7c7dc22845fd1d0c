#!/usr/bin/env bash
# Checks that programs carry Debian's hardening, read from the binaries themselves: position
# independent, read-only relocations bound at start-up, the stack protector, fortified calls,
# and with --cet the x86 control-flow protection: main opens with an ENDBR64 landing pad. (The
# file as a whole is not marked for IBT and shadow stacks: Debian 12's C library start-up files
# are not built for them.) --cet needs the symbol table, so unstripped programs.
# Usage: check_hardening.sh [--cet] PROGRAM...
set -euo pipefail
cet=false
[ "${1-}" = --cet ] && { cet=true; shift; }
failed=0
fail() { echo "FAIL: $program: $*" >&2; failed=1; }

# Each output is read whole before it is searched: grep -q leaving a pipe early would fail it.
for program in "$@"; do
  header=$(readelf -hW "$program")
  segments=$(readelf -lW "$program")
  dynamic=$(readelf -dW "$program")
  imports=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
  grep -Eq 'Type: +DYN' <<<"$header" && grep -Eq 'FLAGS_1.* PIE' <<<"$dynamic" \
    || fail "not a position-independent executable"
  grep -q GNU_RELRO <<<"$segments" || fail "no RELRO segment"
  grep -Eq 'FLAGS_1.* NOW' <<<"$dynamic" || fail "relocations not bound at start-up (no BIND_NOW)"
  grep -qx __stack_chk_fail <<<"$imports" || fail "no stack protector"
  grep -Ex '__.+_chk' <<<"$imports" | grep -vx __stack_chk_fail >/dev/null || fail "no fortified calls"
  if $cet; then
    entry=$(objdump -d --disassemble=main "$program" | awk 'n == 1 { print } n { n++ } /<main>:/ { n = 1 }')
    grep -q endbr64 <<<"$entry" || fail "main has no control-flow landing pad (ENDBR64)"
  fi
done
exit $failed
