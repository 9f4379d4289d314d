#!/usr/bin/env bash
# Drives the real executable's command line as a shell user would, on a machine with no display:
# exit status, standard output and standard error for each case. Nothing may print a stray
# warning, and nothing may need the window system.
# Usage: check-command-line.sh <program> <packaging folder>
set -uo pipefail
program=$1
packaging=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

# Case: name | locale[:LANGUAGE] | expected status | pattern on stdout | pattern on stderr |
# arguments… The locale goes into LANG and LC_ALL; LANGUAGE, the list of preferred languages, is
# unset unless given. An empty pattern means the stream must be empty; the one on stderr may span
# lines.
check() {
  local name=$1 locale=${2%%:*} expected=$3 out_pattern=$4 err_pattern=$5
  local languages=""
  [ "$locale" = "$2" ] || languages=${2#*:}
  shift 5
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR -u LANGUAGE \
    -u LC_MESSAGES ${languages:+LANGUAGE="$languages"} LANG="$locale" LC_ALL="$locale" \
    "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
  local problem=""
  [ "$status" -eq "$expected" ] || problem="status $status, expected $expected"
  if [ -z "$out_pattern" ]; then
    [ ! -s "$work/out" ] || problem+="; standard output not empty"
  elif ! grep -qE -- "$out_pattern" "$work/out"; then
    problem+="; standard output lacks /$out_pattern/"
  fi
  if [ -z "$err_pattern" ]; then
    [ ! -s "$work/err" ] || problem+="; standard error not empty"
  elif ! grep -zqE -- "$err_pattern" "$work/err"; then
    problem+="; standard error lacks /$err_pattern/"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $name (orthopoly $*): ${problem#; }"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

# English for an English locale; Russian, the program's own language, for Russian and for every
# locale the program has no catalogue for, C included.
en=en_US.UTF-8
ru=ru_RU.UTF-8
c=C.UTF-8
version='^Orthopoly [0-9]+\.[0-9]+$'
check "help" $en 0 '^Usage: orthopoly.*' '' --help
check "short help" $en 0 '-v, --version' '' -h
check "version" $en 0 "$version" '' --version
check "short version" $en 0 "$version" '' -v
check "help in Russian" $ru 0 '^Использование: orthopoly' '' --help
check "help in the C locale" $c 0 '^Использование: orthopoly' '' --help
check "help in the plain C locale" C 0 '^Использование: orthopoly' '' --help
check "help in German" de_DE.UTF-8 0 '^Использование: orthopoly' '' --help
check "English preferred after German" $c:de_DE:en_GB 0 '^Usage: orthopoly' '' --help
check "Russian preferred before English" $en:ru_RU:en_US 0 '^Использование: orthopoly' '' --help
check "version in Russian" $ru 0 "$version" '' --version
check "help after Qt's platform" $en 0 '^Usage' '' -platform offscreen --help
check "help before Qt's style" $en 0 '^Usage' '' --help -style Fusion
check "help wins over version" $en 0 "^Usage" '' --version --help
check "version among Qt's options" $en 0 "$version" '' -style Fusion -reverse --version
check "Qt's joined style" $en 0 '^Usage' '' -style=Fusion --help
check "unknown option" $en 2 '' \
  "^orthopoly: unknown argument '--no-such-option'[[:space:]]+Try: orthopoly --help" --no-such-option
for language in $ru $c; do
  check "unknown option in $language" $language 2 '' \
    '^orthopoly: неизвестный аргумент «-x»[[:space:]]+Справка: orthopoly --help' -x
  check "Qt's option without value in $language" $language 2 '' \
    '^orthopoly: у параметра «-style» нет значения' -style
done
check "stray word after Qt's option" $en 2 '' "unknown argument 'stray'" -platform offscreen stray
check "stray word beside help" $en 2 '' "unknown argument 'stray'" --help stray
check "Qt's option without value" $en 2 '' "option '-platform' needs a value" -platform
check "value taken as Qt's" $en 0 "$version" '' -qwindowtitle --help --version
# The help names the commands, git-style; `help COMMAND` answers as `COMMAND --help`.
check "help lists the commands" $en 0 '^  convergence +the quadrature convergence' '' --help
check "help lists the commands in Russian" $ru 0 '^  nodes +узлы и веса' '' --help
check "help on a command" $en 0 '^Usage: orthopoly matrix' '' help matrix
check "help on a command in Russian" $ru 0 '^Использование: orthopoly nodes' '' help nodes
check "help alone" $en 0 '^Usage: orthopoly' '' help
check "help on no command" $en 2 '' "unknown command 'plot'" help plot
check "help on two commands" $en 2 '' "unknown argument 'nodes'" help check nodes
# No display: one line and status 1, where Qt alone would abort.
check "no display" $en 1 '' '^orthopoly: no display for the window; the commands work without one: orthopoly --help
$'
check "no display in Russian" $ru 1 '' '^orthopoly: нет дисплея для окна'

# The manual page keeps up with the help: every command, option and key the help names.
manual=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$packaging/orthopoly.1")
named() { grep -qE -- "(^|[^a-z0-9-])$1([^a-z0-9-]|$)" <<<"$manual"; }
words=$(LANG=$en LC_ALL=$en "$program" --help | sed -n 's/^  \([a-z]\+\)  .*/\1/p')
for command in $words; do
  named "$command" || { echo "FAIL: the manual page lacks the command $command"; failures=$((failures + 1)); }
  help=$(LANG=$en LC_ALL=$en "$program" "$command" --help)
  # Options anywhere, and the keys listed after an option ("  --rule    trapezoid, simpson, …").
  for word in $(grep -oE -- '(^|[ [|])--?[a-zA-Z][a-z-]*' <<<"$help" | tr -d ' [|') \
              $(grep -E '^ +(--[a-z]+ +)?[a-z]+-?[a-z]*(, [a-z-]+)+' <<<"$help" |
                sed -E 's/^ +(--[a-z]+ +)?//; s/ or .*//; s/[,(]/ /g'); do
    named "$word" || { echo "FAIL: the manual page lacks '$word' of $command"; failures=$((failures + 1)); }
  done
done
[ -n "$words" ] || { echo "FAIL: the help lists no command"; failures=$((failures + 1)); }

# The completion offers what each command takes.
complete_at() {
  bash -c '_init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]};
             words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
           compopt() { :; }; _filedir() { :; }
           source "$1"; shift; COMP_WORDS=(orthopoly "$@"); COMP_CWORD=$#; _orthopoly
           echo "${COMPREPLY[*]}"' sh "$packaging/orthopoly.bash-completion" "$@"
}
completes() {
  local expected=$1; shift
  local answer; answer=$(complete_at "$@")
  if [ "$answer" = "$expected" ]; then passes=$((passes + 1)); else
    echo "FAIL: completing 'orthopoly $*' offers '$answer', expected '$expected'"
    failures=$((failures + 1)); fi
}
completes "convergence" con
completes "help" hel
completes "check" help ch
completes "gauss-legendre gauss-chebyshev clenshaw-curtis" nodes --rule ""
completes "trapezoid simpson smss-simpson lmmr-simpson" check --rule ""
completes "gauss-legendre gauss-chebyshev" matrix --rule g
completes "simpson,simpson simpson,smss-simpson" convergence --rules simpson,s
completes "trapezoid,simpson,gauss-legendre trapezoid,simpson,gauss-chebyshev" convergence --rules trapezoid,simpson,gauss-
completes "all" convergence --rules a
completes "integrate" int
completes "one chebyshev" integrate --weight ""
completes "--function" integrate --fu
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
