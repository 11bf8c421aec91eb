// Test helpers for component factories: read a component's JSON value the way a state entity is
// read (through the entity factory and a streaming reader), and write one back.
#pragma once

#include "components/ComponentFactory.h"
#include "components/DraftEntity.h"
#include "components/EntityFactory.h"
#include "utils/DataSource.h"
#include "utils/JsonWriter.h"
#include "utils/NestedJsonReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace components::test {

struct ReadResult {
    bool ok = false;
    // The reader's message when the read failed ("<FactoryName>: <text>"), empty otherwise.
    std::string error;
    // The component read (null when the read failed or the factory gave none).
    std::unique_ptr<Component> component;
};

// Reads `json` as the value of `factory`'s component, inside {"<TypeName>": json}.
inline ReadResult read(ComponentFactory& factory, std::string_view json)
{
    state::EntityFactory entityFactory;
    entityFactory.registerFactory(factory);
    DraftEntity draft;
    entityFactory.setDraft(&draft);
    const std::string text = std::string("{\"") + componentTypeName(factory.componentType()) + "\":" + std::string(json) + "}";
    vdl::utils::NestedJsonReader reader;
    ReadResult result;
    result.ok = reader.read(vdl::utils::DataSource::fromText(text.c_str(), "test"), entityFactory);
    result.error = reader.errorMessage();
    entityFactory.setDraft(nullptr);
    if (result.ok)
        result.component = draft.take(factory.componentType());
    return result;
}

// Success when reading `json` fails with a message that contains `error` ("" for a read that
// stops without a message of its own), or, for a null `error`, when it succeeds. For tables of cases: EXPECT_TRUE(test::readOutcome(factory, c.json, c.error)).
inline ::testing::AssertionResult readOutcome(ComponentFactory& factory, std::string_view json, const char* error)
{
    const ReadResult result = read(factory, json);
    if (error == nullptr) {
        if (result.ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "read failed: " << result.error;
    }
    if (result.ok)
        return ::testing::AssertionFailure() << "read succeeded, expected: " << error;
    if (result.error.find(error) == std::string::npos)
        return ::testing::AssertionFailure() << "message '" << result.error << "' lacks '" << error << "'";
    return ::testing::AssertionSuccess();
}

// Reads `json` as a C; null when the read failed (the test sees why through `read`).
template <typename C>
std::unique_ptr<C> readAs(ComponentFactory& factory, std::string_view json)
{
    ReadResult result = read(factory, json);
    if (!result.ok || !result.component || result.component->type() != C::kType)
        return nullptr;
    return std::unique_ptr<C>(static_cast<C*>(result.component.release()));
}

// The JSON value `factory` writes for `component`.
inline std::string write(const ComponentFactory& factory, const Component& component)
{
    vdl::utils::JsonWriter writer;
    factory.write(component, writer);
    return writer.text();
}

// Writes `component`, reads the text back and returns the copy (null when it does not read).
template <typename C>
std::unique_ptr<C> roundTrip(ComponentFactory& factory, const C& component)
{
    return readAs<C>(factory, write(factory, component));
}

} // namespace components::test
