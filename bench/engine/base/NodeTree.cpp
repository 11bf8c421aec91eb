// Node tree speed: visiting an unchanged tree, visiting after the root moved, and adding then
// removing many children.
#include <vector>

#include <benchmark/benchmark.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"

namespace {

// Times visits to a 10,000-node tree and the adding and removing of 10,000 children. The two visit
// benchmarks share buildTree and make one untimed visit first, so the loop measures repeated
// visits only. The three removal benchmarks share addThenRemove and differ only in the Removal
// they pass. Nodes come from create() and would go with the autorelease pool, so each helper
// retains what it needs before clearing that pool ahead of the timing.
constexpr int kNodeCount = 10000;

// A root with 100 children of 99 children each: 10,000 nodes in all.
ax::Node* buildTree() {
    ax::Node* root = ax::Node::create();
    // This reference keeps the root alive when the pool is cleared below, and the caller must
    // release it. Branches and leaves are held by their parents.
    root->retain();
    int made = 1;
    for (int i = 0; i < 100; ++i) {
        ax::Node* branch = ax::Node::create();
        branch->setPosition(static_cast<float>(i), 1.0f);
        // Orders run through -1, 0 and 1, so the children are not added in sorted order and the
        // first visit has sorting to do.
        root->addChild(branch, i % 3 - 1);
        ++made;
        // The count includes the root: 99 full branches bring it to 9,901, the last branch makes
        // 9,902, and its leaves stop at 98 when kNodeCount is reached.
        for (int j = 0; j < 99 && made < kNodeCount; ++j, ++made) {
            ax::Node* leaf = ax::Node::create();
            leaf->setPosition(static_cast<float>(j), 2.0f);
            leaf->setRotation(static_cast<float>(j));
            branch->addChild(leaf, j % 5 - 2);
        }
    }
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    return root;
}

void BM_VisitUnchangedTree(benchmark::State& state) {
    ax::StandardRenderServices::install();
    ax::Renderer* renderer = ax::Director::getInstance()->getRenderer();
    ax::Node* root = buildTree();
    root->visit(renderer, ax::Mat4::IDENTITY, 0);  // sorts and computes every matrix once
    for (auto _ : state) {
        root->visit(renderer, ax::Mat4::IDENTITY, 0);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    root->release();
}
BENCHMARK(BM_VisitUnchangedTree)->Unit(benchmark::kMicrosecond);

void BM_VisitAfterRootMoved(benchmark::State& state) {
    ax::StandardRenderServices::install();
    ax::Renderer* renderer = ax::Director::getInstance()->getRenderer();
    ax::Node* root = buildTree();
    root->visit(renderer, ax::Mat4::IDENTITY, 0);
    float x = 0.0f;
    for (auto _ : state) {
        // A new x each time gives setPosition a real change, so the visit has a moved root to deal
        // with.
        x += 1.0f;
        root->setPosition(x, 0.0f);
        root->visit(renderer, ax::Mat4::IDENTITY, 0);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    root->release();
}
BENCHMARK(BM_VisitAfterRootMoved)->Unit(benchmark::kMicrosecond);

// Which way the children leave again.
enum class Removal { LastFirst, FirstFirst, All };

// Adds all the children and removes them again in each iteration. The parent must be empty at the
// end of an iteration, because the next one adds the same nodes again.
void addThenRemove(benchmark::State& state, Removal removal) {
    ax::Node* parent = ax::Node::create();
    parent->retain();
    parent->onEnter();  // a running parent: every child enters and exits
    std::vector<ax::Node*> children;
    children.reserve(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i) {
        ax::Node* child = ax::Node::create();
        // The vector's own reference lets a child outlive its removal, so the loop creates no
        // nodes and the same ones serve every iteration.
        child->retain();
        children.push_back(child);
    }
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        for (ax::Node* child : children) {
            parent->addChild(child);
        }
        switch (removal) {
        case Removal::LastFirst:
            // Walking backwards means that each removal takes the newest child still attached;
            // FirstFirst takes the oldest.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                parent->removeChild(*it, true);
            }
            break;
        case Removal::FirstFirst:
            for (ax::Node* child : children) {
                parent->removeChild(child, true);
            }
            break;
        case Removal::All:
            parent->removeAllChildren();
            break;
        }
    }
    // One item is a child added and removed, not a single operation.
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    for (ax::Node* child : children) {
        child->release();
    }
    // Balances the onEnter above before the last reference goes.
    parent->onExit();
    parent->release();
}

void BM_AddThenRemoveChildrenLastFirst(benchmark::State& state) { addThenRemove(state, Removal::LastFirst); }
BENCHMARK(BM_AddThenRemoveChildrenLastFirst)->Unit(benchmark::kMicrosecond);

void BM_AddThenRemoveAllChildren(benchmark::State& state) { addThenRemove(state, Removal::All); }
BENCHMARK(BM_AddThenRemoveAllChildren)->Unit(benchmark::kMicrosecond);

void BM_AddThenRemoveChildrenFirstFirst(benchmark::State& state) { addThenRemove(state, Removal::FirstFirst); }
BENCHMARK(BM_AddThenRemoveChildrenFirstFirst)->Unit(benchmark::kMicrosecond);

}  // namespace
