#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/common/single_instance.h"
#include "game/round/core/game_state.h"
#include "game/round/core/round_context.h"
#include "game/round/core/score.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class Doll;
class Vehicle;
class Kit;
class Level;
class GameFlowData;
class IngameCamera;
class GameParticlesManager;
class PanelMission;
class SelectionList;

class PropPlacer;
class RandomHexagon;

// The keys of the gameplay scene's debug controls, as they went down this frame.
struct DebugKeys {
    bool s = false, d = false, e = false, r = false;
};
// This frame's presses of the player's keys (or a pad's buttons) for hiding the interface,
// resetting, ejecting and the kit: S, D, E and R unless the player bound others.
DebugKeys playerRoundKeys();

// The single controller of the gameplay scene: it owns the round and drives it through its states.
class GameController : public RoundContext, public SingleInstance<GameController> {
public:
    // The controller itself; the round's lower layers reach it through `RoundContext::instance`.
    using SingleInstance<GameController>::instance;

    GameController();
    ~GameController() override;

    engine::Ref<engine::SceneObject> videobtn;
    engine::Ref<engine::SceneObject> videolock;
    engine::Event<GAMESTATE> OnStateChange;
    // The player's inputs of a ride, as they act (a replay records their frames). A pause and
    // its resume count too: the real-time waits of a ride run on while the game stands still.
    enum class RideInput { Eject, UseKit, Pause, Resume };
    engine::Event<RideInput> OnRideInput;
    // Frames since the launch (between frames: how many have run since).
    std::uint32_t rideFrame() const;
    // Where a launch goes instead of starting the ride here (a window plays every round from a
    // freshly built scene, so that its share code reproduces it; see RoundScript).
    std::function<void(float power)> launchRequest;
    // A window takes the player's ride inputs between frames, where a replay plays them again;
    // while this is on they wait in a queue for applyRideInputs().
    bool queueRideInputs = false;
    void applyRideInputs();
    // Acts on a recorded input now.
    void playRideInput(RideInput input);
    // Starts the ride at once, whatever launchRequest says.
    void launchNow(float amount);
    // The power of the round's launch.
    float launchPower = 0.0f;
    // A replay of the finished round is on screen (the debug keys are held off meanwhile).
    bool watchingReplay = false;
    engine::Ref<Doll> currentDoll;
    engine::Ref<Vehicle> currentVehicle;
    engine::Ref<Level> currentLevel;
    engine::Ref<Kit> currentKit;
    engine::Ref<engine::SceneObject> propsButton;
    engine::Ref<engine::SceneObject> useKitButton;
    engine::Ref<engine::SceneObject> ejectButton;
    engine::Ref<IngameCamera> iCamera;
    // The one source every explosion of the round plays on, so blasts cut each other off instead of
    // piling up.
    engine::Ref<engine::AudioSource> explodeAudio;
    // `score` is the round's own (RoundContext).
    int lastSelectedPose = 0;
    int lastDollID = 0;
    int lastVehicleID = -1;
    int lastKitID = -1;
    engine::Ref<GameParticlesManager> gameParticles;
    engine::Ref<RandomHexagon> hexaLevel1, hexaLevel2, hexaLevel3;
    engine::Ref<engine::SceneObject> UIs;
    engine::Ref<PanelMission> pMission;
    engine::Ref<engine::SceneObject> rateDialog;
    engine::Ref<SelectionList> ingameShopUI;
    engine::Ref<engine::SceneObject> lbCount;
    std::string lbCountText; // what the countdown label shows
    bool counting = false;
    engine::SequenceHandle counter;
    GAMESTATE prevPause = GAMESTATE::JUST_LOADED;

    GAMESTATE State() const override { return _currentState; }
    Doll* roundDoll() const override;
    void setState(GAMESTATE value);

    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;

    void startNewGame();
    void spawnLevel();
    void startSimulate(float amount) override;
    void readySimulate() override;
    void resetSimulate() override;
    void ClickResetSimulate();
    void VideoClick();
    void ResetVideo_CallBack();
    void startCountEndGame() override;
    void stopCountEndgame() override;
    void endGame() override;
    void dollLetGo() override;
    void pauseGame();
    void resumeGame();
    void toLevels();
    void toMenu();
    void Eject();
    void UseKit();
    void showUIs(bool flag);
    void RateNow();
    void NeverRate();

    // Spawning.
    void createDoll(int id);
    void createVehicle(int id);
    void createKit(int id);
    void createGDLinks(engine::SceneObject* object);
    // Puts a new prop of that id on the slot, or empties the slot when the catalogue has no such prop.
    void placeProp(int id, PropPlacer& slot);
    // Shows a captured face picture (none: the doll's own face) on this and every later doll.
    void ShowFace(const void* texture, float aspect);
    const void* capturedFace = nullptr;
    float capturedFaceAspect = 16.0f / 9.0f;
    void nextPose();
    void prevPose();
    // The in-round lists and the prop placing, opened from the interface's buttons.
    void selectDolls();
    void selectVehicles();
    void selectKits();
    void selectProps();
    void ClearProps();

    void handleDebugKeys(const DebugKeys& keys);
    // Where the debug keys come from (the windowed run sets it on each controller; tests may too).
    std::function<DebugKeys()> debugKeySource;

    // True once the round's end-of-round bookkeeping has run (it runs once per round).
    bool roundEnded() const { return roundEnded_; }

private:
    engine::Task coroCount();
    void logMissing(const char* what);

    bool queued(RideInput input);

    GAMESTATE _currentState = GAMESTATE::JUST_LOADED;
    std::uint64_t launchFrame_ = 0;
    std::vector<RideInput> rideQueue_;
    GameFlowData* gFData = nullptr;
    bool roundEnded_ = false;
    std::set<std::string> missingLogged_;
};

} // namespace game
