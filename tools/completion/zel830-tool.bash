# bash completion for zel830-tool: its commands, each command's options, the values of --port,
# --what, --accept, --result and --state, and the files each takes. The commands, options and values are
# read from the tool itself (its help, its port listing, the names it gives when refusing one), so
# they are those of the installed tool. Installed by `make install` as share/bash-completion/completions/zel830-tool.

# Files with the extension (any case) and directories; plain file names without bash-completion.
_zel830_tool_files() {
  if declare -F _filedir >/dev/null; then
    _filedir "$1"
  else
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

_zel830_tool() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -n = || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi
  local tool=${words[0]}
  if [ "$cword" -eq 1 ]; then
    local commands
    commands=$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command=${words[1]}
  case $prev in
    --template) _zel830_tool_files 830; return ;;
    --out-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    # The values are the tool's own: the ports it lists, the names its help and its refusals give.
    --port) COMPREPLY=($(compgen -W "$("$tool" ports 2>/dev/null | awk '{print $1}')" -- "$cur")); return ;;
    --what)
      COMPREPLY=($(compgen -W "$("$tool" "$command" --help 2>/dev/null | sed -n 's/^  --what \([a-z][a-z-]*\) .*/\1/p')" -- "$cur"))
      return
      ;;
    --result)
      COMPREPLY=($(compgen -W "$("$tool" journal --result '?' 2>&1 | sed -n 's/.*(one of: \(.*\))$/\1/p' | tr -d ',')" -- "$cur"))
      return
      ;;
    --accept)
      # NAME,NAME,...: the names after the last comma.
      local done= names
      [[ $cur == *,* ]] && done=${cur%,*},
      names=$("$tool" program - --accept '?' 2>&1 </dev/null | sed -n 's/.*(the questions: \(.*\))$/\1/p' | tr -d ',')
      COMPREPLY=($(compgen -P "$done" -W "$names" -- "${cur##*,}"))
      return
      ;;
    --state)
      COMPREPLY=($(compgen -W "$("$tool" registry --state '?' 2>&1 | sed -n 's/.*(one of: \(.*\))$/\1/p' | tr -d ',')" -- "$cur"))
      return
      ;;
    --registry) _zel830_tool_files sqlite3; return ;;
    --since | --until | --operation | --serial | --batch | --ric | --ric-range | --count | --retries | --wait) return ;;
    --known) COMPREPLY=($(compgen -W "keep new" -- "$cur")); return ;;
    --csv) [ "$command" = import ] && { _zel830_tool_files csv; return; } ;;
    --file) [ "$command" = journal ] && { _zel830_tool_files 830; return; } ;;
  esac
  if [[ $cur == -* ]]; then
    local options
    options=$("$tool" "$command" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi
  case $command in
    help) COMPREPLY=($(compgen -W "$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')" -- "$cur")) ;;
    journal) _zel830_tool_files jsonl ;;
    undo) ;;  # a record's identifier: see 'zel830-tool journal'
    import)
      # FILE.json OUT.830: the document first.
      local i operands=0
      for ((i = 2; i < cword; i++)); do [[ ${words[i]} != -* && ${words[i-1]} != --* ]] && ((operands++)); done
      if [ "$operands" -eq 0 ]; then _zel830_tool_files json; else _zel830_tool_files 830; fi
      ;;
    *) _zel830_tool_files 830 ;;
  esac
}
complete -F _zel830_tool zel830-tool
