// ax::backend::ProgramState: the per-draw bindings (uniforms, textures) of a GPU program.
//
// This form carries the program it was made for; the uniform and texture bindings come with
// the programs themselves.
#pragma once

#include "base/Object.h"

namespace ax::backend {

class Program;

class ProgramState : public Object {
public:
    // A new program state for the program (reference count 1, owned by the caller).
    explicit ProgramState(Program* program) : _program(program) {}
    ~ProgramState() override = default;

    Program* getProgram() const { return _program; }

private:
    Program* _program = nullptr;
};

}  // namespace ax::backend
