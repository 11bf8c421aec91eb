// One named query: the code text of its arguments and the function that answers it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace scripting {

class QueryRecord {
public:
    // One alternative per code text, in this order: "", "f", "u", "s", "su", "us", "ss", "uu".
    using Function = std::variant<std::function<float()>,
        std::function<float(float)>,
        std::function<float(uint32_t)>,
        std::function<float(const std::string&)>,
        std::function<float(const std::string&, uint32_t)>,
        std::function<float(uint32_t, const std::string&)>,
        std::function<float(const std::string&, const std::string&)>,
        std::function<float(uint32_t, uint32_t)>>;

    QueryRecord(std::string code, Function function)
        : m_code(std::move(code))
        , m_function(std::move(function))
    {
    }

    // Which arguments the query takes, in order: 'u' unsigned, 's' text, 'f' float.
    const std::string& code() const { return m_code; }
    const Function& function() const { return m_function; }

private:
    std::string m_code;
    Function m_function;
};

} // namespace scripting
