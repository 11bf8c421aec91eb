// What the settings need of the script command table: registering the text commands that change
// a setting, and dropping them again. Declared here so the settings stay below scripting;
// scripting::CommandManager implements it, and whoever builds both hands one to the other.
#pragma once

#include <functional>
#include <string>

namespace core {

class CommandRegistry {
public:
    using TextCommand = std::function<void(const std::string&)>;
    using TextPairCommand = std::function<void(const std::string&, const std::string&)>;

    // Adds a command taking one text argument, owned by `owner`.
    virtual void registerTextCommand(const std::string& name, TextCommand handler, std::string help, const void* owner) = 0;
    // Adds a command taking two text arguments, owned by `owner`.
    virtual void registerTextPairCommand(const std::string& name, TextPairCommand handler, std::string help,
        const void* owner) = 0;
    // Removes every command of `owner`.
    virtual void unregisterOwner(const void* owner) = 0;

protected:
    ~CommandRegistry() = default;
};

} // namespace core
