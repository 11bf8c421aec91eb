// The art index: which frame names the sprite sheets of the art set hold, read from the sheets'
// property lists whether or not their textures can be made. Rules read animation lengths through
// it, so a run that draws and one that does not see the same frames. Main thread only.
//
// Frame names are paths: a folder, '/', and the frame's file name. A folder holds an animation
// when its frames are named so that their ascending order is the order they play in (see the
// README's art layout).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace art {

class ArtInfo {
public:
    ArtInfo() = default;
    ArtInfo(const ArtInfo&) = delete;
    ArtInfo& operator=(const ArtInfo&) = delete;

    // Adds the frame names of the sheet `plist` (a resource path) to the index; once per sheet.
    // False, with a warning, when the sheet cannot be read or holds no frames.
    bool addSheet(const std::string& plist);
    // Adds frame names made without a sheet.
    void addFrameNames(const std::vector<std::string>& names);

    bool hasSheet(std::string_view plist) const { return m_sheets.find(plist) != m_sheets.end(); }
    bool hasFrame(std::string_view name) const { return m_frames.find(name) != m_frames.end(); }
    // The frames directly in `folder` (a name ending with '/'), in ascending order; frames of
    // folders inside it are not among them.
    std::vector<std::string> framesInFolder(std::string_view folder) const;
    std::size_t frameCount() const { return m_frames.size(); }

private:
    std::set<std::string, std::less<>> m_sheets;
    std::set<std::string, std::less<>> m_frames;
};

} // namespace art
