#!/bin/bash
# Every catalogue in translations/ is finished and up to date with its target's sources: no
# unfinished or empty translation, and lupdate run over the target's sources (as the build's
# <target>_lupdate does) into a copy of the catalogue leaves the copy as it is committed.
# Usage: check-catalogues.sh <lupdate> <GenerateLUpdateProject.cmake> <build dir> <translations dir>
set -u
lupdate=$1
generate=$2
build=$3
translations=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

shopt -s nullglob
catalogues=("$translations"/*.ts)
[ ${#catalogues[@]} -gt 0 ] || fail "no catalogue in $translations"

for catalogue in "${catalogues[@]}"; do
    name=$(basename "$catalogue" .ts)
    target=${name%_*}
    # An unfinished entry keeps its source text on screen; so does a translation left empty.
    grep -n 'type="unfinished"' "$catalogue" && fail "$name: unfinished translations"
    grep -nE '<translation( type="vanished")?(></translation>|/>)' "$catalogue" &&
        fail "$name: empty translations"

    projects=("$build"/*/.lupdate/"$target"_project.cmake "$build"/*/*/.lupdate/"$target"_project.cmake)
    if [ ${#projects[@]} -ne 1 ]; then
        fail "$name: no single lupdate project for target $target under $build"
        continue
    fi
    cmake -DIN_FILE="${projects[0]}" -DOUT_FILE="$scratch/$target.json" -P "$generate" ||
        fail "$name: cannot write the lupdate project"
    cp "$catalogue" "$scratch/$name.ts"
    # The options of orthopoly_translations (the root CMakeLists). lupdate warns that -ts
    # overrides the project's catalogue, which is the point: it speaks only on failure.
    if ! output=$("$lupdate" -silent -project "$scratch/$target.json" -ts "$scratch/$name.ts" \
        -source-language ru_RU -target-language en_US -locations none -no-obsolete 2>&1); then
        echo "$output"
        fail "$name: lupdate failed"
        continue
    fi
    diff -u "$catalogue" "$scratch/$name.ts" ||
        fail "$name: not up to date with the sources of $target (run ${target}_lupdate)"
done

[ $failed -eq 0 ] && echo "All ${#catalogues[@]} catalogues finished and up to date."
exit $failed
