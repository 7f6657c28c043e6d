#include "graphics/engine/ShaderSourceGate.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <vector>

namespace Graphics
{

namespace
{

enum class EToken
{
    Identifier,
    Number,
    Operator,
    Open,
    Close,
    Comma,
    Semicolon,
    Hash,
    LineEnd,
    Other,
};

struct SToken
{
    EToken kind;
    std::string_view text;
};

bool IsIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsIdentifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The source's tokens as the preprocessor sees them: comments and line
// continuations gone, each line's end kept (directives end there).
std::vector<SToken> Tokens(std::string_view source)
{
    static constexpr std::string_view kLongOperators[] = {
        "<<=", ">>=", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
        "||",  "^^",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "##"};
    std::vector<SToken> tokens;
    size_t at = 0;
    const size_t size = source.size();
    while (at < size)
    {
        const char c = source[at];
        if (c == '\\' && at + 1 < size && (source[at + 1] == '\n' || source[at + 1] == '\r'))
        {
            at += source[at + 1] == '\r' && at + 2 < size && source[at + 2] == '\n' ? 3 : 2;
            continue;
        }
        if (c == '\n')
        {
            tokens.push_back({EToken::LineEnd, source.substr(at, 1)});
            ++at;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
        {
            ++at;
            continue;
        }
        if (c == '/' && at + 1 < size && source[at + 1] == '/')
        {
            while (at < size && source[at] != '\n')
                ++at;
            continue;
        }
        if (c == '/' && at + 1 < size && source[at + 1] == '*')
        {
            const size_t end = source.find("*/", at + 2);
            at = end == std::string_view::npos ? size : end + 2;
            continue;
        }
        const size_t start = at;
        if (IsIdentifierStart(c))
        {
            while (at < size && IsIdentifierPart(source[at]))
                ++at;
            tokens.push_back({EToken::Identifier, source.substr(start, at - start)});
            continue;
        }
        if (IsDigit(c) || (c == '.' && at + 1 < size && IsDigit(source[at + 1])))
        {
            // A number with its exponent sign: "1.0e+5" is one token.
            ++at;
            while (at < size && (IsIdentifierPart(source[at]) || source[at] == '.' ||
                                 ((source[at] == '+' || source[at] == '-') &&
                                  (source[at - 1] == 'e' || source[at - 1] == 'E'))))
                ++at;
            tokens.push_back({EToken::Number, source.substr(start, at - start)});
            continue;
        }
        size_t length = 1;
        for (std::string_view candidate : kLongOperators)
        {
            if (source.substr(at, candidate.size()) == candidate)
            {
                length = candidate.size();
                break;
            }
        }
        EToken kind = EToken::Operator;
        switch (c)
        {
        case '(':
        case '[':
        case '{':
            kind = EToken::Open;
            break;
        case ')':
        case ']':
        case '}':
            kind = EToken::Close;
            break;
        case ',':
            kind = EToken::Comma;
            break;
        case ';':
            kind = EToken::Semicolon;
            break;
        case '#':
            kind = length == 1 ? EToken::Hash : EToken::Operator;
            break;
        default:
            kind = std::ispunct(static_cast<unsigned char>(c)) != 0 ? EToken::Operator : EToken::Other;
            break;
        }
        tokens.push_back({kind, source.substr(at, length)});
        at += length;
    }
    return tokens;
}

// Counts that stop growing long before they could wrap.
constexpr uint64_t kHuge = uint64_t{1} << 62;

uint64_t Add(uint64_t a, uint64_t b)
{
    return std::min(kHuge, a + std::min(b, kHuge));
}

uint64_t Multiply(uint64_t a, uint64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > kHuge / b ? kHuge : a * b;
}

// What a stretch of tokens becomes once expanded: its tokens, its
// operators, and (in a function-like macro's body) how often its
// parameters appear, each standing for a whole argument.
struct SWeight
{
    uint64_t tokens = 0;
    uint64_t operators = 0;
    uint64_t uses = 0;

    void Take(const SWeight& other)
    {
        tokens = Add(tokens, other.tokens);
        operators = Add(operators, other.operators);
        uses = Add(uses, other.uses);
    }
};

// Everything the definitions of one name may expand to (the largest of
// them: which one applies depends on conditions the gate does not weigh).
struct SMacro
{
    bool object = false;
    bool function = false;
    // An object-like use.
    SWeight asObject;
    // A call F(args): base + multiplier x the arguments' weight.
    SWeight base;
    uint64_t multiplier = 1;
    // The function-like macro an expansion may end in: "(" right after
    // the use calls it.
    const SMacro* tail = nullptr;
    // The expansion may end in an argument: what a "(" after it calls is
    // known only where it is used.
    bool tailIsParameter = false;
};

struct SDefinition
{
    std::string_view name;
    bool function = false;
    std::vector<std::string_view> parameters;
    std::vector<SToken> body;
};

using CMacros = std::map<std::string_view, SMacro>;

bool OpensGroup(std::string_view keyword)
{
    return keyword == "if" || keyword == "while" || keyword == "for" || keyword == "switch" ||
           keyword == "return";
}

// Weighs tokens with the macros known, as the preprocessor would expand
// them; in a program (not a macro's body) it also watches the nesting and
// the depth of expressions.
class CWeigher
{
public:
    CWeigher(const CMacros& macros, const SDefinition* definition, bool watch)
        : m_macros(macros), m_definition(definition), m_watch(watch)
    {
        m_frames.push_back(SFrame{});
    }

    bool Feed(const std::vector<SToken>& tokens, size_t first, size_t last)
    {
        for (size_t index = first; index < last; ++index)
        {
            const SToken& token = tokens[index];
            const bool nextOpens = index + 1 < last && tokens[index + 1].text == "(";
            if (!Step(token, nextOpens))
                return false;
            m_previous = token;
        }
        return true;
    }

    // The function-like macro that a "(" after what was fed would call.
    const SMacro* Tail() const { return m_tail; }
    bool TailIsParameter() const { return m_tailParameter; }

    // Closes what is left open; the weight of everything fed.
    bool Finish(SWeight& weight)
    {
        while (m_frames.size() > 1)
        {
            if (!Fold())
                return false;
        }
        weight = m_frames.front().inner;
        return true;
    }

    const std::string& Reason() const { return m_reason; }

private:
    enum class EFrame
    {
        Root,
        Group,
        Call,
        Brace,
        Invocation,
    };

    struct SFrame
    {
        EFrame kind = EFrame::Root;
        char close = '\0';
        const SMacro* macro = nullptr;
        SWeight inner;
        // Operators since the frame's expression began (a statement, an
        // argument), for the depth, and the most there were.
        uint64_t depth = 0;
        uint64_t peak = 0;
    };

    bool Step(const SToken& token, bool nextOpens)
    {
        const SMacro* tail = m_tail;
        const bool parameter = m_tailParameter;
        m_tail = nullptr;
        m_tailParameter = false;
        if (tail != nullptr && token.text == "(" && m_invoking == nullptr)
            m_invoking = tail;
        // A call of whatever an argument names: its cost cannot be told
        // from the definitions.
        if (parameter && token.text == "(")
        {
            m_reason = "a macro calls a macro handed to it as an argument";
            return false;
        }
        switch (token.kind)
        {
        case EToken::Identifier:
            return Identifier(token.text, nextOpens);
        case EToken::Operator:
            return Count(SWeight{1, 1, 0});
        case EToken::Open:
            return Open(token.text[0]);
        case EToken::Close:
            return Close(token.text[0]);
        case EToken::Comma:
            if (Top().kind == EFrame::Call || Top().kind == EFrame::Invocation)
            {
                ResetDepth();
                return Count(SWeight{1, 0, 0});
            }
            return Count(SWeight{1, 1, 0});
        case EToken::Semicolon:
            ResetDepth();
            return Count(SWeight{1, 0, 0});
        default:
            return Count(SWeight{1, 0, 0});
        }
    }

    bool Identifier(std::string_view name, bool nextOpens)
    {
        if (m_definition != nullptr)
        {
            const auto& parameters = m_definition->parameters;
            if (std::find(parameters.begin(), parameters.end(), name) != parameters.end())
            {
                m_tailParameter = true;
                return Count(SWeight{0, 0, 1});
            }
        }
        // A macro's own name in its body is not expanded again.
        const bool own = m_definition != nullptr && name == m_definition->name;
        const auto found = own ? m_macros.end() : m_macros.find(name);
        if (found == m_macros.end())
            return Count(SWeight{1, 0, 0});
        const SMacro& macro = found->second;
        if (macro.function && nextOpens)
        {
            m_invoking = &macro;
            return true;
        }
        if (macro.object)
        {
            m_tail = macro.tail;
            m_tailParameter = macro.tailIsParameter;
            return Count(macro.asObject);
        }
        m_tail = &macro;
        return Count(SWeight{1, 0, 0});
    }

    bool Open(char bracket)
    {
        SFrame frame;
        frame.close = bracket == '(' ? ')' : bracket == '[' ? ']' : '}';
        if (m_invoking != nullptr)
        {
            frame.kind = EFrame::Invocation;
            frame.macro = m_invoking;
            m_invoking = nullptr;
        }
        else if (bracket == '{')
        {
            frame.kind = EFrame::Brace;
        }
        else if (bracket == '[')
        {
            // Indexing is an operator of the expression it stands in.
            if (!Count(SWeight{0, 1, 0}))
                return false;
            frame.kind = EFrame::Group;
        }
        else
        {
            const bool afterName = m_previous.kind == EToken::Identifier && !OpensGroup(m_previous.text);
            const bool afterArray = m_previous.text == "]";
            frame.kind = afterName || afterArray ? EFrame::Call : EFrame::Group;
        }
        if (frame.kind != EFrame::Invocation && !Count(SWeight{1, 0, 0}))
            return false;
        m_frames.push_back(frame);
        if (m_watch && m_frames.size() - 1 > CShaderSourceGate::kMaxNesting)
        {
            m_reason = "brackets nest more than " + std::to_string(CShaderSourceGate::kMaxNesting) + " deep";
            return false;
        }
        return CheckDepth();
    }

    bool Close(char bracket)
    {
        // An unmatched closer closes nothing; the compiler refuses it.
        const auto match = std::find_if(m_frames.rbegin(), m_frames.rend() - 1,
                                        [bracket](const SFrame& frame) { return frame.close == bracket; });
        if (match == m_frames.rend() - 1)
            return Count(SWeight{1, 0, 0});
        const bool invocation = match->kind == EFrame::Invocation;
        while (&m_frames.back() != &*match)
        {
            if (!Fold())
                return false;
        }
        if (!invocation && !Count(SWeight{1, 0, 0}))
            return false;
        return Fold();
    }

    // The top frame ends: what it holds joins the frame below, a macro's
    // arguments as often as the macro uses them. A bracket's contents are
    // one operand of the expression around it, as deep as they went; a
    // block ends the statement around it.
    bool Fold()
    {
        const SFrame frame = m_frames.back();
        m_depthSum -= frame.depth;
        m_frames.pop_back();
        if (frame.kind != EFrame::Invocation)
        {
            if (!Accumulate(frame.inner))
                return false;
            if (frame.kind == EFrame::Brace)
            {
                ResetDepth();
                return true;
            }
            return Deepen(frame.peak);
        }
        SWeight weight = frame.inner;
        const uint64_t times = frame.macro->multiplier;
        weight.tokens = Add(frame.macro->base.tokens, Multiply(times, weight.tokens));
        weight.operators = Add(frame.macro->base.operators, Multiply(times, weight.operators));
        weight.uses = Add(frame.macro->base.uses, Multiply(times, weight.uses));
        if (!Count(weight))
            return false;
        m_tail = frame.macro->tail;
        m_tailParameter = frame.macro->tailIsParameter;
        return true;
    }

    // Tokens that stand in the top frame's expression.
    bool Count(const SWeight& weight) { return Accumulate(weight) && Deepen(weight.operators); }

    bool Accumulate(const SWeight& weight)
    {
        SFrame& top = Top();
        top.inner.Take(weight);
        if (m_watch && m_frames.size() == 1 && top.inner.tokens > CShaderSourceGate::kMaxExpandedTokens)
        {
            m_reason = "its macros expand to more than " +
                       std::to_string(CShaderSourceGate::kMaxExpandedTokens) + " tokens";
            return false;
        }
        return true;
    }

    bool Deepen(uint64_t operators)
    {
        SFrame& top = Top();
        top.depth = Add(top.depth, operators);
        top.peak = std::max(top.peak, top.depth);
        m_depthSum = Add(m_depthSum, operators);
        return CheckDepth();
    }

    bool CheckDepth()
    {
        if (!m_watch || Add(m_depthSum, m_frames.size() - 1) <= CShaderSourceGate::kMaxExpressionDepth)
            return true;
        m_reason = "an expression nests more than " + std::to_string(CShaderSourceGate::kMaxExpressionDepth) +
                   " operators deep";
        return false;
    }

    void ResetDepth()
    {
        m_depthSum -= Top().depth;
        Top().depth = 0;
    }

    SFrame& Top() { return m_frames.back(); }

    const CMacros& m_macros;
    const SDefinition* m_definition;
    bool m_watch;
    std::vector<SFrame> m_frames;
    uint64_t m_depthSum = 0;
    const SMacro* m_invoking = nullptr;
    const SMacro* m_tail = nullptr;
    bool m_tailParameter = false;
    SToken m_previous{EToken::LineEnd, std::string_view()};
    std::string m_reason;
};

// The definition a "#define" line makes; false for any other directive.
// first is the index of the token after "#", last the line's end.
bool ReadDefinition(const std::vector<SToken>& tokens, size_t first, size_t last, SDefinition& definition)
{
    if (last - first < 2 || tokens[first].text != "define" || tokens[first + 1].kind != EToken::Identifier)
        return false;
    definition = SDefinition();
    definition.name = tokens[first + 1].text;
    size_t at = first + 2;
    // Function-like only when "(" touches the name.
    if (at < last && tokens[at].text == "(" &&
        tokens[at].text.data() == definition.name.data() + definition.name.size())
    {
        size_t close = at + 1;
        while (close < last && tokens[close].text != ")")
            ++close;
        if (close < last)
        {
            definition.function = true;
            for (size_t index = at + 1; index < close; ++index)
            {
                if (tokens[index].kind == EToken::Identifier)
                    definition.parameters.push_back(tokens[index].text);
            }
            at = close + 1;
        }
    }
    definition.body.assign(tokens.begin() + static_cast<std::ptrdiff_t>(at),
                           tokens.begin() + static_cast<std::ptrdiff_t>(last));
    return true;
}

// Each line that begins with "#": [first, last) after the "#".
template <class F> void ForEachDirective(const std::vector<SToken>& tokens, F&& f)
{
    bool lineStart = true;
    for (size_t index = 0; index < tokens.size(); ++index)
    {
        if (tokens[index].kind == EToken::LineEnd)
        {
            lineStart = true;
            continue;
        }
        if (lineStart && tokens[index].kind == EToken::Hash)
        {
            size_t end = index + 1;
            while (end < tokens.size() && tokens[end].kind != EToken::LineEnd)
                ++end;
            f(index + 1, end);
            index = end - 1;
            continue;
        }
        lineStart = false;
    }
}

// Weighs every macro, those it names first; false when macros name each
// other in a circle.
bool WeighMacros(const std::vector<SDefinition>& definitions, CMacros& macros, std::string& reason)
{
    std::map<std::string_view, std::vector<const SDefinition*>> byName;
    for (const SDefinition& definition : definitions)
        byName[definition.name].push_back(&definition);
    // Who names whom, and how many names each still waits for.
    std::map<std::string_view, std::set<std::string_view>> namedBy;
    std::map<std::string_view, size_t> waiting;
    for (const auto& [name, list] : byName)
    {
        std::set<std::string_view> names;
        for (const SDefinition* definition : list)
        {
            for (const SToken& token : definition->body)
            {
                if (token.kind == EToken::Identifier && token.text != name && byName.count(token.text) != 0)
                    names.insert(token.text);
            }
        }
        waiting[name] = names.size();
        for (std::string_view named : names)
            namedBy[named].insert(name);
    }
    std::deque<std::string_view> ready;
    for (const auto& [name, count] : waiting)
    {
        if (count == 0)
            ready.push_back(name);
    }
    size_t weighed = 0;
    while (!ready.empty())
    {
        const std::string_view name = ready.front();
        ready.pop_front();
        SMacro macro;
        for (const SDefinition* definition : byName[name])
        {
            CWeigher weigher(macros, definition, false);
            SWeight weight;
            if (!weigher.Feed(definition->body, 0, definition->body.size()))
            {
                reason = weigher.Reason();
                return false;
            }
            const SMacro* tail = weigher.Tail();
            macro.tailIsParameter = macro.tailIsParameter || weigher.TailIsParameter();
            weigher.Finish(weight);
            if (tail != nullptr &&
                (macro.tail == nullptr || tail->multiplier > macro.tail->multiplier ||
                 (tail->multiplier == macro.tail->multiplier && tail->base.tokens > macro.tail->base.tokens)))
                macro.tail = tail;
            if (definition->function)
            {
                macro.function = true;
                macro.base.tokens = std::max(macro.base.tokens, weight.tokens);
                macro.base.operators = std::max(macro.base.operators, weight.operators);
                macro.multiplier = std::max({macro.multiplier, weight.uses, uint64_t{1}});
            }
            else
            {
                macro.object = true;
                macro.asObject.tokens = std::max(macro.asObject.tokens, weight.tokens);
                macro.asObject.operators = std::max(macro.asObject.operators, weight.operators);
            }
        }
        // A name defined both ways: a call may be the object-like one
        // followed by a call of what it ends in.
        if (macro.function && macro.object)
        {
            const SWeight tailBase = macro.tail != nullptr ? macro.tail->base : SWeight();
            macro.base.tokens = std::max(macro.base.tokens, Add(macro.asObject.tokens, tailBase.tokens));
            macro.base.operators =
                std::max(macro.base.operators, Add(macro.asObject.operators, tailBase.operators));
            if (macro.tail != nullptr)
                macro.multiplier = std::max(macro.multiplier, macro.tail->multiplier);
        }
        macros[name] = macro;
        ++weighed;
        for (std::string_view user : namedBy[name])
        {
            if (--waiting[user] == 0)
                ready.push_back(user);
        }
    }
    if (weighed != byName.size())
    {
        reason = "its macros expand into each other";
        return false;
    }
    return true;
}

} // namespace

bool CShaderSourceGate::Check(std::string_view source, std::string& reason)
{
    reason.clear();
    if (source.size() > kMaxSourceBytes)
    {
        reason = "the source is " + std::to_string(source.size()) + " bytes; at most " +
                 std::to_string(kMaxSourceBytes) + " are taken";
        return false;
    }
    const std::vector<SToken> tokens = Tokens(source);
    // Every directive, from its "#" to its line's end, and whether it
    // defines a macro.
    struct SDirective
    {
        size_t first;
        size_t last;
        bool definition;
    };
    std::vector<SDirective> directives;
    std::vector<SDefinition> definitions;
    ForEachDirective(tokens,
                     [&](size_t first, size_t last)
                     {
                         SDefinition definition;
                         const bool defines = ReadDefinition(tokens, first, last, definition);
                         if (defines)
                             definitions.push_back(std::move(definition));
                         directives.push_back({first - 1, last, defines});
                     });
    CMacros macros;
    if (!WeighMacros(definitions, macros, reason))
        return false;

    // The program: every line but the directives, then each directive
    // other than a definition on its own (conditions expand macros too).
    std::vector<SToken> program;
    // Line ends matter to directives only: a macro's name and the "(" of
    // its call may stand on different lines.
    size_t next = 0;
    const auto take = [&](size_t first, size_t last)
    {
        for (size_t index = first; index < last; ++index)
        {
            if (tokens[index].kind != EToken::LineEnd)
                program.push_back(tokens[index]);
        }
    };
    for (const SDirective& directive : directives)
    {
        take(next, directive.first);
        next = directive.last;
    }
    take(next, tokens.size());
    CWeigher weigher(macros, nullptr, true);
    SWeight total;
    if (!weigher.Feed(program, 0, program.size()) || !weigher.Finish(total))
    {
        reason = weigher.Reason();
        return false;
    }
    for (const SDirective& directive : directives)
    {
        if (directive.definition)
            continue;
        CWeigher line(macros, nullptr, true);
        SWeight weight;
        if (!line.Feed(tokens, directive.first + 1, directive.last) || !line.Finish(weight))
        {
            reason = line.Reason();
            return false;
        }
        total.Take(weight);
    }
    if (total.tokens > kMaxExpandedTokens)
    {
        reason = "its macros expand to more than " + std::to_string(kMaxExpandedTokens) + " tokens";
        return false;
    }
    return true;
}

} // namespace Graphics
