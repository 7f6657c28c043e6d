#!/usr/bin/env bash
# The build installed into a temporary prefix as `cmake --install` does it:
# the tree holds the programs, the engine's libraries and the camera module,
# all stripped, the guide and the example. Moved to another folder, with
# nothing of the build tree on its run paths, it runs the example headless
# from any current folder, and `halvane --help` names the installed guide.
#
#   install_test.sh <cmake> <build folder> <work folder>
#
# `cmake --install` runs the build's install script, which ends by listing
# what it installed in the build folder; the test runs a copy of that script
# whose list goes to the work folder instead, so that nothing is written
# outside it.
set -u
cmake="$1"
build="$2"
work="$3"

rm -rf "$work"
mkdir -p "$work/elsewhere"
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

manifest="file(WRITE \"$build/\${CMAKE_INSTALL_MANIFEST}\""
if ! grep -qF -- "$manifest" "$build/cmake_install.cmake"; then
    fail "the install script does not write its list where expected: $manifest"
    exit 1
fi
sed "s|$manifest|file(WRITE \"$work/\${CMAKE_INSTALL_MANIFEST}\"|" "$build/cmake_install.cmake" >"$work/cmake_install.cmake"
if ! "$cmake" -DCMAKE_INSTALL_PREFIX="$work/staged" -P "$work/cmake_install.cmake" >"$work/install.txt" 2>&1; then
    cat "$work/install.txt"
    fail "the install script"
    exit 1
fi
mv "$work/staged" "$work/prefix"
prefix="$work/prefix"

for file in bin/halvane bin/halvane-meshreader bin/editlaunch lib/halvane/libhalvane_engine.so \
    lib/halvane/libhalvane_newton.so lib/halvane/lenscart.so share/doc/halvane/guide.md \
    share/doc/halvane/reference.md share/doc/halvane/examples/hello/main.lua \
    share/doc/halvane/examples/hello/bobber.x; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

# Programs, libraries and the module are stripped: no debug information, no
# symbol table beyond what the dynamic loader needs.
for file in bin/halvane bin/halvane-meshreader bin/editlaunch lib/halvane/libhalvane_engine.so \
    lib/halvane/libhalvane_newton.so lib/halvane/lenscart.so; do
    sections="$(readelf -S -W "$prefix/$file" | grep -oE '\.(debug_[a-z_]+|symtab)' | sort -u | tr '\n' ' ')"
    [ -z "$sections" ] || fail "$file is not stripped: $sections"
done

# Run paths relative to the files, none into the build tree.
for file in bin/halvane bin/editlaunch lib/halvane/libhalvane_engine.so lib/halvane/lenscart.so; do
    paths="$(readelf -d "$prefix/$file" | grep -E 'R(UN)?PATH' || true)"
    case "$paths" in
    *'$ORIGIN'*) ;;
    *) fail "$file: no run path relative to itself: $paths" ;;
    esac
    case "$paths" in
    *"$build"*) fail "$file: a run path into the build tree: $paths" ;;
    esac
done
engine="$(ldd "$prefix/bin/halvane" | grep libhalvane_engine.so || true)"
case "$engine" in
*"$prefix/bin/../lib/halvane/libhalvane_engine.so"*) ;;
*) fail "the engine library is not the installed one: $engine" ;;
esac

# The example, headless, from another folder; the model reader beside the
# installed program reads its model.
(
    cd "$work/elsewhere" &&
        env -u DISPLAY -u HALVANE_MESH_READER "$prefix/bin/halvane" \
            "$prefix/share/doc/halvane/examples/hello/main.lua" >"$work/example.out" 2>"$work/example.err"
)
status=$?
[ "$status" -eq 0 ] || fail "the example ended with $status"
for needle in "Hello from Halvane" "World: 4 units" "Model: bobber.x, 40 frames, joint Top"; do
    grep -qF -- "$needle" "$work/example.out" || fail "the example's output lacks: $needle"
done

(cd "$work/elsewhere" && "$prefix/bin/halvane" --help >"$work/help.out" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "--help ended with $status"
grep -qF -- "The guide: $prefix/share/doc/halvane/guide.md" "$work/help.out" || fail "--help names no installed guide"

if [ "$failed" -ne 0 ]; then
    for output in example.out example.err help.out; do
        echo "----- $output"
        cat "$work/$output" 2>/dev/null
    done
fi
exit "$failed"
