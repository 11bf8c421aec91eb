// The animation of a layout source: its "Animation" element (duration, speed and timelines of key
// frames) and "AnimationList" element (named frame ranges), written as the layout file's action
// section. See the README for the elements.
#pragma once

#include <string>

#include <flatbuffers/flatbuffers.h>
#include <pugixml.hpp>

namespace layoutc {

struct ActionSection {
    flatbuffers::Offset<flatbuffers::Table> action;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>> animationList;
};

// Writes both tables into `builder` (outside any table being built); false with `error` when a
// timeline holds an element that is no key frame.
bool writeActionSection(pugi::xml_node animation, pugi::xml_node animationList, flatbuffers::FlatBufferBuilder& builder,
                        ActionSection& written, std::string* error);

}  // namespace layoutc
