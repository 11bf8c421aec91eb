// The chain of order filters through which the computer player chooses one unit's order.
//
// Each filter looks at the whole candidate list and writes one score per candidate:
// - a negative score marks the candidate as required: if any is marked, only the marked go on;
// - otherwise the highest score goes on, with ties (within 1.1920929e-7 of the best so far);
// - a filter with nothing to say leaves every score at 0, so every candidate goes on.
// `visitFilterTree` walks the chain: marked candidates go to the left child, best-scored ones to
// the right child; a filter without the child it needs ends the walk there.
//
// Filters are plain objects built on the stack of one decision, linked, walked and dropped.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orders {
struct PossibleOrder;
}

namespace ai {

using Candidate = std::shared_ptr<orders::PossibleOrder>;
using Candidates = std::vector<Candidate>;

class OrderFilterNode {
public:
    OrderFilterNode(const OrderFilterNode&) = delete;
    OrderFilterNode& operator=(const OrderFilterNode&) = delete;

    // Writes one score per candidate; every entry of `scores` is 0 on entry.
    virtual void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                          const staticmodel::World& world) = 0;
    virtual std::string getName() const = 0;

    // Where the marked candidates go (left) and where the best-scored ones go (right).
    void setChildren(OrderFilterNode* left, OrderFilterNode* right)
    {
        m_left = left;
        m_right = right;
    }
    OrderFilterNode* left() const { return m_left; }
    OrderFilterNode* right() const { return m_right; }

protected:
    OrderFilterNode() = default;
    ~OrderFilterNode() = default;

private:
    OrderFilterNode* m_left = nullptr;
    OrderFilterNode* m_right = nullptr;
};

// The candidate the chain starting at `first` chooses (one of the given pointers), or empty.
Candidate visitFilterTree(OrderFilterNode& first, const Candidates& candidates, uint32_t unit, uint32_t side,
                          const staticmodel::World& world);

// Links `filters` into one chain, each filter's both children pointing at the next.
void linkChain(std::initializer_list<OrderFilterNode*> filters);

} // namespace ai
