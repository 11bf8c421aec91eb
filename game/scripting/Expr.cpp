/*
 * Evaluates the nodes of a script expression tree as a truth value, a number or a text. A call on
 * the root works downwards: each node asks its operands for the form it needs and combines the
 * results, and variables are looked up in the EvaluationContext passed along. The three forms are
 * computed separately, so one node may round or compare differently depending on the form asked
 * for. Operands are evaluated anew on every call, as no result is stored.
 */
#include "scripting/Expr.h"

#include "scripting/EvaluationContext.h"
#include "scripting/QueryRecord.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace scripting {

namespace {

// True means within kTruthTolerance of 1; being nonzero is not enough. Not-a-number is false
// because its comparison fails.
bool isTrue(double value)
{
    return std::fabs(value - 1.0) <= kTruthTolerance;
}

// Truncates toward zero; negative and not-a-number give 0, values above the range its maximum.
uint32_t toUnsigned(double value)
{
    // Written as a negation so that not-a-number, for which every ordered comparison is false,
    // also ends here.
    if (!(value > 0.0))
        return 0;
    // Must come before the cast, since converting a double outside the target range is undefined.
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(value);
}

std::string truthText(bool value)
{
    return value ? "1" : "0";
}

} // namespace

std::string fixedText(double value)
{
    char buffer[400]; // "%f" of the largest double needs 316 characters
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string singleFixedText(double value)
{
    // Rounding to single precision first can change the digits: 16777217 becomes
    // "16777216.000000".
    return fixedText(static_cast<float>(value));
}

// Accepts what strtod reads as a number, with blanks allowed on both sides. "12 " passes, while
// "12a", a lone blank and the empty text don't.
bool isNumericText(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    std::strtod(begin, &end);
    if (end == begin)
        return false;
    for (; *end; ++end) {
        if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')
            return false;
    }
    // strtod stops at an embedded NUL byte; what follows it is not blank.
    return static_cast<size_t>(end - begin) == text.size();
}

// --- FloatExpr --------------------------------------------------------------------------------

bool FloatExpr::evaluateBool(const EvaluationContext&) const
{
    return isTrue(m_value);
}

std::string FloatExpr::evaluateString(const EvaluationContext&) const
{
    // Keeps six decimals even for whole numbers, so 3 becomes "3.000000", whereas a function
    // result of 3 becomes "3".
    return fixedText(m_value);
}

// --- VariableExpr -----------------------------------------------------------------------------

bool VariableExpr::evaluateBool(const EvaluationContext& context) const
{
    return context.variableTruth(m_name);
}

double VariableExpr::evaluateNumber(const EvaluationContext& context) const
{
    return context.variableNumber(m_name);
}

std::string VariableExpr::evaluateString(const EvaluationContext& context) const
{
    auto text = context.variableText(m_name);
    // A name for which the context has no text evaluates to itself, so a bare word in a script can
    // serve as a text.
    return text ? std::move(*text) : m_name;
}

// --- FunctionExpr -----------------------------------------------------------------------------

const Expr* FunctionExpr::operand(size_t index) const
{
    return index < m_arguments.size() ? m_arguments[index].get() : nullptr;
}

// Converts the arguments to the kinds the query function takes and calls it. The position of the
// function's type in the variant selects the conversion.
float FunctionExpr::call(const EvaluationContext& context) const
{
    const std::string& code = m_query.code();
    // The cases below index the arguments without a check of their own, so too few of them end the
    // call with 0 before any is evaluated. Surplus arguments are ignored.
    if (m_arguments.size() < code.size()) {
        logger_log(LOGGER_WARNING, "Needed %lu parameters, but only have %lu in a function.",
            static_cast<unsigned long>(code.size()), static_cast<unsigned long>(m_arguments.size()));
        return 0.0f;
    }
    const auto number = [&](size_t i) { return m_arguments[i]->evaluateNumber(context); };
    const auto text = [&](size_t i) { return m_arguments[i]->evaluateString(context); };
    const QueryRecord::Function& function = m_query.function();
    switch (function.index()) {
    case 0:
        return std::get<0>(function)();
    case 1:
        return std::get<1>(function)(static_cast<float>(number(0)));
    case 2:
        return std::get<2>(function)(toUnsigned(number(0)));
    case 3:
        return std::get<3>(function)(text(0));
    case 4: {
        // The first argument is evaluated in a statement of its own because C++ doesn't fix the
        // order in which call arguments are evaluated. The other two-parameter cases do the same,
        // which keeps evaluation left to right.
        const std::string first = text(0);
        return std::get<4>(function)(first, toUnsigned(number(1)));
    }
    case 5: {
        const uint32_t first = toUnsigned(number(0));
        return std::get<5>(function)(first, text(1));
    }
    case 6: {
        const std::string first = text(0);
        return std::get<6>(function)(first, text(1));
    }
    case 7: {
        const uint32_t first = toUnsigned(number(0));
        return std::get<7>(function)(first, toUnsigned(number(1)));
    }
    }
    logger_log(LOGGER_WARNING, "Unrecognised query codes: '%s'", code.c_str());
    return 0.0f;
}

bool FunctionExpr::evaluateBool(const EvaluationContext& context) const
{
    return std::fabs(call(context) - 1.0f) <= static_cast<float>(kTruthTolerance);
}

double FunctionExpr::evaluateNumber(const EvaluationContext& context) const
{
    return call(context);
}

// Writes a result close to a whole number without decimals and others with six: 3 gives "3" and
// 2.5 gives "2.500000".
std::string FunctionExpr::evaluateString(const EvaluationContext& context) const
{
    const float value = call(context);
    const double whole = std::nearbyint(static_cast<double>(value)) + 0.0; // + 0.0 turns -0 into 0
    // For an infinite or not-a-number result the difference is not a number, so the test fails and
    // fixedText() writes the value.
    if (std::fabs(static_cast<double>(value) - whole) <= kTruthTolerance) {
        // Enough room, as the largest float has 39 digits before the point.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", whole);
        return buffer;
    }
    return fixedText(value);
}

// --- NegativeExpr -----------------------------------------------------------------------------

bool NegativeExpr::evaluateBool(const EvaluationContext& context) const
{
    // True when the operand is close to -1, since the sign is changed before the test; this is no
    // logical "not".
    return isTrue(-m_operand->evaluateNumber(context));
}

double NegativeExpr::evaluateNumber(const EvaluationContext& context) const
{
    return -m_operand->evaluateNumber(context);
}

std::string NegativeExpr::evaluateString(const EvaluationContext& context) const
{
    return fixedText(-m_operand->evaluateNumber(context));
}

// --- Two-operand nodes ------------------------------------------------------------------------

const Expr* BinaryExpr::operand(size_t index) const
{
    return index == 0 ? m_left.get() : index == 1 ? m_right.get() : nullptr;
}

// Reads the members, not the parameters, because the base constructor has already moved the
// operands out of the parameters. One text operand makes the whole sum a text, so in a chain of
// sums the property passes upwards.
SumExpr::SumExpr(ExprPtr left, ExprPtr right)
    : BinaryExpr(std::move(left), std::move(right))
    , m_isString(m_left->isString() || m_right->isString())
{
}

bool SumExpr::evaluateBool(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    const double right = m_right->evaluateNumber(context);
    // Tests the sum after rounding it to single precision, while evaluateNumber() returns it in
    // double precision.
    return isTrue(static_cast<float>(left + right));
}

double SumExpr::evaluateNumber(const EvaluationContext& context) const
{
    // A separate statement makes the left operand run first, as C++ leaves the order within a + b
    // open. The other arithmetic nodes and the comparisons follow the same pattern.
    const double left = m_left->evaluateNumber(context);
    return left + m_right->evaluateNumber(context);
}

std::string SumExpr::evaluateString(const EvaluationContext& context) const
{
    if (m_isString) {
        // A trigger that joins a text to itself on every event would double it until memory ends.
        std::string text = m_left->evaluateString(context);
        const std::string right = m_right->evaluateString(context);
        const size_t length = text.size() + right.size();
        if (length <= kMaxScriptTextLength)
            return text += right;
        // Appends only as much of the right text as still fits. With a limit of 10, a left text of
        // 8 and a right one of 5, 2 characters are added and the reported length is 13. The min
        // keeps the unsigned subtraction from wrapping when the left text alone exceeds the limit.
        text.append(right, 0, kMaxScriptTextLength - std::min(text.size(), kMaxScriptTextLength));
        context.cutText(text, length);
        return text;
    }
    // Two numeric operands are added, not joined: 2 and 3 give "5.000000".
    return singleFixedText(evaluateNumber(context));
}

bool DifferenceExpr::evaluateBool(const EvaluationContext& context) const
{
    return isTrue(evaluateNumber(context));
}

double DifferenceExpr::evaluateNumber(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return left - m_right->evaluateNumber(context);
}

std::string DifferenceExpr::evaluateString(const EvaluationContext& context) const
{
    return singleFixedText(evaluateNumber(context));
}

bool ProductExpr::evaluateBool(const EvaluationContext& context) const
{
    return isTrue(evaluateNumber(context));
}

double ProductExpr::evaluateNumber(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return left * m_right->evaluateNumber(context);
}

std::string ProductExpr::evaluateString(const EvaluationContext& context) const
{
    // Products and quotients are written from the double value, without the rounding to single
    // precision that sums and differences get.
    return fixedText(evaluateNumber(context));
}

bool QuotientExpr::evaluateBool(const EvaluationContext& context) const
{
    return isTrue(evaluateNumber(context));
}

double QuotientExpr::evaluateNumber(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    // The divisor isn't checked. In IEEE arithmetic 1 / 0 gives infinity and 0 / 0 not-a-number,
    // and neither counts as true.
    return left / m_right->evaluateNumber(context);
}

std::string QuotientExpr::evaluateString(const EvaluationContext& context) const
{
    return fixedText(evaluateNumber(context));
}

namespace {

// The single-precision remainder that the truth value and the text of a remainder use.
float singleRemainder(const Expr& left, const Expr& right, const EvaluationContext& context)
{
    // Both operands are rounded before the division, so the result can differ from
    // evaluateNumber(). For 16777217 and 2 the left side becomes 16777216 and the remainder 0,
    // where double precision gives 1.
    const auto l = static_cast<float>(left.evaluateNumber(context));
    const auto r = static_cast<float>(right.evaluateNumber(context));
    return std::fmod(l, r);
}

} // namespace

bool RemainderExpr::evaluateBool(const EvaluationContext& context) const
{
    return isTrue(singleRemainder(*m_left, *m_right, context));
}

double RemainderExpr::evaluateNumber(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    // fmod takes the sign of the left operand, so -7 and 3 give -1, and it also works on
    // fractions: 5.5 and 2 give 1.5.
    return std::fmod(left, m_right->evaluateNumber(context));
}

std::string RemainderExpr::evaluateString(const EvaluationContext& context) const
{
    return fixedText(singleRemainder(*m_left, *m_right, context));
}

bool EqualExpr::evaluateBool(const EvaluationContext& context) const
{
    const std::string left = m_left->evaluateString(context);
    const std::string right = m_right->evaluateString(context);
    // One numeric side is enough to compare by value, so a function's "3" equals a constant's
    // "3.000000" although the texts differ. Two non-numeric texts must match exactly, including
    // case.
    if (isNumericText(left) || isNumericText(right))
        return std::fabs(std::strtod(left.c_str(), nullptr) - std::strtod(right.c_str(), nullptr)) <= kEqualityTolerance;
    return left == right;
}

bool NotEqualExpr::evaluateBool(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return std::fabs(left - m_right->evaluateNumber(context)) > kTruthTolerance;
}

// The four ordering comparisons use the plain numbers without a tolerance, and each is false when
// an operand is not a number.
bool LessThanExpr::evaluateBool(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return left < m_right->evaluateNumber(context);
}

bool GreaterThanExpr::evaluateBool(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return left > m_right->evaluateNumber(context);
}

bool LessThanOrEqualExpr::evaluateBool(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return left <= m_right->evaluateNumber(context);
}

bool GreaterThanOrEqualExpr::evaluateBool(const EvaluationContext& context) const
{
    const double left = m_left->evaluateNumber(context);
    return left >= m_right->evaluateNumber(context);
}

// Comparisons give 1 or 0 as numbers and "1" or "0" as texts, from their truth value.
#define VANDREL_SCRIPT_COMPARISON_VALUES(Name)                                                   \
    double Name::evaluateNumber(const EvaluationContext& context) const                          \
    {                                                                                            \
        return evaluateBool(context) ? 1.0 : 0.0;                                                \
    }                                                                                            \
    std::string Name::evaluateString(const EvaluationContext& context) const                     \
    {                                                                                            \
        return truthText(evaluateBool(context));                                                 \
    }

// evaluateNumber() and evaluateString() both go through the node's evaluateBool(), so the three
// forms of a comparison agree. The text is "1", not the "1.000000" of a constant, which matters
// when it is joined to another text.
VANDREL_SCRIPT_COMPARISON_VALUES(EqualExpr)
VANDREL_SCRIPT_COMPARISON_VALUES(NotEqualExpr)
VANDREL_SCRIPT_COMPARISON_VALUES(LessThanExpr)
VANDREL_SCRIPT_COMPARISON_VALUES(GreaterThanExpr)
VANDREL_SCRIPT_COMPARISON_VALUES(LessThanOrEqualExpr)
VANDREL_SCRIPT_COMPARISON_VALUES(GreaterThanOrEqualExpr)

#undef VANDREL_SCRIPT_COMPARISON_VALUES

} // namespace scripting
