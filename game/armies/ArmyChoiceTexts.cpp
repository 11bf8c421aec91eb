/*
 * Passes the text and the held specifications on to ArmySpecChoice for parsing.
 */
#include "armies/ArmyChoiceTexts.h"

#include "armies/ArmySpecChoice.h"

namespace armies {

std::shared_ptr<ArmySpecChoice> ArmyChoiceTexts::parseChoice(const std::string& text)
{
    return ArmySpecChoice::parseChoice(text, m_specs);
}

} // namespace armies
