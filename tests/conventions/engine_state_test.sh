#!/bin/bash
# The engine keeps its state in the session value: the libraries of image/, files/ and link/ hold no
# writable variable of their own (constant tables aside, which the linker keeps read-only after
# relocation), no program passes a setting down by writing the environment, and each read of the
# Read menu is named once in the sources.
set -u
src=${1:?source directory}
shift
fail=0
for library in "$@"; do
  # Symbols in writable data: .data, .bss and their thread-local kin; .data.rel.ro is read-only.
  # A table built once on first use (a function's static const, initialised under its guard
  # variable) is a constant table too: the guarded statics and their guards are let through.
  symbols=$(objdump -t "$library" |
            awk '$0 ~ /[[:space:]]\.(data|bss|tdata|tbss)([.[:space:]]|$)/ && $0 !~ /[[:space:]]\.data\.rel\.ro/ && $NF !~ /^\./ {print $NF}' |
            grep -v '^DW\.ref\.__gxx_personality_v0$' | sort -u)
  guarded=$(echo "$symbols" | sed -n 's/^_ZGV//p')
  found=$(for s in $symbols; do
            case "$s" in _ZGV*) continue ;; esac
            echo "$guarded" | grep -qx "${s#_Z}" && continue
            echo "$s"
          done | c++filt | sort -u)
  if [ -n "$found" ]; then
    echo "$(basename "$library") keeps state outside the session:"
    echo "$found" | sed 's/^/  /'
    fail=1
  fi
done
writers=$(grep -rnE '\b(setenv|putenv|unsetenv)\s*\(' --include='*.cpp' --include='*.h' \
          "$src"/{host,kit,ui,image,files,link,screens,editors,intl,shell,sim,tools,bench} "$src/main.cpp" 2>/dev/null || true)
if [ -n "$writers" ]; then
  echo "the environment is written outside the tests:"
  echo "$writers"
  fail=1
fi
for text in "read Editable data" "read Options" "read RIC func" "read All but Messages" "read Full ZEL"; do
  n=$(grep -rF "\"$text\"" --include='*.cpp' --include='*.h' "$src"/{host,kit,ui,image,files,link,screens,editors,intl,shell,sim,tools,bench} "$src/main.cpp" 2>/dev/null | wc -l)
  if [ "$n" != 1 ]; then
    echo "\"$text\" is named $n times in the sources, not once"
    fail=1
  fi
done
[ $fail = 0 ] && echo "the engine's state is all in the session"
exit $fail
