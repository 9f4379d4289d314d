/*
 * Translates the text of an expression into postfix steps in one pass from left to right, with one
 * method per level of precedence. Each level parses its operands before it calls Emit for the
 * operator, so the steps come out in the order a stack machine needs and no tree is built. The
 * levels share the position in the text, the program so far and a running count of the values it
 * would have on its stack. A refusal is thrown and ends the parse, since no level tries to
 * recover.
 */
#include "Expression.h"
#include "ExpressionParts.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <system_error>

using namespace expression_parts;

// ---- the parser ----

class TExpressionParser {
  public:
    // The parser holds a view, so the caller's text must outlive it; Run makes the copy that the
    // result keeps.
    explicit TExpressionParser(std::string_view text) : m_text(text) {}

    // To be called once per parser, as it moves the result out.
    TExpression Run() {
        std::size_t characters = 0;
        for (const char c : m_text) {
            characters += IsContinuation(c) ? 0 : 1;
        }
        if (characters > kMaxExpressionLength) {
            throw EExpressionError(kTooLong, {std::to_string(kMaxExpressionLength)});
        }
        // Blank text is caught here to get its own message; otherwise Primary would report a
        // missing operand.
        SkipBlanks();
        if (m_pos == m_text.size()) {
            throw EExpressionError(kEmpty, {});
        }
        Sum(0);
        SkipBlanks();
        if (m_pos < m_text.size()) {
            // Sum stops at the first character it cannot use, so anything left over is an error,
            // and that character decides which message fits.
            const char c = m_text[m_pos];
            if (c == ')') {
                throw EExpressionError(kUnmatchedParen, {ColumnText()});
            }
            // This is where implied multiplication ends up: 2x is refused at column 2, and 1.2.3
            // at its second full stop.
            if (StartsOperand(c)) {
                throw EExpressionError(kExpectedOperator, {ColumnText()});
            }
            // A comma directly between two digits, as in 2,5, is taken for a decimal comma and
            // gets a message of its own. With a blank beside it, as in 2, 5, it is an unexpected
            // character.
            if (c == ',' && m_pos > 0 && IsDigit(m_text[m_pos - 1]) && m_pos + 1 < m_text.size() &&
                IsDigit(m_text[m_pos + 1])) {
                throw EExpressionError(kDecimalComma, {ColumnText()});
            }
            throw UnexpectedCharacter();
        }
        m_result.m_text = std::string(m_text);
        return std::move(m_result);
    }

  private:
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters. The length limit and the columns both rely on this.
    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
    // Plain range tests do not depend on the locale, and no byte of a multi-byte character can
    // pass them.
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsLetter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool StartsOperand(char c) { return IsDigit(c) || IsLetter(c) || c == '(' || c == '.'; }

    // Turns a byte offset into a column from 1. In "é+" the plus sign is at byte 2 but in column
    // 2, because é takes two bytes.
    std::int32_t ColumnAt(std::size_t pos) const {
        std::int32_t column = 1;
        for (std::size_t i = 0; i < pos && i < m_text.size(); ++i) {
            column += IsContinuation(m_text[i]) ? 0 : 1;
        }
        return column;
    }
    std::string ColumnText() const { return Column(ColumnAt(m_pos)); }

    // Needs m_pos to be inside the text, since it reads the first byte; both callers have checked
    // that.
    EExpressionError UnexpectedCharacter() const {
        // The whole UTF-8 sequence of the character, or U+FFFD for a broken one.
        std::size_t end = m_pos + 1;
        while (end < m_text.size() && IsContinuation(m_text[end])) {
            ++end;
        }
        std::string character(m_text.substr(m_pos, end - m_pos));
        const unsigned char lead = static_cast<unsigned char>(character[0]);
        // The length the lead byte promises is compared with the bytes found. Control characters
        // such as a line feed are replaced as well, so that they do not end up in the message.
        const std::size_t expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (IsContinuation(character[0]) || character.size() != expected ||
            (lead < 0x80 && (lead < 0x20 || lead == 0x7F))) {
            character = "\xEF\xBF\xBD";
        }
        return EExpressionError(kUnexpectedChar, {character, ColumnText()});
    }

    void SkipBlanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }
    // Blanks stay skipped even when the answer is false. That does no harm between tokens, but a
    // caller that wants the column of the token must skip them and take it before calling.
    bool Accept(char c) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // The column is where the parenthesis was expected: sin(x gives column 6.
    void Expect(char closing) {
        if (!Accept(closing)) {
            throw EExpressionError(kMissingParen, {ColumnText()});
        }
    }

    // Appends a step and follows its effect on the run-time stack. The peak becomes m_maxStack,
    // which sizes the evaluator's scratch, so a wrong effect here would let Evaluate write past
    // its end. For 1+2*x the depth goes 1, 2, 3, 2, 1 and the peak is 3.
    void Emit(TExpression::TOp op, std::int32_t column, long double value = 0,
              std::uint8_t function = 0) {
        m_result.m_code.push_back({op, function, column, value});
        switch (op) {
        case TExpression::TOp::Number:
        case TExpression::TOp::X:
            ++m_stack;
            m_result.m_maxStack = std::max(m_result.m_maxStack, m_stack);
            break;
        case TExpression::TOp::Add:
        case TExpression::TOp::Subtract:
        case TExpression::TOp::Multiply:
        case TExpression::TOp::Divide:
        case TExpression::TOp::Power:
            --m_stack;
            break;
        case TExpression::TOp::Function:
            // One argument is replaced by the result, and a second one is consumed: the depth
            // falls by 0 or 1.
            m_stack -= static_cast<std::size_t>(kFunctions[function].Arity - 1);
            break;
        // A member counts as unary because its index is kept inside the step and never reaches the
        // stack.
        case TExpression::TOp::Negate:
        case TExpression::TOp::Member:
            break;
        }
        m_result.m_cost += 1;
    }

    // The depth is checked where a level begins that can call itself again, before it does.
    void CheckDepth(int depth) const {
        // The outermost sum has depth 0, so 100 nested parentheses pass and the next one is
        // refused.
        if (depth > kMaxExpressionDepth) {
            throw EExpressionError(kTooDeep, {std::to_string(kMaxExpressionDepth), ColumnText()});
        }
    }

    void Sum(int depth) {
        CheckDepth(depth);
        Product(depth);
        for (;;) {
            SkipBlanks();
            // Taken after the blanks and before Accept moves on, so that it points at the operator
            // itself.
            const std::int32_t column = ColumnAt(m_pos);
            if (Accept('+')) {
                // Emitting right after each right operand makes the operators left-associative:
                // 5-3-1 becomes 5 3 - 1 - and gives 1.
                Product(depth);
                Emit(TExpression::TOp::Add, column);
            } else if (Accept('-')) {
                Product(depth);
                Emit(TExpression::TOp::Subtract, column);
            } else {
                return;
            }
        }
    }

    void Product(int depth) {
        Unary(depth);
        for (;;) {
            SkipBlanks();
            const std::int32_t column = ColumnAt(m_pos);
            if (Accept('*')) {
                Unary(depth);
                Emit(TExpression::TOp::Multiply, column);
            } else if (Accept('/')) {
                Unary(depth);
                Emit(TExpression::TOp::Divide, column);
            } else {
                return;
            }
        }
    }

    // Negate is emitted after the whole power has been parsed, so -x^2 at x = 3 gives -9. A
    // leading plus counts towards the depth but emits no step.
    void Unary(int depth) {
        CheckDepth(depth);
        SkipBlanks();
        const std::int32_t column = ColumnAt(m_pos);
        if (Accept('-')) {
            Unary(depth + 1);
            Emit(TExpression::TOp::Negate, column);
        } else if (Accept('+')) {
            Unary(depth + 1);
        } else {
            Power(depth);
        }
    }

    // The exponent goes back through Unary and so may hold another power: 2^3^2 becomes 2 3 2 ^ ^
    // and gives 512.
    void Power(int depth) {
        Primary(depth);
        SkipBlanks();
        const std::int32_t column = ColumnAt(m_pos);
        if (Accept('^')) {
            Unary(depth + 1); // right-associative, and 2^-1 is 2^(−1)
            Emit(TExpression::TOp::Power, column);
        }
    }

    void Primary(int depth) {
        SkipBlanks();
        // The end of the text is tested before the character is read; for 2+ the operand is
        // reported missing at column 3.
        if (m_pos == m_text.size()) {
            throw EExpressionError(kExpectedOperand, {ColumnText()});
        }
        const char c = m_text[m_pos];
        if (IsDigit(c) || c == '.') {
            Number();
        } else if (c == '(') {
            ++m_pos;
            Sum(depth + 1);
            Expect(')');
        } else if (IsLetter(c)) {
            Name(depth);
        } else if (c == ')' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^' ||
                   c == ',') {
            throw EExpressionError(kExpectedOperand, {ColumnText()});
        } else {
            throw UnexpectedCharacter();
        }
    }

    // digits [. digits] [(e|E) [+|-] digits], at least one digit before the exponent; read by
    // std::from_chars, which does not look at the locale and rounds correctly.
    void Number() {
        const std::size_t start = m_pos;
        std::size_t digits = 0;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
            ++m_pos;
            ++digits;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
                ++m_pos;
                ++digits;
            }
        }
        if (digits == 0) {
            // The scan may have passed a lone full stop, so the position goes back for the column
            // to point at it.
            m_pos = start;
            throw EExpressionError(kBadNumber, {ColumnText()});
        }
        // An e directly after the digits is always read as an exponent, never as the constant e.
        // So 2e is a bad number, reported at the column where the number starts.
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            std::size_t p = m_pos + 1;
            if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) {
                ++p;
            }
            if (p == m_text.size() || !IsDigit(m_text[p])) {
                const std::int32_t column = ColumnAt(start);
                throw EExpressionError(kBadNumber, {Column(column)});
            }
            while (p < m_text.size() && IsDigit(m_text[p])) {
                ++p;
            }
            m_pos = p;
        }
        long double value = 0;
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        const std::from_chars_result result =
            std::from_chars(first, last, value, std::chars_format::general);
        // 1e5000 is refused here as out of range. Comparing ptr with last makes sure that
        // from_chars has read exactly the characters scanned above.
        if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
            throw EExpressionError(kNumberRange, {Column(ColumnAt(start))});
        }
        Emit(TExpression::TOp::Number, ColumnAt(start), value);
    }

    void Name(int depth) {
        const std::size_t start = m_pos;
        // Digits may follow the first letter, which keeps log10 and atan2 whole.
        while (m_pos < m_text.size() && (IsLetter(m_text[m_pos]) || IsDigit(m_text[m_pos]))) {
            ++m_pos;
        }
        const std::string_view name = m_text.substr(start, m_pos - start);
        const std::int32_t column = ColumnAt(start);
        const std::size_t after = m_pos;
        const bool call = Accept('(');
        const auto notFunction = [&] {
            return EExpressionError(kNotFunction, {std::string(name), Column(column)});
        };
        if (name == "x" || name == "pi" || name == "e") {
            // x(2) is refused as a call rather than read as a product.
            if (call) {
                throw notFunction();
            }
            if (name == "x") {
                Emit(TExpression::TOp::X, column);
                m_result.m_usesX = true;
            } else {
                Emit(TExpression::TOp::Number, column,
                     name == "pi" ? std::numbers::pi_v<long double>
                                  : std::numbers::e_v<long double>);
            }
            return;
        }
        for (std::size_t f = 0; f < std::size(kFunctions); ++f) {
            if (name == kFunctions[f].Name) {
                if (!call) {
                    m_pos = after;
                    throw EExpressionError(kNeedsParen, {std::string(name), Column(column)});
                }
                const int count = Arguments(depth);
                // Checked before Emit, whose stack count takes the table's number of arguments for
                // granted.
                if (count != kFunctions[f].Arity) {
                    throw EExpressionError(
                        kArgumentCount,
                        {std::string(name), std::to_string(kFunctions[f].Arity), Column(column)});
                }
                // The step keeps the row of kFunctions, which both evaluators look up again, so
                // the row number has to fit in 8 bits.
                Emit(TExpression::TOp::Function, column, 0, static_cast<std::uint8_t>(f));
                return;
            }
        }
        for (std::size_t s = 0; s < std::size(kMembers); ++s) {
            if (name == kMembers[s].Name) {
                if (!call) {
                    m_pos = after;
                    throw EExpressionError(kNeedsParen, {std::string(name), Column(column)});
                }
                Member(depth, s, name, column);
                return;
            }
        }
        m_pos = start;
        throw EExpressionError(kUnknownName, {std::string(name), Column(column)});
    }

    // Comma-separated sums up to the closing parenthesis; returns their count.
    int Arguments(int depth) {
        // At least one sum is parsed, so sin() fails in Primary with a missing operand and not
        // with a wrong count.
        int count = 0;
        do {
            Sum(depth + 1);
            ++count;
        } while (Accept(','));
        Expect(')');
        return count;
    }

    // name(index, argument): the index is a value without x, read here once, and the member's
    // cost is its index in recurrence steps.
    void Member(int depth, std::size_t series, std::string_view name, std::int32_t column) {
        // The index is compiled into the common program, run, and then cut out again. P(6/2, x)
        // leaves just X and a Member step with the value 3.
        const std::size_t codeStart = m_result.m_code.size();
        const std::size_t stackBefore = m_stack;
        const bool usedX = m_result.m_usesX;
        // The flag is set aside so that the index is judged alone; otherwise the x in front of x +
        // P(2, x) would make the index 2 look dependent on x.
        m_result.m_usesX = false;
        Sum(depth + 1);
        if (m_result.m_usesX) {
            throw EExpressionError(kIndexDependsOnX, {std::string(name), Column(column)});
        }
        m_result.m_usesX = usedX;
        TExpression index;
        index.m_code.assign(m_result.m_code.begin() + static_cast<std::ptrdiff_t>(codeStart),
                            m_result.m_code.end());
        // This peak also counts values that lay below the index on the stack, so it may be larger
        // than the index needs but not smaller.
        index.m_maxStack = m_result.m_maxStack;
        m_result.m_code.resize(codeStart);
        // The value of the index is not on the run-time stack, so the count returns to what it was
        // before it.
        m_stack = stackBefore;
        // The copied steps keep their columns, so the fault in P(1/0, x) is reported at the
        // division sign, column 4.
        const long double value = index.CheckedValue(0.0L);
        // Written as a negated range so that a NaN is refused too; the second test refuses
        // fractions such as 2.5.
        if (!(value >= 0.0L && value <= static_cast<long double>(INT32_MAX)) ||
            value != floorl(value)) {
            throw EExpressionError(kIndexRange, {std::string(name), Column(column)});
        }
        if (!Accept(',')) {
            SkipBlanks();
            throw EExpressionError(kArgumentCount, {std::string(name), "2", Column(column)});
        }
        Sum(depth + 1);
        // A third argument is caught before Expect, which would report a missing parenthesis
        // instead of the wrong count.
        if (Accept(',')) {
            throw EExpressionError(kArgumentCount, {std::string(name), "2", Column(column)});
        }
        Expect(')');
        Emit(TExpression::TOp::Member, column, value, static_cast<std::uint8_t>(series));
        // Emit has already added 1 for the step, so the Member step of T(1000, x) adds 1001 in
        // all.
        m_result.m_cost += static_cast<std::uint64_t>(value);
    }

    std::string_view m_text;
    // An offset in bytes, not characters; messages go through ColumnAt.
    std::size_t m_pos = 0;
    // Values on the run-time stack after the steps emitted so far; 1 once a whole expression has
    // been parsed.
    std::size_t m_stack = 0;
    TExpression m_result;
};

TExpression TExpression::Parse(std::string_view text) {
    return TExpressionParser(text).Run();
}
