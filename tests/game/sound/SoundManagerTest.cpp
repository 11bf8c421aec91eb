/*
 * Plays short generated sounds through SoundManager and checks what is heard, logged or skipped.
 * OpenAL Soft is pointed at its wave writer, which puts the mix into a file instead of a sound
 * card, so the output can be measured without audio hardware. That configuration has to be in
 * place before a device opens, and the mix is complete only after the device is closed. The sounds
 * come from a folder made for each test, while the configuration sits in one folder kept for the
 * whole program.
 */
#include "core/LaunchParameters.h"
#include "sound/SoundManager.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "SoundTestSupport.h"

#include <chrono>
#include <memory>
#include <thread>

namespace soundtest {

// Created on first use, so it does not depend on the order in which static objects of different
// source files are built, and kept until the program ends.
vdl::test::TempFolder& audioFolder()
{
    static vdl::test::TempFolder folder;
    return folder;
}

namespace {

// Points OpenAL Soft at its wave writer before the first device of the program is opened.
class WaveWriterEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string config = audioFolder().write("alsoft.conf",
            "[general]\ndrivers = wave\n\n[wave]\nfile = " + mixPath() + "\n");
        // Held by pointer so that the setting lasts from SetUp to TearDown and not just for this
        // call.
        m_environment = std::make_unique<vdl::test::ScopedEnvironment>("ALSOFT_CONF", config);
    }
    void TearDown() override { m_environment.reset(); }

private:
    std::unique_ptr<vdl::test::ScopedEnvironment> m_environment;
};

// Registers during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
const ::testing::Environment* const waveWriter = ::testing::AddGlobalTestEnvironment(new WaveWriterEnvironment);

// Waits until the manager's effect source has played out. The wave writer mixes in real time, so
// this is bounded by the sound's own length; the limit only stops a broken device hanging the test.
bool playedOut(const sound::SoundManager& sounds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sounds.isPlaying()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override { allowDevice(true); }
    // Runs even when an ASSERT leaves the test early, so a device that was forbidden is allowed
    // again for the next test.
    void TearDown() override { allowDevice(true); }

    vdl::test::TempFolder resources;
};

TEST_F(SoundManagerTest, VictoryThroughTheWaveWriterGivesNonSilentSamples)
{
    writeTone(resources.file("sounds/victory.wav"), 0.25);
    vdl::test::ResourceRoot root(resources.path());
    {
        Services services;
        sound::SoundManager sounds(services.config, services.commands);
        ASSERT_TRUE(sounds.hasDevice());
        // The sound must come out audible even with the listener moved away from the origin.
        sounds.setListenerPosition(100.0f, 50.0f, 0.0f);
        sounds.playSound("victory");
        EXPECT_TRUE(sounds.isPlaying());
        ASSERT_TRUE(playedOut(sounds));
    } // closing the device finishes the file
    EXPECT_GT(peakOf(mixPath()), 0.05);
}

TEST_F(SoundManagerTest, PlaySoundCommandAndSoundSetting)
{
    writeTone(resources.file("sounds/defeat.ogg"), 0.1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    vdl::test::ResourceRoot root(resources.path());
    Services services;
    sound::SoundManager sounds(services.config, services.commands);
    ASSERT_TRUE(sounds.hasDevice());
    services.config.setBool("sound-enabled", false);
    sounds.playSound("defeat");
    EXPECT_FALSE(sounds.isPlaying());
    services.config.setBool("sound-enabled", true);
    std::string error;
    ASSERT_TRUE(services.commands.runText("playSound(\"defeat\");", error)) << error;
    EXPECT_TRUE(sounds.isPlaying());
    ASSERT_TRUE(playedOut(sounds));
}

TEST_F(SoundManagerTest, UnreadableSoundsAreLoggedOnceAndSkipped)
{
    // A text file, a WAV cut inside its header, a WAV cut inside its samples, and no file at all.
    writeTone(resources.file("sounds/whole.wav"), 0.2);
    const std::string whole = vdl::test::TempFolder::read(resources.file("sounds/whole.wav"));
    resources.write("sounds/text.wav", "this is not a sound");
    // 20 bytes stop short of the 44 that a minimal WAV header takes.
    resources.write("sounds/header.wav", whole.substr(0, 20));
    resources.write("sounds/cut.wav", whole.substr(0, whole.size() / 2));
    vdl::test::ResourceRoot root(resources.path());
    Services services;
    sound::SoundManager sounds(services.config, services.commands);
    ASSERT_TRUE(sounds.hasDevice());
    for (const char* name : {"text", "header", "cut", "absent"}) {
        SCOPED_TRACE(name);
        vdl::test::LogCapture log;
        sounds.playSound(name);
        // The second call checks that a failure is remembered: two plays give one warning.
        sounds.playSound(name);
        EXPECT_FALSE(sounds.isPlaying());
        EXPECT_EQ(log.warnings(), 1);
        EXPECT_TRUE(log.contains(std::string("SoundManager: cannot read sound '") + name + "'"));
    }
}

TEST_F(SoundManagerTest, WithoutADeviceLogsAndEveryCallDoesNothing)
{
    struct Case {
        bool noAudio;
        bool quietAudio;
        const char* line;
    };
    const Case cases[] = {
        {false, false, "warning: Cannot open audio device."},
        {true, false, "info: Cannot open audio device."},
        {false, true, "info: Cannot open audio device."},
    };
    writeTone(resources.file("sounds/victory.wav"), 0.1);
    vdl::test::ResourceRoot root(resources.path());
    allowDevice(false); // the wave writer cannot create its file: no device opens
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The launch parameters are global, so they are copied and put back. The checks in between
        // are EXPECTs, which do not leave the test before that happens.
        core::LaunchParameters saved = core::launchParameters();
        core::launchParameters().noAudio = c.noAudio;
        core::launchParameters().quietAudio = c.quietAudio;
        // Has to exist before the manager, whose attempt to open a device gives the line.
        vdl::test::LogCapture log;
        {
            Services services;
            sound::SoundManager sounds(services.config, services.commands);
            EXPECT_FALSE(sounds.hasDevice());
            sounds.playSound("victory");
            sounds.setListenerPosition(1.0f, 2.0f, 3.0f);
            EXPECT_FALSE(sounds.isPlaying());
        }
        core::launchParameters() = saved;
        EXPECT_TRUE(log.has(c.line)) << ::testing::PrintToString(log.lines());
        // Counting both levels shows that the line is given once, and not at the other level as
        // well.
        EXPECT_EQ(log.count("warning: Cannot open audio device.") + log.count("info: Cannot open audio device."), 1u);
    }
}

} // namespace
} // namespace soundtest
