#!/usr/bin/env bash
# What the dynamic loader does for halvane at every start, as the build
# shapes it (the start-up benchmark measures the time; this keeps the shape):
# - no run path of halvane or the engine's libraries holds an empty entry,
#   which the loader reads as the current folder and searches for every
#   library;
# - the engine exports what programs and modules use, not every name (each
#   lookup of the process passes its table, and its own references then
#   bind inside it), and its relative relocations are packed;
# - Irrlicht, which binds most of the process's names, loads before the
#   engine's other libraries;
# - what a program may never use is not loaded at start: the Newton
#   stand-in with Bullet (loaded by the engine when physics is first used,
#   through the table it exports) and fontconfig and FreeType (loaded by the
#   font builder).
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
libIrrlicht.so.*libhalvane_engine.so*) ;;
*) fail "$halvane: Irrlicht not loaded first: $(needed "$halvane")" ;;
esac
case "$(needed "$engine")" in
libIrrlicht.so.*) ;;
*) fail "$engine: Irrlicht not its first library: $(needed "$engine")" ;;
esac
for file in "$halvane" "$engine"; do
    for later in libhalvane_newton libBullet libLinearMath libfontconfig libfreetype; do
        case " $(needed "$file")" in
        *" $later"*) fail "$file loads $later at start: $(needed "$file")" ;;
        esac
    done
done
nm -D --defined-only "$newton" | grep -q ' T HalvaneNewtonEntryPoints$' ||
    fail "$newton does not export its table of entry points (HalvaneNewtonEntryPoints)"

exit "$failed"
