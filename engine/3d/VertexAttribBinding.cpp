/*
 * Matches a mesh's vertex attributes by name with the active attributes of a shader program and
 * writes the matches into the program state's vertex layout. create first searches a table shared
 * by the whole process, and only a new pair goes through init. The table holds plain pointers,
 * which the destructor takes out again.
 */
#include "3d/VertexAttribBinding.h"

#include "3d/MeshVertexData.h"
#include "base/VertexAttribute.h"
#include "renderer/Material.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/VertexLayout.h"

#include <functional>
#include <unordered_map>
#include <utility>

namespace ax {

namespace vertexattribbinding {

using Key = std::pair<const MeshIndexData*, const backend::ProgramState*>;

struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept
    {
        const std::size_t a = std::hash<const void*>()(key.first);
        const std::size_t b = std::hash<const void*>()(key.second);
        // The shifted copies of the first hash make the order of the pair count; a plain XOR would
        // give zero for any two equal hashes.
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

// Every live binding by its pair; only looked up, never walked, so its order never shows.
std::unordered_map<Key, VertexAttribBinding*, KeyHash>& bindings()
{
    // Allocated once and never deleted, so a binding destroyed during static teardown can still
    // erase its entry.
    static auto* map = new std::unordered_map<Key, VertexAttribBinding*, KeyHash>();
    return *map;
}

} // namespace vertexattribbinding

VertexAttribBinding* VertexAttribBinding::create(MeshIndexData* meshIndexData, Pass* pass)
{
    if (meshIndexData == nullptr || pass == nullptr || pass->getProgramState() == nullptr)
        return nullptr;
    auto& bindings = vertexattribbinding::bindings();
    const vertexattribbinding::Key key(meshIndexData, pass->getProgramState());
    // A hit returns the binding as it is: the layout is not written again, and the caller gets no
    // reference of its own.
    if (auto found = bindings.find(key); found != bindings.end())
        return found->second;
    auto* binding = new VertexAttribBinding();
    binding->init(meshIndexData, pass);
    binding->autorelease();
    bindings.emplace(key, binding);
    return binding;
}

VertexAttribBinding::~VertexAttribBinding()
{
    // The key is made of addresses. The entry goes before the references do, so no other object
    // can take over either address while the old entry is still filed.
    vertexattribbinding::bindings().erase(vertexattribbinding::Key(_meshIndexData, _programState));
    if (_meshIndexData != nullptr)
        _meshIndexData->release();
    if (_programState != nullptr)
        _programState->release();
}

std::size_t VertexAttribBinding::liveCount()
{
    return vertexattribbinding::bindings().size();
}

bool VertexAttribBinding::init(MeshIndexData* meshIndexData, Pass* pass)
{
    _meshIndexData = meshIndexData;
    _meshIndexData->retain();
    _programState = pass->getProgramState();
    _programState->retain();
    _enabledAttributes = 0;

    backend::VertexLayout* layout = _programState->getMutableVertexLayout();
    std::size_t offset = 0;
    const MeshVertexData* owner = meshIndexData->getMeshVertexData();
    if (owner != nullptr) {
        const auto& attributes = owner->getVertexAttributes();
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            const MeshVertexAttribute& attribute = attributes[i];
            // An attribute of an unknown kind is never looked up, but keeps its room.
            if (attribute.attribute >= 0) {
                const std::string name = vertexAttributeName(static_cast<VertexAttributeKind>(attribute.attribute));
                if (const backend::AttributeBindInfo* found = name.empty() ? nullptr : getVertexAttribValue(name)) {
                    layout->setAttribute(name, found->location, static_cast<backend::VertexFormat>(attribute.format),
                                         offset, false);
                    // The mask has 32 bits, so a later attribute still enters the layout but gets
                    // no bit. With only attributes 0 and 2 in the program, the mask is 5.
                    if (i < 32)
                        _enabledAttributes |= 1u << i;
                }
            }
            // Advances for unmatched attributes too, because their bytes are still in the
            // interleaved vertex. With sizes 12, 12 and 8, the third sits at offset 24 even if the
            // program lacks the second, and the stride is 32.
            offset += static_cast<std::size_t>(vertexFormatSize(attribute.format));
        }
    }
    // Without an owning mesh the loop is skipped and the stride is 0.
    layout->setStride(offset);
    return true;
}

bool VertexAttribBinding::hasAttribute(std::int32_t kind) const
{
    const std::string name = vertexAttributeName(static_cast<VertexAttributeKind>(kind));
    // A kind that has no name counts as absent.
    return !name.empty() && getVertexAttribValue(name) != nullptr;
}

const backend::AttributeBindInfo* VertexAttribBinding::getVertexAttribValue(std::string_view name) const
{
    if (_programState == nullptr || _programState->getProgram() == nullptr)
        return nullptr;
    const auto& attributes = _programState->getProgram()->getActiveAttributes();
    const auto found = attributes.find(std::string(name));
    return found != attributes.end() ? &found->second : nullptr;
}

} // namespace ax
