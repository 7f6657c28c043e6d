# Writes a C++ source that holds a text file's bytes, for files the engine
# keeps inside itself (its own Lua, the C declarations its FFI reads):
#
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> [-DDROP_PREPROCESSOR=ON] -P embed_text.cmake
#
# The source defines `const char <name>[]` (the bytes and a closing zero
# byte) and `const std::size_t <name>Size` (the bytes without it).
# DROP_PREPROCESSOR leaves out the lines that start with '#' (a C header's
# include guard and includes, which the FFI's C parser does not read).
file(READ "${INPUT}" text)
if(DROP_PREPROCESSOR)
    string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
endif()
string(LENGTH "${text}" size)
string(HEX "${text}" hex)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
    "// Made at build time from ${INPUT}.\n"
    "#include <cstddef>\n\n"
    "extern const char ${SYMBOL}[];\n"
    "extern const std::size_t ${SYMBOL}Size;\n"
    "const char ${SYMBOL}[] = {\n    ${bytes}'\\0'};\n"
    "const std::size_t ${SYMBOL}Size = ${size};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
