/*
 * Runs a unit's candidate orders through linked filters, narrowing the list until one order is
 * left or the links end. Each round scores the survivors of the round before, then passes on
 * either the marked ones or the top-scored ones. The filters must be linked before the walk, since
 * their children decide where it continues.
 */
#include "ai/OrderFilterNode.h"

#include "ai/Candidates.h"

#include <cmath>

namespace ai {

namespace {
constexpr float kScoreTolerance = 1.1920929e-7f;
}

Candidate visitFilterTree(OrderFilterNode& first, const Candidates& candidates, uint32_t unit, uint32_t side,
                          const staticmodel::World& world)
{
    OrderFilterNode* filter = &first;
    Candidates current = candidates;
    while (true) {
        std::vector<float> scores(current.size(), 0.0f);
        filter->evaluate(current, scores, unit, side, world);

        // Starting at 0 lets zero scores tie: scores 0, 2, 2, 1 first keep the 0, then drop it for
        // the two 2s.
        float best = 0.0f;
        Candidates marked;
        Candidates top;
        for (std::size_t i = 0; i < current.size(); ++i) {
            const float score = scores[i];
            if (score < 0.0f) {
                marked.push_back(current[i]);
            } else if (score > best) {
                top.clear();
                top.push_back(current[i]);
                best = score;
            } else if (std::fabs(score - best) < kScoreTolerance) {
                top.push_back(current[i]);
            }
            // Anything else, a score that is not a number included, is dropped.
        }

        if (!marked.empty()) {
            if (filter->left() == nullptr || marked.size() == 1) {
                return marked.front();
            }
            filter = filter->left();
            current = std::move(marked);
            continue;
        }
        if (filter->right() != nullptr) {
            // An empty list, left when no score was a number, is passed on too and ends as an
            // empty Candidate.
            if (top.size() == 1) {
                return top.front();
            }
            filter = filter->right();
            current = std::move(top);
            continue;
        }
        // The end of the chain: the last candidate that is not a morph, else the first morph.
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            if (orderType(**it) != orders::OrderType::Morph) {
                return *it;
            }
        }
        return top.empty() ? Candidate{} : top.front();
    }
}

void linkChain(std::initializer_list<OrderFilterNode*> filters)
{
    OrderFilterNode* previous = nullptr;
    for (OrderFilterNode* filter : filters) {
        if (previous != nullptr) {
            // Overwrites the null children set one pass earlier, so only the last filter keeps
            // them and ends the chain.
            previous->setChildren(filter, filter);
        }
        filter->setChildren(nullptr, nullptr);
        previous = filter;
    }
}

} // namespace ai
