// How nodes count their references to a GPU program state.
//
// A program state is an Object of the render backend, which is built on the core, so the core
// cannot see that the one derives from the other. The program state's constructor installs
// these two functions: they are therefore set before any node can be given a program state.
#pragma once

namespace ax::backend {
class ProgramState;
}  // namespace ax::backend

namespace ax {

class ProgramStateReferences {
public:
    using Function = void (*)(backend::ProgramState*);

    // Installs the program state's retain and release; the same pair every time.
    static void install(Function retain, Function release);
    // Nothing for null.
    static void retain(backend::ProgramState* state);
    static void release(backend::ProgramState* state);
};

}  // namespace ax
