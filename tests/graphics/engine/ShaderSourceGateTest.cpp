// The shader source gate: shaders as people write them pass; sources that
// would make the GL driver's compiler recurse too deep (long operator
// chains, deep brackets, macros that expand into them) or its preprocessor
// expand without bound are refused with the reason, and no source crashes
// the gate itself.

#include "graphics/engine/ShaderSourceGate.h"

#include "support/ByteMutation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

using Graphics::CShaderSourceGate;

// Joins count copies of the piece, so Repeated("ab", 3) gives "ababab"; a count of zero or less
// gives an empty string.
std::string Repeated(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// A fragment shader whose one statement is the expression.
std::string Statement(const std::string& expression)
{
    // Every case built here differs only in the one expression, so whatever the gate refuses in
    // such a source comes from that expression.
    return "void main()\n{\n    float x = " + expression + ";\n    gl_FragColor = vec4(x);\n}\n";
}

// n applications of the macro around 1.0: F(F(...F(1.0)...)).
std::string Nested(const std::string& macro, int n)
{
    // For n = 2 and macro "F" this gives "F(F(1.0))": n opening brackets, the literal, then n
    // closing ones.
    return Repeated(macro + "(", n) + "1.0" + Repeated(")", n);
}

// Macros A0 to A<n>, each twice the one before.
std::string Doubling(int n)
{
    // A0 expands to 2 tokens and each A<i> to twice as many as A<i-1>, so A<i> reaches 2^(i+1)
    // tokens: with Doubling(2), A2 becomes A1 A1, then A0 A0 A0 A0, then 8 x's. A30 therefore
    // stands for 2^31 tokens.
    std::string out = "#define A0 x x\n";
    for (int i = 1; i <= n; ++i)
        out += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) +
               "\n";
    return out;
}

// A realistic GLSL shader that must pass: function-like macros nested two deep (SATURATE around
// SQR(SQR(...))), an object-like macro used as an array size and loop bound, a block comment
// spanning lines and a #version line.
const char* const kLightingShader = R"(#version 120
// Per-pixel lighting with a few macros, as shaders are written.
#define PI 3.14159265
#define SQR(x) ((x) * (x))
#define SATURATE(x) clamp(x, 0.0, 1.0)
#define LIGHTS 4
uniform sampler2D diffuseMap;
uniform vec3 lightPositions[LIGHTS];
uniform vec4 lightColours[LIGHTS];
varying vec3 normal;
varying vec3 position;
varying vec2 uv;
/* The falloff of a light at a distance,
   smooth to its radius. */
float falloff(float distance, float radius)
{
    return SATURATE(1.0 - SQR(SQR(distance / radius)));
}
void main()
{
    vec4 colour = vec4(0.0);
    for (int i = 0; i < LIGHTS; ++i)
    {
        vec3 toLight = lightPositions[i] - position;
        float d = length(toLight);
        float lambert = max(dot(normalize(normal), toLight / d), 0.0);
        colour += lightColours[i] * lambert * falloff(d, 10.0) * (1.0 / PI);
    }
    gl_FragColor = texture2D(diffuseMap, uv) * (colour.a > 0.5 ? colour : vec4(colour.rgb, 1.0));
}
)";

// ARB assembly rather than GLSL, with a '#' comment line that is not a preprocessor directive; the
// gate must let it through as well.
const char* const kArbProgram = "!!ARBvp1.0\n"
                                "# The transform through registers 4 to 7.\n"
                                "PARAM mvp[4] = { program.local[4..7] };\n"
                                "TEMP position;\n"
                                "MUL position, mvp[0], vertex.position.x;\n"
                                "MAD position, mvp[1], vertex.position.y, position;\n"
                                "ADD result.position, mvp[3], position;\n"
                                "END\n";

TEST(ShaderSourceGateTest, ShadersAsPeopleWriteThemPass)
{
    // A constructor with 4096 arguments, each with a unary minus. It must pass, while the refused
    // "commas in parentheses" case with 1201 items in bare parentheses must not. Arguments
    // separated by commas therefore must not count like a chain of comma operators.
    std::string table = "const float table[4096] = float[4096](" + Repeated("-0.5, ", 4095) + "-0.5);\n";
    const struct
    {
        const char* name;
        std::string source;
    } cases[] = {
        {"lighting", kLightingShader},
        {"ARB assembly", kArbProgram},
        {"nothing", ""},
        {"a long sum", Statement("1.0" + Repeated(" + 1.0", 900))},
        {"a table of negative numbers", table + Statement("table[7]")},
        {"many statements",
         "void main()\n{\n    float a = 0.0;\n" + Repeated("    a += a * 0.5 - 1.0;\n", 5000) + "}\n"},
        {"nested calls", Statement(Nested("sin", 200))},
        {"macro calls three deep", std::string("#define SQR(x) ((x) * (x))\n") + Statement(Nested("SQR", 3))},
        {"a macro's name and call on two lines", "#define F(x) (x + 1.0)\n" + Statement("F\n(2.0)")},
        {"macros used before they are defined", "#define B A\n#define A 1.0\n" + Statement("B")},
        {"a macro naming itself", "#define x x\n" + Statement("x")},
        {"line ends of Windows and continued lines", "#define TWO \\\r\n 2.0\r\n" + Statement("TWO * TWO")},
        {"exponents", Statement("1.0e+5 - 2.5E-3")},
    };
    // A passing source must also leave the reason untouched, so callers can read an empty reason
    // as success.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::string reason;
        EXPECT_TRUE(CShaderSourceGate::Check(test.source, reason)) << reason;
        EXPECT_TRUE(reason.empty());
    }
}

TEST(ShaderSourceGateTest, SourcesThatWouldOverrunTheCompilerAreRefusedSayingWhy)
{
    // A30 appears only in the #if condition and never in code, so expansion inside a directive's
    // condition must be bounded too.
    std::string deepIf = Doubling(30) + "#if A30\n#endif\n" + Statement("1.0");
    const struct
    {
        const char* name;
        std::string source;
        // Only a fragment of the message, matched with find below, so the surrounding wording and
        // numbers can change.
        const char* reason;
    } cases[] = {
        // 120 kB: the driver's compiler overflows its stack on it.
        {"1.0 + 1.0 + ... 20,000 times", Statement("1.0" + Repeated(" + 1.0", 20000)), "operators deep"},
        {"signs in a row", Statement(Repeated("- ", 2000) + "1.0"), "operators deep"},
        {"swizzles in a row", Statement("gl_Color" + Repeated(".x", 2000)), "operators deep"},
        {"indices in a row", Statement("m" + Repeated("[0]", 2000)), "operators deep"},
        {"choices in a row", Statement(Repeated("a ? 1.0 : ", 1000) + "0.0"), "operators deep"},
        {"assignments in a row", Statement(Repeated("y = ", 1200) + "1.0"), "operators deep"},
        {"commas in parentheses", Statement("(" + Repeated("1.0, ", 1200) + "1.0)"), "operators deep"},
        {"parentheses", Statement(Repeated("(", 300) + "1.0" + Repeated(")", 300)), "nest more than 256"},
        {"blocks", "void main()\n" + Repeated("{", 300) + Repeated("}", 300), "nest more than 256"},
        {"a macro of 100 operators used 20 times",
         "#define P 1.0" + Repeated(" + 1.0", 100) + "\n" + Statement("P" + Repeated(" + P", 19)),
         "operators deep"},
        {"macros doubling 30 times", Doubling(30) + Statement("A30"), "expand to more than"},
        {"a doubling macro nested 40 deep", "#define F(x) x x\n" + Statement(Nested("F", 40)),
         "expand to more than"},
        {"a doubling macro called through a name",
         "#define F(x) x x\n#define G F\n" + Statement(Nested("G", 40)), "expand to more than"},
        {"a doubling macro called through another's body",
         "#define F(x) x x\n#define H(x) F(F(x))\n" + Statement(Nested("H", 20)), "expand to more than"},
        {"a condition", deepIf, "expand to more than"},
        {"macros naming each other", "#define A B\n#define B A\n" + Statement("A"), "into each other"},
        {"a macro calling its argument", "#define ID(f) f\n#define F(x) x x\n" + Statement("ID(F)(1.0)"),
         "handed to it"},
        {"300 kB", Statement("1.0") + std::string(300 * 1024, ' '), "bytes"},
    };
    // Each source must be refused, and the reason must contain the case's fragment.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::string reason;
        EXPECT_FALSE(CShaderSourceGate::Check(test.source, reason));
        EXPECT_NE(reason.find(test.reason), std::string::npos) << reason;
    }
}

TEST(ShaderSourceGateTest, HostileSourcesGetAnAnswer)
{
    // The first literal holds an embedded NUL, and the explicit length 37 keeps the bytes after it
    // in the string. The rest are unclosed comments, cut-off directives and macro calls,
    // unbalanced brackets, a lone backslash and a macro defined 1000 times.
    const std::string cases[] = {
        std::string("void main() { float x = 1.0\0 + 2.0; }", 37),
        "/* never closed",
        "#",
        "#define",
        "#define F(",
        "#define F(x x x) x\nF(1)",
        "#define F(x) x\nF(",
        "#define F(x) x\nF((((",
        ")))))]]]]}}}}",
        "\xff\xfe\x80\xc0 main",
        "\\",
        Repeated("#define A A\n", 1000),
        Repeated("(", 257),
        Repeated(")", 100000),
    };
    // Either answer is accepted here; the case only has to return, and a refusal must come with a
    // reason.
    for (const std::string& source : cases)
    {
        SCOPED_TRACE(source.substr(0, 40));
        std::string reason;
        if (!CShaderSourceGate::Check(source, reason))
        {
            EXPECT_FALSE(reason.empty());
        }
    }
}

// Seeded mutations of shaders with macros, a fixed count: each gets an
// answer, a refusal with its reason.
TEST(ShaderSourceGateTest, MutatedShadersGetAnAnswer)
{
    // The third seed calls macros through another macro and through an alias (H names G), so
    // mutations hit macro expansion paths.
    const std::string seeds[] = {
        kLightingShader,
        kArbProgram,
        "#define F(x) (x + x)\n#define G(x, y) F(x) * F(y)\n#define H G\n" +
            Statement("H(F(1.0), G(2.0, 3.0))"),
    };
    // A fixed seed makes every run's mutations the same each time, so a failure can be reproduced.
    std::mt19937 random(96005);
    size_t passed = 0;
    // Runs per seed; with three seeds this makes the 3 * runs total printed below.
    const size_t runs = 4000;
    for (const std::string& seed : seeds)
    {
        for (size_t run = 0; run < runs; ++run)
        {
            // Each run starts again from the seed, so mutations never pile up across runs.
            std::string mutated = seed;
            MutateBytes(mutated, random, SByteMutation{6, 40, 200});
            std::string reason;
            if (CShaderSourceGate::Check(mutated, reason))
                ++passed;
            else
                EXPECT_FALSE(reason.empty());
        }
    }
    // Only the share that passed is printed; no expectation rests on it.
    std::printf("%zu of %zu mutated shaders passed\n", passed, 3 * runs);
}

} // namespace
