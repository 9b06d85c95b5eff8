#!/bin/sh
# check-exports.sh LIBRARY SYMBOL...: the library defines exactly these
# dynamic symbols and nothing else.
library=$1
shift
have=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$have" != "$want" ]; then
    echo "$library exports: $have" >&2
    echo "expected:         $want" >&2
    exit 1
fi
