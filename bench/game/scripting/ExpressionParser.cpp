// Speed of the expression language: scanning and parsing typical expressions, and evaluating a
// parsed expression that calls two queries.
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ExpressionParser.h"
#include "scripting/QueryManager.h"
#include "scripting/Scanner.h"
#include "state/EntityManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Measures the two costs of an expression apart: turning text into a parsed expression, and
// evaluating one already parsed. Both benchmarks go through tokenize and then parseExpression, the
// first inside its timed loop and the second once before it. The sample texts feed only the first
// benchmark.
const std::vector<std::string> kTypical = {
    "gameTurn() == 3",
    "phasingSide() == 1",
    "triggerVar(\"Reinforcements\", \"arrived\") != 1",
    "unitID == 5",
    "gameTurn() >= 8 - phasingSide() * 2",
    "entityExists(attackerID)",
    "(gameTurn() + 1) % 2 == 0",
    "\"Turn \" + gameTurn()",
};

std::vector<scripting::Token> tokenize(const std::string& text)
{
    scripting::Scanner scanner;
    scanner.scanString(text);
    std::vector<scripting::Token> tokens;
    // The End token stops the loop without being stored, so the parser finds the end of the text
    // from the pointer range it is given.
    for (scripting::TokenType type; (type = scanner.next()) != scripting::TokenType::End;)
        tokens.push_back(scanner.token(type));
    return tokens;
}

// Scans and parses 10,000 typical expressions per iteration.
void BM_Parse10000Expressions(benchmark::State& state)
{
    state::EntityManager entities;
    core::Config config("/nonexistent/");
    scripting::QueryManager queries(entities, config);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // The eight texts take turns, so each is scanned and parsed 1,250 times per iteration.
            // A new scanner and token vector are made every time, and their cost is part of the
            // figure.
            const auto tokens = tokenize(kTypical[static_cast<size_t>(i) % kTypical.size()]);
            std::string error;
            size_t consumed = 0;
            auto expression = scripting::parseExpression(queries, tokens.data(), tokens.data() + tokens.size(), error, consumed);
            benchmark::DoNotOptimize(expression);
        }
    }
}
BENCHMARK(BM_Parse10000Expressions)->Unit(benchmark::kMillisecond);

// Evaluates "gameTurn() >= phasingSide() + 2" as a truth value against a game with a turn counter.
void BM_EvaluateTwoQueries(benchmark::State& state)
{
    state::EntityManager entities;
    auto turnCounter = std::make_unique<components::TurnCounterComponent>();
    // With turn 4 and side 1 the expression compares 4 >= 1 + 2 and comes out true.
    turnCounter->gameTurn = 4;
    turnCounter->phasingSide = 1;
    entities.addComponent(std::move(turnCounter), entities.createEntity(false));
    core::Config config("/nonexistent/");
    scripting::QueryManager queries(entities, config);
    const auto tokens = tokenize("gameTurn() >= phasingSide() + 2");
    std::string error;
    size_t consumed = 0;
    // Parsing stays outside the loop, so the loop times evaluateBool alone on the same expression.
    const auto expression = scripting::parseExpression(queries, tokens.data(), tokens.data() + tokens.size(), error, consumed);
    const scripting::EvaluationContext context;
    for (auto _ : state)
        benchmark::DoNotOptimize(expression->evaluateBool(context));
}
BENCHMARK(BM_EvaluateTwoQueries)->Unit(benchmark::kNanosecond);

} // namespace
