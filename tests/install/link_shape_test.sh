#!/usr/bin/env bash
# What the dynamic loader does for halvane at every start, as the build
# shapes it (the start-up benchmark measures the time; this keeps the shape):
# - no run path of halvane or the engine's libraries holds an empty entry,
#   which the loader reads as the current folder and searches for every
#   library;
# - the engine exports what programs and modules use, not every name (each
#   lookup of the process passes its table, and its own references then
#   bind inside it), and its relative relocations are packed;
# - Irrlicht and Bullet, which bind most of the process's names, load before
#   the engine's other libraries.
#
#   link_shape_test.sh <halvane> <engine library> <Newton library>
set -u
halvane="$1"
engine="$2"
newton="$3"

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

for file in "$halvane" "$engine" "$newton"; do
    paths="$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p; s/.*(RPATH).*\[\(.*\)\]$/\1/p')"
    case ":$paths:" in
    *::*) fail "$file: an empty entry in its run path: '$paths'" ;;
    esac
done

exported="$(nm -D --defined-only "$engine" | wc -l)"
if [ "$exported" -gt 2000 ]; then
    fail "$engine exports $exported names (at most 2000: see halvane_engine.map)"
fi
nm -D --defined-only "$engine" | grep -q ' _ZN14CScriptManagerC[12]E' ||
    fail "$engine does not export what halvane uses (CScriptManager's constructor)"

readelf -d "$engine" | grep -q '(RELR)' || fail "$engine: relative relocations not packed (no DT_RELR)"

# The libraries a file names, in order; the sanitizer build's runtimes,
# which come first there, left out.
needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | grep -v -E '^lib(a|ub)san\.' | tr '\n' ' '
}
case "$(needed "$halvane")" in
libIrrlicht.so.*libBulletCollision.so.*libBulletDynamics.so.*libhalvane_engine.so*) ;;
*) fail "$halvane: Irrlicht and Bullet not loaded first: $(needed "$halvane")" ;;
esac
case "$(needed "$engine")" in
libIrrlicht.so.*' 'libBulletCollision.so.*' 'libBulletDynamics.so.*) ;;
*) fail "$engine: Irrlicht and Bullet not its first libraries: $(needed "$engine")" ;;
esac

exit "$failed"
