#include "base/Node.h"

namespace ax {

Node::~Node() = default;

void Node::onEnter() { _running = true; }

void Node::onExit() { _running = false; }

}  // namespace ax
