#include "menuui/WindowController.h"

#include "menuui/TooltipCollection.h"

#include <rapidjson/document.h>

namespace wincontrollers {

WindowActionSpec parseWindowActionSpec(const std::string& text)
{
    WindowActionSpec spec;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return spec;
    const auto cancel = document.FindMember("cancelAction");
    if (cancel != document.MemberEnd() && cancel->value.IsString())
        spec.cancelAction.assign(cancel->value.GetString(), cancel->value.GetStringLength());
    const auto next = document.FindMember("continueAction");
    if (next != document.MemberEnd() && next->value.IsString())
        spec.continueAction.assign(next->value.GetString(), next->value.GetStringLength());
    return spec;
}

WindowController::WindowController() = default;

WindowController::~WindowController() = default;

} // namespace wincontrollers
