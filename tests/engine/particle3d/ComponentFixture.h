// A fixture for tests of affectors, observers and event handlers: systems translated from script
// text, a technique to hang components on, particle records made by hand, and no process-wide
// state left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ScriptText.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxCaches.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace particle3dtest {

class ComponentFixture : public testing::Test {
protected:
    void SetUp() override { ax::fxRandomEngine().seed(5489u); }
    void TearDown() override {
        _kept.clear();
        _particles.clear();
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ax::purgeFxCaches();
    }

    // A system kept alive until the test ends.
    ax::FxParticleSystem3D* keep(ax::FxParticleSystem3D* system) {
        system->retain();
        _kept.emplace_back(system);
        return system;
    }

    // The system a script makes, kept. Scripts may be written compactly: two spaces in a row
    // start a new line, and so do the braces of a block ("a { b 1  c 2 }").
    ax::FxParticleSystem3D* translate(const std::string& text) {
        ScriptText script(expandLines(text));
        ax::FxParticleSystem3D* system = keep(ax::FxParticleSystem3D::createEmpty());
        ax::FxAbstractNodeList nodes;
        for (size_t i = 0; script.top(i); ++i) nodes.push_back(script.top(i));
        ax::FxTranslateManager::getInstance()->translateParticleSystem(system, nodes);
        return system;
    }

    // The first technique of a system.
    static ax::FxParticleSystem3D* techniqueOf(ax::FxParticleSystem3D* system, size_t index = 0) {
        return static_cast<ax::FxParticleSystem3D*>(system->getChildren().at(static_cast<ssize_t>(index)));
    }

    // The only technique of a script of one technique block with these lines.
    ax::FxParticleSystem3D* techniqueWith(const std::string& lines) {
        return techniqueOf(translate("system s\n{\n technique t\n {\n" + lines + "\n }\n}\n"));
    }

    // An empty technique inside a system, kept.
    ax::FxParticleSystem3D* technique() {
        ax::FxParticleSystem3D* system = keep(ax::FxParticleSystem3D::createEmpty());
        ax::FxParticleSystem3D* technique = ax::FxParticleSystem3D::createEmpty();
        system->addChild(technique);
        return technique;
    }

    // The first affector of a technique made from the lines, as T.
    template <typename T>
    T* affector(const std::string& lines) {
        const auto& affectors = techniqueWith(lines)->getAffectors();
        T* made = affectors.empty() ? nullptr : dynamic_cast<T*>(affectors[0]);
        EXPECT_NE(made, nullptr) << lines;
        return made;
    }

    // One step of the affector with one particle, as the technique runs it.
    static void step(ax::FxAffector* affector, ax::FxParticle3D* p, float dt = 0.1f) {
        affector->preUpdateAffector(dt);
        affector->process(p, dt, true);
        affector->postUpdateAffector(dt);
    }

    // A visual particle record alive until the test ends.
    ax::FxParticle3D* particle(const ax::Vec3& position = {}, const ax::Vec3& direction = {}) {
        _particles.push_back(std::make_unique<ax::FxParticle3D>());
        ax::FxParticle3D* p = _particles.back().get();
        p->position = position;
        p->direction = direction;
        p->initialDirection = direction;
        return p;
    }

    static std::string expandLines(const std::string& text) {
        std::string lines;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool nextIsSpace = i + 1 < text.size() && text[i + 1] == ' ';
            if (c == ' ' && nextIsSpace) {
                lines += '\n';
                while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
            } else if ((c == '{' || c == '}') && !(c == '{' && i + 1 < text.size() && text[i + 1] == '}')) {
                lines += '\n';
                lines += c;
                lines += '\n';
            } else {
                lines += c;
            }
        }
        return lines;
    }

private:
    struct Releaser {
        void operator()(ax::FxParticleSystem3D* system) const { system->release(); }
    };
    std::vector<std::unique_ptr<ax::FxParticleSystem3D, Releaser>> _kept;
    std::vector<std::unique_ptr<ax::FxParticle3D>> _particles;
};

// The component of type T at index in the list, or null when it is of another class.
template <typename T, typename List>
T* componentAt(const List& list, size_t index = 0) {
    return index < list.size() ? dynamic_cast<T*>(list[index]) : nullptr;
}

}  // namespace particle3dtest
