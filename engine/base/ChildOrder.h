// For engine/base's own sources only: the order in which a node keeps, visits and draws its
// children, shared by the child list and the protected child list.
#pragma once

#include <vector>

namespace ax {

class Node;

namespace detail {

// Sorts by local z order, then by order of arrival, so that children of equal z keep the order
// they came in (or were last re-ordered in).
void sortByLocalZOrder(std::vector<Node*>& nodes);

}  // namespace detail
}  // namespace ax
