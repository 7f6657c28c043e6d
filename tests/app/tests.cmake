# A save caught halfway: a library preloaded into halvane that stalls the
# save's flush of the file the test names.
add_library(stalling_sync MODULE "${folder}/fake/StallingSync.c")
add_dependencies(${name} stalling_sync)
target_compile_definitions(${name} PRIVATE STALLING_SYNC_LIBRARY="$<TARGET_FILE:stalling_sync>")
