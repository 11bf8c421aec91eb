// Compiles the precompiled header the test programs share; holds no code of its own.
