/*
 * Holds the fixed table that ties each reader name to the function returning that reader. The
 * scene loader doesn't use these classes directly for ordinary nodes: it maps a node's class name,
 * appends "Reader" and asks the object factory for the result, so the strings here are lookup keys
 * and must match that rule exactly.
 */
#include "studio/ReaderRegistry.h"

#include "studio/BarReaders.h"
#include "studio/Light3DReader.h"
#include "studio/Node3DReader.h"
#include "studio/NodeReader.h"
#include "studio/PanelReaders.h"
#include "studio/SpriteReaders.h"
#include "studio/TabReaders.h"
#include "studio/ToggleReaders.h"
#include "studio/TextReaders.h"
#include "studio/UserCameraReader.h"
#include "studio/WidgetReader.h"
#include "studio/WidgetReaders.h"

namespace studio {

// A node type mapped to "ListView" is looked up as "ListViewReader", so renaming an entry makes
// its nodes unreadable under the old name. The readers for "ProjectNode" and "SimpleAudio" are
// absent because the loader handles those two types before any lookup.
std::span<const ReaderRecord> readerRecords() {
    static const ReaderRecord records[] = {
        {"NodeReader", &NodeReader::createInstance},
        {"SingleNodeReader", &SingleNodeReader::createInstance},
        {"SpriteReader", &SpriteReader::createInstance},
        {"ParticleReader", &ParticleReader::createInstance},
        {"GameMapReader", &GameMapReader::createInstance},
        {"UserCameraReader", &UserCameraReader::createInstance},
        {"Node3DReader", &Node3DReader::createInstance},
        {"MeshReader", &MeshReader::createInstance},
        {"Particle3DReader", &Particle3DReader::createInstance},
        {"Light3DReader", &Light3DReader::createInstance},
        {"GameNode3DReader", &GameNode3DReader::createInstance},
        // Filed by the loader too, so that a factory emptied by a director's reset finds it.
        {"WidgetReader", &WidgetReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"TextReader", &TextReader::createInstance},
        {"ButtonReader", &ButtonReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
        {"PageViewReader", &PageViewReader::createInstance},
        {"RadioButtonReader", &RadioButtonReader::createInstance},
        {"RadioButtonGroupReader", &RadioButtonGroupReader::createInstance},
        {"TabControlReader", &TabControlReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"RichTextReader", &RichTextReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        {"TextFieldExReader", &TextFieldExReader::createInstance},
        {"TextBMFontReader", &TextBMFontReader::createInstance},
        {"TextAtlasReader", &TextAtlasReader::createInstance},
    };
    // The array is static, so the returned span stays valid for the rest of the program.
    return records;
}

}  // namespace studio
