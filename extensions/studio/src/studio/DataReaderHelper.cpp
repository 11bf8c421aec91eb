// The configuration-file entry and what the forms share. A file is read whole on the calling
// thread and dispatched by its extension through the table of forms; the JSON form is in
// DataReaderJson.cpp, the older forms in their own library.
#include "studio/DataReaderHelper.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>

#include "base/Data.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/ArmatureDataReading.h"

namespace studio {

namespace data_reader_helper {

DataReaderHelper* instance = nullptr;

// Allocated on first use and never deleted, so the list outlives the helper: deleting the helper
// does not forget which paths were read.
std::vector<std::string>& configFilesRead() {
    static auto* files = new std::vector<std::string>();
    return *files;
}

struct Form {
    std::string extension;
    DataReaderHelper::FileContents contents;
    DataReaderHelper::FormReader reader;
};

// Built on the first call, so addForm can be used even during static initialisation. The JSON
// extensions are entered first, and addForm appends behind them.
std::vector<Form>& forms() {
    static auto* table = new std::vector<Form>{
        {".lyj", DataReaderHelper::FileContents::Text, &DataReaderHelper::addDataFromJsonCache},
        {".json", DataReaderHelper::FileContents::Text, &DataReaderHelper::addDataFromJsonCache},
    };
    return *table;
}

}  // namespace data_reader_helper

using namespace data_reader_helper;

DataReaderHelper* DataReaderHelper::getInstance() {
    if (instance == nullptr) {
        instance = new DataReaderHelper();
    }
    return instance;
}

DataReaderHelper::~DataReaderHelper() {
    if (instance == this) {
        instance = nullptr;
    }
}

const std::vector<std::string>& DataReaderHelper::getConfigFilesRead() { return configFilesRead(); }

// The first reader registered for an extension stays; a later one for the same extension is
// ignored, which makes repeated registration harmless. The comparison is exact and includes the
// dot.
void DataReaderHelper::addForm(std::string_view extension, FileContents contents, FormReader reader) {
    auto& table = forms();
    if (std::none_of(table.begin(), table.end(), [&](const Form& form) { return form.extension == extension; })) {
        table.push_back({std::string(extension), contents, reader});
    }
}

void DataReaderHelper::removeConfigFile(const std::string& filePath) {
    auto& files = configFilesRead();
    const auto it = std::find(files.begin(), files.end(), filePath);
    if (it != files.end()) {
        files.erase(it);
    }
}

void DataReaderHelper::addDataFromFile(const std::string& filePath) {
    auto& files = configFilesRead();
    if (std::find(files.begin(), files.end(), filePath) != files.end()) {
        return;
    }
    // Listed before anything is read, so a failed read is not repeated and a nested request for
    // the same path returns at once.
    files.push_back(filePath);

    DataInfo info;
    info.filename = filePath;
    // The prefix keeps its slash: "a/b/hero.json" gives "a/b/", and a bare "hero.json" gives an
    // empty prefix.
    const size_t slash = filePath.find_last_of('/');
    info.baseFilePath = slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);

    auto* fileUtils = ax::FileUtils::getInstance();
    const std::string extension = fileUtils->getFileExtension(filePath);
    const auto& table = forms();
    const auto form = std::find_if(table.begin(), table.end(), [&](const Form& each) { return each.extension == extension; });
    if (form == table.end()) {
        return;
    }
    const std::string fullPath = fileUtils->fullPathForFilename(filePath);
    if (form->contents == FileContents::Bytes) {
        ax::Data bytes;
        {
            // The lock covers only the read and is released before the reader decodes the
            // contents.
            std::lock_guard lock(_fileMutex);
            bytes = fileUtils->getDataFromFile(fullPath);
        }
        // The view points into the local buffer, so a reader has to copy whatever it wants to
        // keep.
        form->reader(std::string_view(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getSize()), info);
        return;
    }
    std::string text;
    {
        std::lock_guard lock(_fileMutex);
        text = fileUtils->getStringFromFile(fullPath);
    }
    form->reader(text, info);
}

// --- Shared by the three forms ------------------------------------------------------------------

namespace armature_reading {

namespace {

// Up to 15 significant digits with a power of ten up to 22 either way: both are exact doubles, so
// one multiplication or division rounds exactly as the C library does. Exponents and longer
// numbers are left to the library.
bool shortDecimal(const char* at, const char* end, bool negative, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxDigits = 15;
    uint64_t mantissa = 0;
    int significant = 0;
    int scale = 0;
    bool anyDigit = false;
    // The cast to unsigned turns characters below '0' into large numbers, so one comparison checks
    // both ends of the digit range.
    for (; at != end && unsigned(*at - '0') < 10; ++at) {
        anyDigit = true;
        mantissa = mantissa * 10 + uint64_t(*at - '0');
        // Leading zeros leave the mantissa at 0 and do not count: "0.00012" has two significant
        // digits but a scale of -5.
        significant += mantissa != 0;
        if (significant > kMaxDigits) return false;
    }
    if (at != end && *at == '.') {
        for (++at; at != end && unsigned(*at - '0') < 10; ++at) {
            anyDigit = true;
            mantissa = mantissa * 10 + uint64_t(*at - '0');
            significant += mantissa != 0;
            --scale;
            if (significant > kMaxDigits) return false;
        }
    }
    // Other text behind the digits is ignored, so "12px" reads as 12. More than 22 decimals would
    // index past the end of the table.
    if (!anyDigit || (at != end && (*at == 'e' || *at == 'E')) || -scale >= int(std::size(kPowers))) {
        return false;
    }
    // For "-12.345" the mantissa is 12345 and the scale -3, so 12345 / 1000 gives 12.345, which is
    // then negated.
    const double magnitude = static_cast<double>(mantissa) / kPowers[-scale];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

// Accepts an optional minus followed by a digit or a point, which refuses a leading plus, a blank,
// "inf" and "nan". On failure the caller's value is left as it was.
bool plainDecimal(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool negative = begin != end && *begin == '-';
    const char* digits = negative ? begin + 1 : begin;
    if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) {
        return false;
    }
    // Without this test "0x1F" would be read as 0, because reading stops at the x.
    if (digits + 1 < end && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        return false;
    }
    if (shortDecimal(digits, end, negative, value)) {
        return true;
    }
    double read = 0;
    // Starts at the sign, not behind it, so the result needs no negating. A number out of range is
    // an error here and leaves the value unchanged.
    const auto [next, error] = std::from_chars(begin, end, read);
    if (error != std::errc()) {
        return false;
    }
    value = read;
    return true;
}

// Casting a double outside the range of int32_t is undefined, so the value is clamped first: 3e9
// becomes 2147483647, and -2.7 is cut to -2. NaN would pass through the clamp and is turned into 0
// beforehand.
int32_t saturatedInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double clamped =
        std::clamp(value, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(clamped);
}

// An unknown type gets a sprite display but keeps its own number in displayType, so code comparing
// the type will not take it for a sprite.
Owned<DisplayData> newDisplay(int32_t type) {
    Owned<DisplayData> display(nullptr);
    switch (static_cast<DisplayType>(type)) {
    case DisplayType::Armature: display = ax::makeRef<ArmatureDisplayData>(); break;
    case DisplayType::Particle: display = ax::makeRef<ParticleDisplayData>(); break;
    default: display = ax::makeRef<SpriteDisplayData>(); break;
    }
    display->displayType = static_cast<DisplayType>(type);
    return display;
}

// With durations, a frame starts at the bone's running total, and its own length is added
// afterwards: from a total of 0, lengths 5, 3 and 4 give the indices 0, 5 and 8 and leave a total
// of 12.
void addFrame(MovementBoneData& bone, FrameData* frame, bool fromDurations) {
    bone.addFrameData(frame);
    if (fromDurations) {
        frame->frameIndex = saturatedInt(bone.duration);
        bone.duration += static_cast<float>(frame->duration);
    }
}

// Goes from the last frame to the first, so each frame is compared with a successor already
// adjusted and a correction carries on to the frames before it. A skew more than half a turn away
// from the next one is shifted by one full turn: -3.0 followed by 3.0 differs by 6.0, so the
// earlier skew becomes about 3.28.
void unwindSkews(MovementBoneData& bone) {
    constexpr double kPi = std::numbers::pi;
    const auto& frames = bone.frames;
    // The test comes before the decrement, so i runs from the last index down to 1, and a list of
    // no or one frame skips the loop.
    for (size_t i = frames.size(); i-- > 1;) {
        const FrameData& later = *frames.at(i);
        FrameData& earlier = *frames.at(i - 1);
        for (auto [next, skew] : {std::pair{later.skewX, &earlier.skewX}, std::pair{later.skewY, &earlier.skewY}}) {
            const double difference = double(next) - double(*skew);
            if (difference < -kPi || difference > kPi) {
                *skew = static_cast<float>(difference < 0 ? double(*skew) - 2 * kPi : double(*skew) + 2 * kPi);
            }
        }
    }
}

// Repeats the last frame at the total duration, so that frame's length has an end: indices 0, 5
// and 8 with a total of 12 get a fourth frame at 12. It relies on the total addFrame has summed,
// so it has to come after all frames.
void addClosingFrame(MovementBoneData& bone) {
    if (bone.frames.empty()) {
        return;
    }
    auto closing = ax::makeRef<FrameData>();
    closing->copy(bone.frames.back());
    closing->frameIndex = saturatedInt(bone.duration);
    bone.addFrameData(closing.get());
}

void registerData(const Owned<ArmatureData>& armature, const DataReaderHelper::DataInfo& info) {
    if (armature.get()) {
        ArmatureDataManager::getInstance()->addArmatureData(armature->name, armature.get(), info.filename);
    }
}

void registerData(const Owned<AnimationData>& animation, const DataReaderHelper::DataInfo& info) {
    if (animation.get()) {
        ArmatureDataManager::getInstance()->addAnimationData(animation->name, animation.get(), info.filename);
    }
}

void registerData(const Owned<TextureData>& texture, const DataReaderHelper::DataInfo& info) {
    if (texture.get()) {
        ArmatureDataManager::getInstance()->addTextureData(texture->name, texture.get(), info.filename);
    }
}

// Image and sheet share the entry's name with its extension replaced: base "a/" and entry
// "hero.plist" give "a/hero.plist" and "a/hero.png". An entry without a dot is ignored.
void loadSpriteSheet(std::string_view entry, const DataReaderHelper::DataInfo& info, SheetCheck check) {
    const size_t dot = entry.find_last_of('.');
    if (dot == std::string_view::npos) {
        return;
    }
    const std::string stem = info.baseFilePath + std::string(entry.substr(0, dot));
    const std::string plistPath = stem + ".plist";
    const std::string imagePath = stem + ".png";
    if (check == SheetCheck::ExistsAndNotParticles) {
        auto* files = ax::FileUtils::getInstance();
        if (!files->isFileExist(plistPath) || !files->isFileExist(imagePath)) {
            return;
        }
        // A particle system's file is not a sprite sheet.
        const ax::ValueMap sheet = files->getValueMapFromFile(plistPath);
        if (sheet.find("particleLifespan") != sheet.end()) {
            return;
        }
    }
    ArmatureDataManager::getInstance()->addSpriteFrameFromFile(plistPath, imagePath, info.filename);
}

}  // namespace armature_reading

}  // namespace studio
