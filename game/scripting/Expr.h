// The expression syntax tree: every expression of the script language (trigger conditions, if
// conditions, command arguments) as a tree of nodes, evaluated on demand as a truth value, a
// number or a text against an evaluation context.
//
// Index of node classes:
//   FloatExpr, StringExpr, VariableExpr, FunctionExpr      leaves and query calls
//   NegativeExpr                                           unary minus
//   SumExpr, DifferenceExpr, ProductExpr, QuotientExpr,
//   RemainderExpr                                          arithmetic
//   EqualExpr, NotEqualExpr, LessThanExpr, GreaterThanExpr,
//   LessThanOrEqualExpr, GreaterThanOrEqualExpr            comparisons (1 or 0)
//
// Truth of a number: true exactly when it lies within 2^-23 of 1. Operands are evaluated left
// first, once each per call. Evaluation never fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace scripting {

class EvaluationContext;
class QueryRecord;

// Tolerance of a number's truth value.
constexpr double kTruthTolerance = 1.1920928955078125e-7; // 2^-23
// Tolerance of EqualExpr between numbers.
constexpr double kEqualityTolerance = 2.220446049250313e-16; // 2^-52

class Expr {
public:
    virtual ~Expr() = default;

    virtual bool evaluateBool(const EvaluationContext& context) const = 0;
    virtual double evaluateNumber(const EvaluationContext& context) const = 0;
    virtual std::string evaluateString(const EvaluationContext& context) const = 0;

    // The operand nodes: left (or only) first.
    virtual size_t operandCount() const { return 0; }
    virtual const Expr* operand(size_t index) const { return nullptr; }
    // Whether the node is text-valued: only string literals and sums with a text operand are.
    virtual bool isString() const { return false; }
};

using ExprPtr = std::unique_ptr<Expr>;

// Number texts: the six-decimal "%f" form, and the same after rounding to 32-bit float.
std::string fixedText(double value);
std::string singleFixedText(double value);
// Whether a text is a number (strtod consumed something and only blanks follow).
bool isNumericText(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Leaves

class FloatExpr final : public Expr {
public:
    explicit FloatExpr(double value)
        : m_value(value)
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override { return m_value; }
    std::string evaluateString(const EvaluationContext& context) const override;
    double value() const { return m_value; }

private:
    double m_value;
};

class StringExpr final : public Expr {
public:
    explicit StringExpr(std::string text)
        : m_text(std::move(text))
    {
    }
    bool evaluateBool(const EvaluationContext&) const override { return false; }
    double evaluateNumber(const EvaluationContext&) const override { return 0.0; }
    std::string evaluateString(const EvaluationContext&) const override { return m_text; }
    bool isString() const override { return true; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// A name resolved through the context: trigger variable, else event parameter; its own name as
// text (and 0, false) when the context knows neither.
class VariableExpr final : public Expr {
public:
    explicit VariableExpr(std::string name)
        : m_name(std::move(name))
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// A query call. The record belongs to the query manager, which outlives every tree.
class FunctionExpr final : public Expr {
public:
    FunctionExpr(const QueryRecord& query, std::vector<ExprPtr> arguments)
        : m_query(query)
        , m_arguments(std::move(arguments))
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    size_t operandCount() const override { return m_arguments.size(); }
    const Expr* operand(size_t index) const override;
    const QueryRecord& query() const { return m_query; }

private:
    float call(const EvaluationContext& context) const;

    const QueryRecord& m_query;
    std::vector<ExprPtr> m_arguments;
};

// ---------------------------------------------------------------------------------------------
// Operators

class NegativeExpr final : public Expr {
public:
    explicit NegativeExpr(ExprPtr operand)
        : m_operand(std::move(operand))
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    size_t operandCount() const override { return 1; }
    const Expr* operand(size_t index) const override { return index == 0 ? m_operand.get() : nullptr; }

private:
    ExprPtr m_operand;
};

// The shared shape of every two-operand node.
class BinaryExpr : public Expr {
public:
    BinaryExpr(ExprPtr left, ExprPtr right)
        : m_left(std::move(left))
        , m_right(std::move(right))
    {
    }
    size_t operandCount() const override { return 2; }
    const Expr* operand(size_t index) const override;

protected:
    ExprPtr m_left;
    ExprPtr m_right;
};

// A sum adds numbers; it joins texts instead when one of its operands is text-valued.
class SumExpr final : public BinaryExpr {
public:
    SumExpr(ExprPtr left, ExprPtr right);
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    bool isString() const override { return m_isString; }

private:
    bool m_isString;
};

#define VANDREL_SCRIPT_BINARY_EXPR(Name)                                                         \
    class Name final : public BinaryExpr {                                                       \
    public:                                                                                      \
        using BinaryExpr::BinaryExpr;                                                            \
        bool evaluateBool(const EvaluationContext& context) const override;                      \
        double evaluateNumber(const EvaluationContext& context) const override;                  \
        std::string evaluateString(const EvaluationContext& context) const override;             \
    };

VANDREL_SCRIPT_BINARY_EXPR(DifferenceExpr)
VANDREL_SCRIPT_BINARY_EXPR(ProductExpr)
VANDREL_SCRIPT_BINARY_EXPR(QuotientExpr)
VANDREL_SCRIPT_BINARY_EXPR(RemainderExpr)
// Texts compared as numbers when either is numeric (within 2^-52), else byte for byte.
VANDREL_SCRIPT_BINARY_EXPR(EqualExpr)
// Numbers differ by more than 2^-23 (not the negation of EqualExpr).
VANDREL_SCRIPT_BINARY_EXPR(NotEqualExpr)
VANDREL_SCRIPT_BINARY_EXPR(LessThanExpr)
VANDREL_SCRIPT_BINARY_EXPR(GreaterThanExpr)
VANDREL_SCRIPT_BINARY_EXPR(LessThanOrEqualExpr)
VANDREL_SCRIPT_BINARY_EXPR(GreaterThanOrEqualExpr)

#undef VANDREL_SCRIPT_BINARY_EXPR

} // namespace scripting
