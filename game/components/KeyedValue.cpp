#include "components/KeyedValue.h"

#include <fmt/format.h>

namespace components::keyed::detail {

std::string formatRefusal(const char* text, std::string_view value, int state)
{
    std::string result;
    const std::string_view format = text == nullptr ? std::string_view() : std::string_view(text);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "{}") == 0) {
            result.append(value);
            ++i;
        } else if (format.compare(i, 7, "{state}") == 0) {
            result.append(std::to_string(state));
            i += 6;
        } else {
            result.push_back(format[i]);
        }
    }
    return result;
}

bool answer(const Refusal& refusal, vdl::utils::JsonHandler& handler, Event event, std::string_view value, int state)
{
    switch (refusal.kind) {
    case Refusal::Kind::Ignore:
        return true;
    case Refusal::Kind::Silent:
        return false;
    case Refusal::Kind::Report:
        handler.reportError(formatRefusal(refusal.text, value, state));
        return false;
    case Refusal::Kind::BaseDefault:
        break;
    }
    // The handler base's own answer (qualified: not the factory's override).
    using Base = vdl::utils::JsonHandler;
    switch (event) {
    case Event::Bool:
        return handler.Base::onBool(false);
    case Event::Int:
        return handler.Base::onInt(0);
    case Event::Uint:
        return handler.Base::onUint(0);
    case Event::Double:
        return handler.Base::onDouble(0.0);
    case Event::String:
        return handler.Base::onString("", 0, true);
    case Event::StartArray:
        return handler.Base::onStartArray();
    case Event::EndArray:
        return handler.Base::onEndArray(0);
    }
    return false;
}

std::string numberText(double value)
{
    return fmt::format("{}", value);
}

} // namespace components::keyed::detail
