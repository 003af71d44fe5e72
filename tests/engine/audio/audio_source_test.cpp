#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace engine;

namespace {

// Sources run on the device's own clock, so this waits in real time; the limit is generous and
// only there so that a broken source fails the test instead of hanging it.
bool waitFor(const std::function<bool()>& done, double seconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

float sourceFloat(const AudioSource& s, ALenum what) {
    ALfloat v = -1;
    alGetSourcef(s.deviceSource(), what, &v);
    return v;
}
bool sourceLooping(const AudioSource& s) {
    ALint v = -1;
    alGetSourcei(s.deviceSource(), AL_LOOPING, &v);
    return v == AL_TRUE;
}

struct AudioFixture : ::testing::Test {
    Scene scene;
    void SetUp() override { ASSERT_TRUE(AudioDevice::openHeadless().isOpen()); }
    void TearDown() override { AudioDevice::instance().setMasterVolume(1); }

    AudioSource& makeSource(const char* clip, bool loop = false) {
        auto& source = scene.createObject("Speaker").addComponent<AudioSource>();
        source.setClip(AudioClip::named(clip));
        source.setLoop(loop);
        return source;
    }
};

} // namespace

TEST_F(AudioFixture, PitchLoopAndVolumeReachOpenAlAndFollowChangesWhilePlaying) {
    auto& engine = makeSource("engine", true);
    engine.setVolume(0.5f);
    engine.play();
    ASSERT_NE(engine.deviceSource(), 0u);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(sourceLooping(engine));
    EXPECT_FLOAT_EQ(sourceFloat(engine, AL_GAIN), 0.5f);
    // The engine revs up while playing; slow motion lowers voices to 0.75.
    for (float pitch : {1.0f, 3.0f, 5.0f, 0.75f}) {
        engine.setPitch(pitch);
        EXPECT_FLOAT_EQ(engine.pitch(), pitch);
        EXPECT_FLOAT_EQ(sourceFloat(engine, AL_PITCH), pitch);
    }
    engine.setLoop(false);
    EXPECT_FALSE(sourceLooping(engine));
    engine.setMute(true);
    EXPECT_FLOAT_EQ(sourceFloat(engine, AL_GAIN), 0.0f);
    engine.setMute(false);
    engine.setVolume(7); // out of range: clamped
    EXPECT_FLOAT_EQ(sourceFloat(engine, AL_GAIN), 1.0f);

    // A pitch set before the first play is applied when it starts.
    auto& voice = makeSource("scream");
    voice.setPitch(0.75f);
    voice.play();
    EXPECT_FLOAT_EQ(sourceFloat(voice, AL_PITCH), 0.75f);
    EXPECT_NE(voice.deviceSource(), engine.deviceSource());
}

TEST_F(AudioFixture, OneShotNeverLoopsAndScalesTheVolume) {
    auto& source = makeSource("engine", true);
    source.setVolume(0.5f);
    source.playOneShot(AudioClip::named("click"), 0.5f);
    EXPECT_FALSE(sourceLooping(source));
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.25f);
    source.setLoop(true); // applies to the next play(), not to the one-shot under way
    EXPECT_FALSE(sourceLooping(source));
    EXPECT_EQ(source.clip(), AudioClip::named("engine"));
    source.play();
    EXPECT_TRUE(sourceLooping(source));
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.5f);
}

// The same on both kinds of silent device: OpenAL's null driver and our own renderer.
class AudioOnEveryDevice : public AudioFixture, public ::testing::WithParamInterface<AudioOutput> {};

TEST_P(AudioOnEveryDevice, ALoopKeepsPlayingWhileOneShotsStop) {
    if (GetParam() == AudioOutput::Silent) {
        AudioDevice::close();
        AudioDevice::openSilent();
    }
    ASSERT_TRUE(AudioDevice::instance().isOpen());
    auto& loop = makeSource("click", true);
    auto& once = makeSource("click");
    auto& shot = makeSource("engine", true);
    loop.play();
    once.play();
    shot.playOneShot(AudioClip::named("click"));
    EXPECT_TRUE(loop.isPlaying() && once.isPlaying() && shot.isPlaying());
    EXPECT_TRUE(waitFor([&] { return !once.isPlaying() && !shot.isPlaying(); }));
    // Long after several lengths of the clip, the looping one is still going.
    const auto clipLength = std::chrono::duration<double>(AudioClip::named("click")->length());
    std::this_thread::sleep_for(clipLength * 3);
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
    once.play(); // and a stopped source plays again from the start
    EXPECT_TRUE(once.isPlaying());

    if (GetParam() == AudioOutput::Silent) {
        AudioDevice::close();
        AudioDevice::openHeadless();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioOnEveryDevice,
                         ::testing::Values(AudioOutput::Device, AudioOutput::Silent), [](const auto& info) {
                             return info.param == AudioOutput::Silent ? "OwnRenderer" : "NullDriver";
                         });

TEST_F(AudioFixture, EachSourceHasItsOwnOpenAlSourceUntilDestroyed) {
    auto& a = makeSource("hit");
    auto& b = makeSource("hit");
    a.play();
    b.play();
    const unsigned idA = a.deviceSource();
    ASSERT_NE(idA, 0u);
    ASSERT_NE(b.deviceSource(), 0u);
    EXPECT_NE(idA, b.deviceSource());
    a.object().destroy();
    scene.endFrame();
    EXPECT_FALSE(alIsSource(idA));
    EXPECT_TRUE(alIsSource(b.deviceSource()));
}

TEST_F(AudioFixture, ChangingTheClipStopsAndNullClipsPlayNothing) {
    auto& source = makeSource("engine", true);
    source.play();
    ASSERT_TRUE(source.isPlaying());
    source.setClip(AudioClip::named("SawActive"));
    EXPECT_FALSE(source.isPlaying());
    source.setClip(nullptr);
    source.play();
    source.playOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
}

// Content holds clips from the moment it is built; the samples are made on the first play, once, and
// a source that never plays (every source of a headless round) makes nothing.
TEST_F(AudioFixture, AClipIsSynthesisedOnItsFirstPlayAndOnlyOnce) {
    int made = 0;
    auto clip = std::make_shared<const AudioClip>(
        "beep",
        [&made] {
            ++made;
            return std::vector<float>(441, 0.25f);
        },
        AudioClip::kSampleRate, false);
    auto& quiet = scene.createObject("Quiet").addComponent<AudioSource>();
    quiet.setClip(clip);
    auto& loud = scene.createObject("Loud").addComponent<AudioSource>();
    loud.setClip(clip);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(clip->rendered());
    EXPECT_FALSE(clip->loops());
    loud.play();
    loud.playOneShot(clip);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->rendered());
    EXPECT_EQ(clip->samples().size(), 441u);
    EXPECT_NEAR(clip->length(), 0.01f, 1e-4f);
    // The game's own clips know whether they loop before they are made.
    EXPECT_TRUE(AudioClip::named("engine")->loops());
    EXPECT_FALSE(AudioClip::named("crash")->loops());
}

// A sound with takes plays another one each time, with its own small pitch change on top of the
// source's pitch, and the take's buffer is what the device plays.
TEST_F(AudioFixture, ARepeatedHitPlaysAnotherTakeEachTime) {
    auto& source = makeSource("hit");
    source.setPitch(2.0f);
    const auto clip = AudioClip::named("hit");
    std::vector<unsigned> takes;
    for (int k = 0; k < clip->variants(); ++k) takes.push_back(clip->variant(k).deviceBuffer());
    ALint last = -1;
    for (int play = 0; play < 8; ++play) {
        source.playOneShot(clip);
        ALint buffer = 0;
        alGetSourcei(source.deviceSource(), AL_BUFFER, &buffer);
        EXPECT_NE(std::find(takes.begin(), takes.end(), static_cast<unsigned>(buffer)), takes.end()) << play;
        EXPECT_NE(buffer, last) << play;
        last = buffer;
        EXPECT_NEAR(sourceFloat(source, AL_PITCH), 2.0f, 2.0f * 0.061f);
        EXPECT_FLOAT_EQ(source.pitch(), 2.0f);
    }
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    auto& object = scene.createObject("Saw");
    object.setActive(false);
    auto& source = object.addComponent<AudioSource>();
    source.setClip(AudioClip::named("SawActive"));
    source.setLoop(true);
    source.setPlayOnAwake(true);
    EXPECT_FALSE(source.isPlaying());
    object.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    object.setActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, MasterVolumeIsTheListenerGainAndOutlivesTheDevice) {
    AudioDevice& device = AudioDevice::instance();
    ALfloat gain = -1;
    for (auto [set, expected] : {std::pair{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}}) {
        device.setMasterVolume(set);
        alGetListenerf(AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, expected);
    }
    device.setMasterVolume(0.4f);
    AudioDevice::close();
    AudioDevice::openHeadless();
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.4f);
}

TEST_F(AudioFixture, WithoutADeviceEverythingDoesNothingAndAReopenedDeviceWorks) {
    auto& source = makeSource("Bounce");
    source.play();
    const unsigned before = source.deviceSource();
    ASSERT_NE(before, 0u);
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::instance().isOpen());
    EXPECT_EQ(AudioDevice::instance().output(), AudioOutput::None);
    source.setPitch(2);
    source.play();
    source.playOneShot(AudioClip::named("coin"));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.deviceSource(), 0u);
    EXPECT_FLOAT_EQ(source.pitch(), 2.0f); // settings still read back
    auto& late = makeSource("coin");
    late.play();
    EXPECT_EQ(late.deviceSource(), 0u);

    // Sources made on the old device pick up a fresh OpenAL source on the new one.
    AudioDevice::openHeadless();
    source.play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_PITCH), 2.0f);
}

TEST_F(AudioFixture, ContentBuildsAudioSourcesAndRejectsBadFields) {
    registerAudioComponents();
    const auto build = [&](const std::string& fields) -> AudioSource* {
        const auto json = nlohmann::json::parse(R"({"name": "Car", "components": [{"type": "AudioSource")" +
                                                fields + "}]}");
        return instantiate(*Template::parse(json, "vehicles/car.json"), scene).getComponent<AudioSource>();
    };
    const AudioSource* engine =
        build(R"(, "clip": "engine", "volume": 0.4, "pitch": 1.5, "loop": true, "playOnAwake": true)");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->clip(), AudioClip::named("engine"));
    EXPECT_FLOAT_EQ(engine->volume(), 0.4f);
    EXPECT_FLOAT_EQ(engine->pitch(), 1.5f);
    EXPECT_TRUE(engine->loop());
    EXPECT_TRUE(engine->isPlaying());

    const AudioSource* plain = build("");
    EXPECT_EQ(plain->clip(), nullptr);
    EXPECT_FLOAT_EQ(plain->volume(), 1.0f);
    EXPECT_FALSE(plain->loop() || plain->playOnAwake() || plain->mute() || plain->isPlaying());

    const std::vector<std::pair<std::string, std::string>> bad{
        {R"(, "clip": "kaboom")", "/components/0/clip: there is no sound named \"kaboom\" (known: hit,"},
        {R"(, "volume": 1.5)", "/components/0/volume: expected a volume from 0 to 1"},
        {R"(, "pitch": 0)", "/components/0/pitch: expected a pitch above 0"},
        {R"(, "loop": "yes")", "/components/0/loop: expected true or false"},
        {R"(, "clips": "hit")", "clips"},
    };
    for (const auto& [fields, message] : bad) {
        SCOPED_TRACE(fields);
        try {
            build(fields);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("vehicles/car.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// A headless app asks for its device this way: nothing of OpenAL is made until a sound needs a
// source or a buffer, and then the silent device opens and the sound plays on it.
TEST_F(AudioFixture, AHeadlessDeviceAskedForLaterOpensAtTheFirstSound) {
    AudioDevice::close();
    AudioDevice& device = AudioDevice::openHeadlessOnFirstUse();
    EXPECT_TRUE(device.openPending());
    EXPECT_EQ(device.output(), AudioOutput::None);
    device.setMasterVolume(0.5f);
    auto& idle = makeSource("Bounce");
    idle.setPitch(1.5f);
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_EQ(device.output(), AudioOutput::None) << "setting up a source is not a sound";

    idle.play();
    EXPECT_FALSE(device.openPending());
    ASSERT_EQ(device.output(), AudioOutput::Silent);
    EXPECT_TRUE(idle.isPlaying());
    EXPECT_FLOAT_EQ(sourceFloat(idle, AL_PITCH), 1.5f);
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f) << "the volume set while waiting reaches the device";

    // Closed while still waiting, nothing opens afterwards.
    AudioDevice::close();
    AudioDevice::openHeadlessOnFirstUse();
    AudioDevice::close();
    makeSource("coin").play();
    EXPECT_EQ(device.output(), AudioOutput::None);
}

// The real start-up path in a fresh process, with OpenAL's default drivers: on a machine without
// a sound card ALSA and OpenAL both complain on stderr unless the device keeps them quiet.
TEST(AudioDeviceStartUp, OpeningTheDefaultDevicePrintsNothing) {
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    if (std::getenv("CRASHDOLL_AUDIO_CHILD")) {
        AudioDevice::instance().setMasterVolume(0); // a machine with speakers hears nothing either
        EXPECT_TRUE(AudioDevice::open().isOpen());
        Scene scene;
        auto& source = scene.createObject("Speaker").addComponent<AudioSource>();
        source.playOneShot(AudioClip::named("click"));
        EXPECT_TRUE(waitFor([&] { return !source.isPlaying(); }));
        return; // the device closes at exit
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("ALSOFT_", 0) != 0) env.emplace_back(*e);
    env.emplace_back("ALSOFT_DRIVERS="); // empty: OpenAL's own default list
    env.emplace_back("CRASHDOLL_AUDIO_CHILD=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
    char* argv[] = {exe.data(), filter.data(), nullptr};

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string stderrText;
    char chunk[4096];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        stderrText.append(chunk, n);
    close(pipeFds[0]);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(stderrText, "");
}
