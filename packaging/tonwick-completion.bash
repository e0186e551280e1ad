# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion of tonwick: its options, read from its own --help so that the list never
# falls behind the program, the words a value may be, and file names for a file's value.
_tonwick() {
  local command=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--log=FILE": bash splits the word at "=" (COMP_WORDBREAKS), or hands it over whole.
  if [[ $cur == "=" ]]; then
    cur=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
  COMPREPLY=()
  case $prev in
    --keyer)
      mapfile -t COMPREPLY < <(compgen -W 'straight iambic-a iambic-b' -- "$cur")
      return
      ;;
    --key-input)
      mapfile -t COMPREPLY < <(compgen -W 'serial terminal' -- "$cur")
      [[ $cur == /* ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --record | --log | --progress)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --key-port1 | --key-port2)
      mapfile -t COMPREPLY < <(compgen -f -X '!/dev/tty*' -- "${cur:-/dev/tty}")
      return
      ;;
    --audio-device | --volume | --snr | --band-seed)
      return
      ;;
  esac
  [[ $cur == -* ]] || return
  local options
  options=$("$command" --help 2>/dev/null | grep -oE '^ +(-[a-zA-Z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+')
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}
complete -F _tonwick tonwick
