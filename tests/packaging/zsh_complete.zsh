# Prints, one a line, the matches that zsh's completion offers when TAB is
# pressed at the end of a command line, in an interactive zsh on a
# pseudo-terminal with compinit and FPATH_DIR first in its fpath.
# Usage: zsh -f zsh_complete.zsh FPATH_DIR 'COMMAND LINE'
zmodload zsh/zpty || exit 1
dir=$1 line=$2
work=$(mktemp -d) || exit 1
trap 'zpty -d z 2>/dev/null; rm -rf $work' EXIT
matches=$work/matches

# The interactive shell: each match that a completion function adds is
# written to the file, besides being offered as usual. Calls of compadd that
# only ask which words would match (-O, -A, -D) add none.
cat >$work/setup.zsh <<'SETUP'
PS1= RPS1=
unset zle_bracketed_paste
unsetopt autolist beep
fpath=($COMPLETION_DIR $fpath)
autoload -Uz compinit
compinit -u -D
compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
    builtin compadd "$@"
    return
  fi
  local -a hits
  builtin compadd -A hits "$@"
  (( $#hits )) && print -rl -- $hits >>$MATCHES
  builtin compadd "$@"
}
SETUP

zpty z env MATCHES=$matches COMPLETION_DIR=$dir zsh -f -i || exit 1
# Waits until the file holds the marker line, draining the terminal.
await() {
  local chunk i
  for i in {1..600}; do
    while zpty -rt z chunk 2>/dev/null; do :; done
    [[ -f $1 ]] && grep -qx $2 $1 && return 0
    sleep 0.05
  done
  return 1
}
zpty -w z "source ${(q)work}/setup.zsh; print -r -- READY >${(q)work}/ready"
await $work/ready READY || { print -u2 "zsh_complete: the shell did not start"; exit 1 }
zpty -wn z "$line"$'\t'
# Ctrl-U clears the line the completion left; the marker then shows that
# the completion has ended.
zpty -w z $'\C-u'"print -r -- END-OF-MATCHES >>${(q)matches}"
await $matches END-OF-MATCHES
grep -qx END-OF-MATCHES $matches 2>/dev/null || { print -u2 "zsh_complete: no answer"; exit 1 }
grep -vx END-OF-MATCHES $matches
exit 0
