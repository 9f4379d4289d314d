#!/usr/bin/env bash
# Drives the real executable's command line as a shell user would, on a machine with no display:
# exit status, standard output and standard error for each case. Nothing may print a stray
# warning, and nothing may need the window system.
# Usage: check-command-line.sh <program>
set -uo pipefail
program=$1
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
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
