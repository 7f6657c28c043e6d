#pragma once

// What a shader source may ask of the GL driver's compiler before it gets
// there. The compiler (Mesa's among them) recurses over expressions and
// blocks, one level for each operator of a chain such as
// "1.0 + 1.0 + ...": a 120 kB file of such a chain overflows its stack
// inside the driver. Its preprocessor expands macros without bound, so a
// few lines of macros that each use the one before twice make gigabytes.
//
// The gate reads the source as the compiler's lexer would (comments,
// directives, macros, brackets) and refuses a file that is too large, nests
// brackets too deep, holds an expression whose operators could nest too
// deep, or whose macros expand too far. The depth of an expression is
// over-estimated: every operator of a statement, of one argument of a call
// or of a bracket counts, as do the brackets open around it; a macro counts
// with everything it expands to. Shaders people write stay far below every
// limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Graphics
{

class CShaderSourceGate
{
public:
    // Larger sources are refused unread.
    static constexpr size_t kMaxSourceBytes = size_t{256} << 10;
    // Brackets, parentheses and braces open at once.
    static constexpr uint32_t kMaxNesting = 256;
    // Operators of one expression, with the brackets around them (the
    // driver's compiler crashed past 10,000 here).
    static constexpr uint64_t kMaxExpressionDepth = 1000;
    // Tokens of the whole source once its macros are expanded.
    static constexpr uint64_t kMaxExpandedTokens = uint64_t{1} << 20;

    // Whether the source may reach the compiler; why not, when not.
    static bool Check(std::string_view source, std::string& reason);
};

} // namespace Graphics
