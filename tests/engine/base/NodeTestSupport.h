// Shared helpers of the node-tree tests: a node that records what happens to it, and a fixture
// that drains the autorelease pool after each test.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/PoolManager.h"

namespace ax::testing {

// A node that appends "<name>:<event>" to a shared journal for each lifecycle call and draw.
class JournalNode : public Node {
public:
    static JournalNode* create(std::vector<std::string>* journal, std::string_view name, int z = 0) {
        auto* node = new JournalNode(journal);
        node->init();
        node->setName(name);
        node->setLocalZOrder(z);
        node->autorelease();
        return node;
    }

    void onEnter() override {
        note("onEnter");
        Node::onEnter();
    }
    void onExit() override {
        note("onExit");
        Node::onExit();
    }
    void onEnterTransitionDidFinish() override {
        note("onEnterTransitionDidFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("onExitTransitionDidStart");
        Node::onExitTransitionDidStart();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        note("draw");
        if (onDraw) {
            onDraw();
        }
    }
    const Mat4& getNodeToParentTransform() const override {
        ++localTransformReads;
        return Node::getNodeToParentTransform();
    }

    uint64_t nameHash() const { return _nameHash; }

    std::function<void()> onDraw;
    mutable int localTransformReads = 0;

private:
    explicit JournalNode(std::vector<std::string>* journal) : _journal(journal) {}
    void note(const char* event) {
        if (_journal) {
            _journal->push_back(std::string(getName()) + ":" + event);
        }
    }

    std::vector<std::string>* _journal;
};

// Drains the frame's autorelease pool when the test ends, as the director does after a frame.
class NodeTreeTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance(); }
    void TearDown() override { drainPool(); }
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // The names of the node's children in list order.
    static std::vector<std::string> childNames(const Node* node) {
        std::vector<std::string> names;
        for (const Node* child : node->getChildren()) {
            names.emplace_back(child->getName());
        }
        return names;
    }
    // Only the journal entries with the given event suffix, as node names.
    static std::vector<std::string> namesOf(const std::vector<std::string>& journal, const std::string& event) {
        std::vector<std::string> names;
        const std::string suffix = ":" + event;
        for (const auto& entry : journal) {
            if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0) {
                names.push_back(entry.substr(0, entry.size() - suffix.size()));
            }
        }
        return names;
    }
};

}  // namespace ax::testing
