/*
 * Checks which music files the player finds, what it plays and what it warns about. A test writes
 * small sound and playlist files into its own folder, makes that folder the resource root and then
 * builds the player on the settings it is to follow. Whether a device may open is a switch that
 * outlives a single test, so it is set back to allowed before each one.
 */
#include "sound/MusicPlayer.h"
#include "support/LogCapture.h"
#include "SoundTestSupport.h"

namespace soundtest {
namespace {

constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { allowDevice(true); }

    vdl::test::TempFolder resources;
};

TEST_F(MusicPlayerTest, HasMusicLooksForMp3ThenJson)
{
    struct Case {
        const char* name;
        bool expected;
    };
    resources.write("music/single.mp3", "x");
    resources.write("music/list.json", "[]");
    resources.write("music/other.ogg", "x");
    resources.write("sounds/stray.mp3", "x");
    vdl::test::ResourceRoot root(resources.path());
    Services services;
    sound::MusicPlayer music(services.config);
    // The files hold no real sound, so a match rests on name and folder alone: an .ogg does not
    // count, and neither does an .mp3 outside music/.
    const Case cases[] = {{"single", true}, {"list", true}, {"other", false}, {"stray", false}, {"absent", false}};
    for (const Case& c : cases)
        EXPECT_EQ(music.hasMusic(c.name), c.expected) << c.name;
}

TEST_F(MusicPlayerTest, PlaysAnMp3PlaylistWhileMusicIsEnabled)
{
    writeTone(resources.file("music/ingame.mp3"), 0.5, kMp3);
    vdl::test::ResourceRoot root(resources.path());
    Services services;
    sound::MusicPlayer music(services.config);
    EXPECT_FALSE(music.isPlaying());
    services.config.setBool("music-enabled", false);
    // A playlist asked for while music is off is remembered: turning the setting on starts it
    // without a second play().
    music.play("ingame");
    EXPECT_EQ(music.playlist(), "ingame");
    EXPECT_FALSE(music.isPlaying());
    services.config.setBool("music-enabled", true);
    EXPECT_TRUE(music.isPlaying());
    services.config.setBool("music-enabled", false);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(MusicPlayerTest, JsonPlaylistsQueueTheirReadableTracks)
{
    struct Case {
        const char* playlist;
        bool plays;
        const char* logged; // a warning the playlist gives, or null
    };
    writeTone(resources.file("music/a.wav"), 0.3);
    writeTone(resources.file("music/b.ogg"), 0.3, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    resources.write("music/broken.wav", "not a sound");
    resources.write("music/two.json", R"(["a.wav", "b.ogg"])");
    // The broken track brings the one warning; the number 7 is passed over without a warning of
    // its own, and a.wav still plays.
    resources.write("music/partly.json", R"(["broken.wav", 7, "a.wav"])");
    resources.write("music/none.json", R"(["broken.wav"])");
    resources.write("music/object.json", R"({"tracks": ["a.wav"]})");
    resources.write("music/bad.json", "[\"a.wav\"");
    vdl::test::ResourceRoot root(resources.path());
    Services services;
    sound::MusicPlayer music(services.config);
    const Case cases[] = {
        {"two", true, nullptr},
        {"partly", true, "MusicPlayer: cannot read track 'music/broken.wav'"},
        {"none", false, "MusicPlayer: cannot read track 'music/broken.wav'"},
        {"object", false, "MusicPlayer: playlist 'music/object.json' is not a JSON array of file names"},
        {"bad", false, "MusicPlayer: Error parsing 'music/bad.json'"},
        {"absent", false, "MusicPlayer: no playlist 'absent'"},
    };
    // One player serves all cases, so a playlist that fails must also end the one before it: none
    // follows partly, which was playing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playlist);
        vdl::test::LogCapture log;
        music.play(c.playlist);
        EXPECT_EQ(music.isPlaying(), c.plays);
        EXPECT_EQ(log.warnings(), c.logged ? 1 : 0);
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines());
    }
}

TEST_F(MusicPlayerTest, WithoutADeviceNothingPlays)
{
    writeTone(resources.file("music/ingame.wav"), 0.1);
    resources.write("music/ingame.json", R"(["ingame.wav"])");
    vdl::test::ResourceRoot root(resources.path());
    allowDevice(false);
    Services services;
    sound::MusicPlayer music(services.config);
    // Finding music needs no device; only playing it does.
    EXPECT_TRUE(music.hasMusic("ingame"));
    music.play("ingame");
    EXPECT_FALSE(music.isPlaying());
    allowDevice(true);
}

} // namespace
} // namespace soundtest
