# A disk that misbehaves while a save flushes its file: a library preloaded
# into halvane that stalls or fails the flush of the file a test names.
add_library(misbehaving_sync MODULE "${folder}/fake/MisbehavingSync.c")
add_dependencies(${name} misbehaving_sync)
target_compile_definitions(${name} PRIVATE MISBEHAVING_SYNC_LIBRARY="$<TARGET_FILE:misbehaving_sync>")
