#!/bin/sh
# Fails when a program has a run path entry that is empty, relative or $ORIGIN-based: the
# loader would take libraries from wherever the program is started or lies.
status=0
for program in "$@"; do
    paths=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    [ -z "$paths" ] && continue
    # Each entry on a line of its own; a leading, trailing or doubled colon is an empty entry.
    printf '%s\n' "$paths" | tr ':' '\n' | while IFS= read -r entry; do
        case "$entry" in
            /*'$'*|'') echo "$program: run path entry '$entry'"; exit 1 ;;
            /*) ;;
            *) echo "$program: run path entry '$entry'"; exit 1 ;;
        esac
    done || status=1
done
exit $status
