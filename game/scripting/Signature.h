// Signature codes: the 32-bit packed description of a parameter list shared by events, commands
// and queries. Bits 25-28 hold the parameter count; parameter k's kind sits in the two bits
// 23-2k and 24-2k; bit 31 (with bit 29) marks a command that returns a signed whole number.
// Two signatures match only when their codes are equal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace scripting {

enum class ParamKind : uint32_t {
    Unsigned = 0, // 32-bit unsigned
    Signed = 1,   // 32-bit signed
    Float = 2,    // 32-bit float
    String = 3,   // text
};

using SignatureCode = uint32_t;

// Marks the one result-returning command signature.
constexpr SignatureCode kReturnsSignedBits = 0xA0000000u;

// The number of parameters a code describes.
constexpr uint32_t parameterCount(SignatureCode code)
{
    return (code >> 25) & 0xFu;
}

// The kind of parameter `index` of a code.
constexpr ParamKind parameterKind(SignatureCode code, uint32_t index)
{
    return static_cast<ParamKind>((code >> (23 - 2 * index)) & 3u);
}

// The kind a C++ parameter type stands for.
template <typename T>
constexpr ParamKind paramKindOf()
{
    using U = std::remove_cvref_t<T>;
    static_assert(std::is_same_v<U, uint32_t> || std::is_same_v<U, int32_t> || std::is_same_v<U, float>
                      || std::is_same_v<U, std::string>,
        "script parameters are uint32_t, int32_t, float or std::string");
    if constexpr (std::is_same_v<U, uint32_t>)
        return ParamKind::Unsigned;
    else if constexpr (std::is_same_v<U, int32_t>)
        return ParamKind::Signed;
    else if constexpr (std::is_same_v<U, float>)
        return ParamKind::Float;
    else
        return ParamKind::String;
}

// The code of a parameter list given as C++ types.
template <typename... Args>
constexpr SignatureCode signatureOf()
{
    SignatureCode code = static_cast<SignatureCode>(sizeof...(Args)) << 25;
    uint32_t index = 0;
    ((code |= static_cast<SignatureCode>(paramKindOf<Args>()) << (23 - 2 * index++)), ...);
    return code;
}

namespace detail {

// The std::function type of a callable's call operator, used to deduce a callback's signature.
template <typename T>
struct CallableTraits : CallableTraits<decltype(&T::operator())> {
};
template <typename R, typename... Args>
struct CallableTraits<R (*)(Args...)> {
    using Function = std::function<R(Args...)>;
};
template <typename R, typename C, typename... Args>
struct CallableTraits<R (C::*)(Args...) const> {
    using Function = std::function<R(Args...)>;
};
template <typename R, typename C, typename... Args>
struct CallableTraits<R (C::*)(Args...)> {
    using Function = std::function<R(Args...)>;
};

template <typename F>
struct SignatureOfFunction;
template <typename R, typename... Args>
struct SignatureOfFunction<std::function<R(Args...)>> {
    static constexpr SignatureCode code = signatureOf<Args...>();
};

} // namespace detail

} // namespace scripting
