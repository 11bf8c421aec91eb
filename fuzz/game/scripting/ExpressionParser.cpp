// Fuzzes the expression parser and the expression tree: the tokens of any bytes give a tree or
// an error, and a tree evaluates as truth value, number and text without crashing.
#include "../../QuietFuzzing.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ExpressionParser.h"
#include "scripting/QueryManager.h"
#include "scripting/Scanner.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const scripting::QueryManager& queries()
{
    static const scripting::QueryManager& manager = [] {
        static scripting::QueryManager m;
        m.addQuery("q", "", [] { return 2.5f; });
        m.addQuery("u", "u", [](uint32_t v) { return static_cast<float>(v); });
        m.addQuery("f", "f", [](float v) { return v; });
        m.addQuery("s", "s", [](const std::string& v) { return static_cast<float>(v.size()); });
        m.addQuery("su", "su", [](const std::string& s, uint32_t v) { return static_cast<float>(s.size() + v); });
        m.addQuery("uu", "uu", [](uint32_t a, uint32_t b) { return static_cast<float>(a) - b; });
        return std::ref(m);
    }();
    return manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logger_setLevel(LOGGER_FATAL);
    scripting::Scanner scanner;
    scanner.scanString(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<scripting::Token> tokens;
    for (scripting::TokenType type; (type = scanner.next()) != scripting::TokenType::End;)
        tokens.push_back(scanner.token(type));
    const scripting::EvaluationContext context;
    // Parse the run piece by piece, as command arguments are, from each top-level comma on.
    size_t at = 0;
    do {
        std::string error;
        size_t consumed = 0;
        scripting::ExprPtr expression = scripting::parseExpression(queries(), tokens.data() + at,
            tokens.data() + tokens.size(), error, consumed);
        if (expression) {
            expression->evaluateBool(context);
            expression->evaluateNumber(context);
            expression->evaluateString(context);
        }
        at += consumed ? consumed : 1;
    } while (at < tokens.size());
    return 0;
}
