/*
 * Reads a window's two actions from JSON text and gives the controller base its constructor and
 * destructor.
 */
#include "menuui/WindowController.h"

#include "menuui/TooltipCollection.h"

#include "base/JsonReader.h"

#include <rapidjson/document.h>

namespace wincontrollers {

WindowActionSpec parseWindowActionSpec(const std::string& text)
{
    WindowActionSpec spec;
    rapidjson::Document document;
    if (!ax::json::parseDocument(document, text.c_str(), text.size()) || !document.IsObject())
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

// Defined here, where TooltipCollection is complete: the unique_ptr in the class needs the full
// type to delete it, and the header only declares it.
WindowController::~WindowController() = default;

} // namespace wincontrollers
