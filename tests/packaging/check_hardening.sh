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

for program in "$@"; do
  dynamic=$(readelf -dW "$program")
  symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
  readelf -hW "$program" | grep -Eq 'Type: +DYN' && grep -Eq 'FLAGS_1.* PIE' <<<"$dynamic" \
    || fail "not a position-independent executable"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "no RELRO segment"
  grep -Eq 'FLAGS_1.* NOW' <<<"$dynamic" || fail "relocations not bound at start-up (no BIND_NOW)"
  grep -qx __stack_chk_fail <<<"$symbols" || fail "no stack protector"
  grep -v __stack_chk_fail <<<"$symbols" | grep -Eq '^__.+_chk$' || fail "no fortified calls"
  if $cet; then
    objdump -d --disassemble=main "$program" | awk '/<main>:/ { getline; print; exit }' | grep -q endbr64 \
      || fail "main has no control-flow landing pad (ENDBR64)"
  fi
done
exit $failed
