// ax::VertexAttribBinding: for one part (ax::MeshIndexData) drawn by one pass's program state, the
// vertex layout of that state built from the mesh's attributes. Bindings are shared: every live
// binding is filed under its (index data, program state) pair, and creating one for a pair that
// has one returns it. The file never keeps a binding alive; a binding leaves it when destroyed.
#pragma once

#include "base/Object.h"
#include "renderer/backend/Types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ax {

class MeshIndexData;
class Pass;

namespace backend {
class ProgramState;
}

class VertexAttribBinding : public Object {
public:
    /// The binding of the pair (index data, the pass's program state), made when there is none.
    static VertexAttribBinding* create(MeshIndexData* meshIndexData, Pass* pass);
    ~VertexAttribBinding() override;

    /// Whether the program has the attribute of that kind (VertexAttributeKind numbering).
    bool hasAttribute(std::int32_t kind) const;
    /// The program's active attribute of that name, or null.
    const backend::AttributeBindInfo* getVertexAttribValue(std::string_view name) const;
    /// Bit i set when the mesh's attribute i is in the program.
    std::uint32_t getEnabledAttributes() const { return _enabledAttributes; }
    MeshIndexData* getMeshIndexData() const { return _meshIndexData; }
    backend::ProgramState* getProgramState() const { return _programState; }

    /// Number of live bindings.
    static std::size_t liveCount();

private:
    VertexAttribBinding() = default;
    bool init(MeshIndexData* meshIndexData, Pass* pass);

    MeshIndexData* _meshIndexData = nullptr;
    backend::ProgramState* _programState = nullptr;
    std::uint32_t _enabledAttributes = 0;
};

} // namespace ax
