/*
 * Runs a round from setup through the ride to its end, and builds the level, doll, vehicle and kit
 * it needs. start spawns the level and sets up the first round; a launch moves the state to
 * SIMULATING, a countdown or another caller ends the round, and a reset sets up the next one from
 * the remembered choices. State changes go through setState, which notifies listeners. Inputs
 * during a ride can be queued and played back later through the same methods, so those methods
 * check the queue before they act.
 */
#include "game/round/game_controller.h"
#include "game/common/game_settings.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/ads/open_ad.h"
#include "game/presentation/game_particles_manager.h"
#include "game/presentation/ingame_camera.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/panel_mission.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/kit.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/core/game_time_manager.h"
#include "game/round/level.h"
#include "game/round/menu_loader.h"
#include "game/round/prop_placer.h"
#include "game/round/random_hexagon.h"
#include "game/round/selection_list.h"

#include <cmath>

namespace game {

GameController::GameController() {
    // Score asks this on each addition, so points stop counting the moment the state leaves
    // SIMULATING. Capturing this is sound because the controller owns the score.
    score = std::make_unique<Score>([this] { return _currentState == GAMESTATE::SIMULATING; });
}

GameController::~GameController() = default;

void GameController::logMissing(const char* what) {
    // Parts of the scene that arrive with later layers are skipped; say so once per kind.
    if (!missingLogged_.insert(what).second) return;
    engine::Log::info("gameplay scene has no {}; skipping it", what);
}

void GameController::setState(GAMESTATE value) {
    // Setting the current state again raises no event. The new value is stored before the event,
    // so listeners that ask for the state already see it.
    if (value == _currentState) return;
    _currentState = value;
    OnStateChange.raise(value);
}

void GameController::awake() {
    // A controller that loses the claim leaves RoundContext::instance alone, and start returns
    // early for it as well.
    if (!claimInstance()) return;
    RoundContext::instance = this;
    gFData = GameFlowData::instance();
    registerMessage("ResetVideo_CallBack", [this] { ResetVideo_CallBack(); });
}

void GameController::onDestroy() { releaseInstance(); }

void GameController::start() {
    if (instance.get() != this) return;
    if (!iCamera) iCamera = scene().findObjectOfType<IngameCamera>();
    if (!gameParticles) gameParticles = GameParticlesManager::instance;
    // The level comes first, because building the doll and the vehicle reads its spawn positions.
    spawnLevel();
    startNewGame();
    engine::Log::info("Is Free Trial: {}", gFData && gFData->isFreeTrial ? "True" : "False");
}

void GameController::update() {
    // A replay being watched poses the finished round's bodies; the keys wait until it closes.
    if (debugKeySource && !watchingReplay) handleDebugKeys(debugKeySource());
}

DebugKeys playerRoundKeys() {
    return DebugKeys{actionDown(GameAction::HideUi), actionDown(GameAction::Reset),
                     actionDown(GameAction::Eject), actionDown(GameAction::UseKit)};
}

// Keys are tested one by one, so a single frame can carry several. Reset runs before eject and
// kit, which then act on the new round.
void GameController::handleDebugKeys(const DebugKeys& keys) {
    if (keys.s) showUIs(false);
    if (keys.d) resetSimulate();
    if (keys.e) Eject();
    if (keys.r) UseKit();
}

void GameController::spawnLevel() {
    gFData = GameFlowData::instance();
    if (!gFData || !gFData->levelPrefab) {
        engine::Log::error("no level has been chosen; the round starts without one");
        return;
    }
    engine::SceneObject* o = engine::tryInstantiate(*gFData->levelPrefab, scene(), glm::vec3(0.0f),
                                                    glm::quat(1, 0, 0, 0), "the level");
    if (!o) return;
    currentLevel = o->getComponent<Level>();
    if (!currentLevel) {
        engine::Log::error("the level template {} has no Level component; the round starts without a level",
                           gFData->levelPrefab->file());
        o->setActive(false);
        o->destroy();
        return;
    }
    // The decoration groups travel with the level unless the scene names its own.
    std::vector<RandomHexagon*> groups = currentLevel->object().getComponentsInChildren<RandomHexagon>();
    engine::Ref<RandomHexagon>* slots[] = {&hexaLevel1, &hexaLevel2, &hexaLevel3};
    // Groups are matched by index: if the scene names its own hexaLevel1, the level's first group
    // goes unused and the second and third still fill the other two slots.
    for (std::size_t i = 0; i < 3 && i < groups.size(); ++i)
        if (!*slots[i]) *slots[i] = groups[i];
    if (iCamera)
        currentLevel->exportPropPlacers(iCamera.get());
    else
        logMissing("follow camera");
    if (propsButton) propsButton->setActive(currentLevel->hasPlacers());
}

void GameController::startNewGame() {
    roundEnded_ = false;
    if (GameTimeManager::instance)
        GameTimeManager::instance->normalTime();
    else
        logMissing("game time manager");
    if (gameParticles)
        gameParticles->ResetParticles();
    else
        logMissing("particle manager");
    if (currentLevel) currentLevel->ResetLevel();
    // Doll, vehicle and kit are built in this order because createVehicle places and poses the
    // doll, and createKit attaches to it. The ids are those of the last round, so a reset keeps
    // the player's choice.
    createDoll(lastDollID);
    createVehicle(lastVehicleID);
    createKit(lastKitID);
    score->reset();
    stats = {};
    for (auto* group : {&hexaLevel1, &hexaLevel2, &hexaLevel3})
        if (*group) (*group)->Reposition();
    showUIs(true);
    if (!pMission) pMission = scene().findObjectOfType<PanelMission>(true);
    if (!pMission) {
        logMissing("mission panel");
    } else if (currentLevel && currentLevel->specialUnlock.amount > 0 &&
               !currentLevel->specialUnlock.doneFromStart) {
        // Shown while the player sets up, then out of the way of the ride.
        pMission->ShowMission(currentLevel->specialUnlock);
        pMission->TweenBack();
    } else {
        // The end screen of the last round may have left it in.
        pMission->hideMission();
    }
    // Set last, so listeners find the round complete. After a reset during setup the state is
    // already PREGAME_READY and no event follows.
    setState(GAMESTATE::PREGAME_READY);
}

void GameController::startSimulate(float amount) {
    // With launchRequest set, the power is handed to it and nothing starts here; the ride begins
    // when launchNow is called.
    if (launchRequest) {
        launchRequest(amount);
        return;
    }
    launchNow(amount);
}

std::uint32_t GameController::rideFrame() const {
    // Frames since the launch, counted from launchNow: a launch on frame 500 makes frame 620 ride
    // frame 120.
    return static_cast<std::uint32_t>(engine::Time::frameCount() - launchFrame_);
}

// A true result means the input was stored for applyRideInputs, and the caller has to return
// without acting.
bool GameController::queued(RideInput input) {
    if (!queueRideInputs) return false;
    rideQueue_.push_back(input);
    return true;
}

void GameController::applyRideInputs() {
    std::vector<RideInput> due;
    // The swap empties the queue before playing, so an input queued meanwhile waits for the next
    // call and does not disturb the loop.
    due.swap(rideQueue_);
    for (RideInput input : due) playRideInput(input);
}

void GameController::playRideInput(RideInput input) {
    const bool wasQueued = queueRideInputs;
    // With queueing on, Eject, UseKit, pauseGame and resumeGame would put the input straight back
    // into the queue. The old setting is restored at the end.
    queueRideInputs = false;
    switch (input) {
    case RideInput::Eject: Eject(); break;
    case RideInput::UseKit:
        // As a player can: only while the use-kit button shows.
        if (!useKitButton || useKitButton->activeSelf()) UseKit();
        break;
    case RideInput::Pause:
        // Checked here because pausing twice would make pauseGame remember PAUSE as the state to
        // return to.
        if (State() == GAMESTATE::SIMULATING) pauseGame();
        break;
    case RideInput::Resume:
        if (State() == GAMESTATE::PAUSE) resumeGame();
        break;
    }
    queueRideInputs = wasQueued;
}

void GameController::launchNow(float amount) {
    launchFrame_ = engine::Time::frameCount();
    // Inputs left over from an earlier ride must not play in this one.
    rideQueue_.clear();
    // A list left open (Space launches past it) would otherwise stay over the ride and the next round.
    if (!ingameShopUI) ingameShopUI = scene().findObjectOfType<SelectionList>(true);
    if (SelectionList* shop = ingameShopUI.get(); shop && shop->isOpen()) shop->hide();
    launchPower = amount;
    // The player read the mission while setting up; a round launched from its record starts in a
    // fresh scene that has just shown it again.
    if (pMission) pMission->hideMission();
    if (currentDoll) currentDoll->StartSimulate(amount, currentVehicle.get());
    // The kit starts after the doll it works on, and not at all without one.
    if (currentKit && currentDoll) currentKit->StartSimulate(currentDoll.get());
    if (useKitButton) useKitButton->setActive(static_cast<bool>(currentKit));
    if (ejectButton) ejectButton->setActive(static_cast<bool>(currentVehicle));
    // From here on points count. Doll and kit are already running when listeners hear of the ride.
    setState(GAMESTATE::SIMULATING);
}

void GameController::readySimulate() {
    // Undoes what selectProps did: the camera view, the visible slots and the state.
    if (iCamera) iCamera->propsView = false;
    if (currentLevel) currentLevel->hidePropPlacers();
    setState(GAMESTATE::PREGAME_READY);
}

void GameController::resetSimulate() {
    if (videobtn) videobtn->setActive(true);
    if (videolock) videolock->setActive(true);
    // A countdown still running from the old round would end the new one after a few seconds.
    stopCountEndgame();
    startNewGame();
}

void GameController::ClickResetSimulate() {
    engine::Log::info("AD");
    OpenAD::Instance().YSAD("ClickResetSimulateAD");
    resetSimulate();
}

void GameController::VideoClick() {
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("ResetVideo", {}, &object());
}

// Reached through the message registered in awake, and resets the round just as the button does.
void GameController::ResetVideo_CallBack() { resetSimulate(); }

void GameController::startCountEndGame() {
    // Repeated calls leave the running count alone instead of starting it over. The flag stays set
    // after the count has finished, until stopCountEndgame clears it.
    if (counting) return;
    counting = true;
    if (lbCount) lbCount->setActive(true);
    counter.stop();
    counter = startSequence(coroCount());
}

void GameController::stopCountEndgame() {
    counting = false;
    counter.stop();
    if (lbCount) lbCount->setActive(false);
}

engine::Task GameController::coroCount() {
    // The count takes four seconds: one with empty text, then one each for 3, 2 and 1. The waits
    // follow game time, so a pause holds the count.
    lbCountText = "";
    co_await engine::waitSeconds(1.0f);
    lbCountText = "3";
    co_await engine::waitSeconds(1.0f);
    lbCountText = "2";
    co_await engine::waitSeconds(1.0f);
    lbCountText = "1";
    co_await engine::waitSeconds(1.0f);
    if (lbCount) lbCount->setActive(false);
    endGame();
}

void GameController::endGame() {
    // The 90-second limit can end a round while a countdown runs; the round ends once, and the
    // countdown that was running is stopped so it neither shows over the end screen nor ends it again.
    if (roundEnded_) return;
    roundEnded_ = true;
    if (counter.running()) {
        counter.stop();
        if (lbCount) lbCount->setActive(false);
    }
    showUIs(true);
    // Counted before the end screen opens, so the screen shows this round in the mission's progress.
    if (currentLevel) currentLevel->specialUnlock.AddUnlock(score->totalScore, lastVehicleID != -1);
    // Leaving SIMULATING freezes the score, so the achievements below read the final total.
    setState(GAMESTATE::POSTGAME);

    if (gFData) {
        // A round can end without a doll, for example when its template did not build; its counts
        // are then reported as 0.
        Doll* doll = currentDoll.get();
        gFData->UpdateAchievement(0, 1);
        gFData->UpdateAchievement(1, score->totalScore);
        gFData->UpdateAchievement(2, doll ? static_cast<long long>(doll->listBreakPart.size()) : 0);
        gFData->UpdateAchievement(3, doll ? static_cast<long long>(doll->listTearedPart.size()) : 0);
        // Rounds to a whole number, with halves going to the even one under the default rounding
        // mode: 2.5 becomes 2 and 3.5 becomes 4.
        gFData->UpdateAchievement(4, doll ? static_cast<long long>(std::nearbyint(doll->TotalAirTime)) : 0);
        gFData->UpdateAchievement(5, doll ? static_cast<long long>(doll->TotalFlipCount) : 0);
        gFData->UpdateAchievement(6, currentVehicle ? currentVehicle->totalBreaks : 0);
        ++gFData->simulateCount;
    }
}

Doll* GameController::roundDoll() const { return currentDoll.get(); }

void GameController::dollLetGo() {
    if (ejectButton) ejectButton->setActive(false);
}

void GameController::pauseGame() {
    // Read before the state changes, since it also decides at the end whether the pause is
    // reported as a ride input.
    const bool riding = State() == GAMESTATE::SIMULATING;
    if (riding && queued(RideInput::Pause)) return;
    // resumeGame goes back to this state, so a pause during setup returns to setup and not to the
    // ride.
    prevPause = State();
    if (GameTimeManager::instance)
        GameTimeManager::instance->StopTime();
    else
        engine::Time::setTimeScale(0.0f);
    setState(GAMESTATE::PAUSE);
    if (riding) OnRideInput.raise(RideInput::Pause);
}

void GameController::resumeGame() {
    const bool riding = State() == GAMESTATE::PAUSE && prevPause == GAMESTATE::SIMULATING;
    if (riding && queued(RideInput::Resume)) return;
    // The state comes back before the clock, because normalTime raises OnGameTimeChange only while
    // the round is simulating.
    setState(prevPause);
    if (GameTimeManager::instance)
        GameTimeManager::instance->normalTime();
    else
        engine::Time::setTimeScale(1.0f);
    if (riding) OnRideInput.raise(RideInput::Resume);
}

namespace {
void loadMenuScene() {
    if (MenuLoader::instance)
        MenuLoader::instance->LoadMenu();
    else if (auto* scenes = engine::SceneManager::active())
        scenes->loadSceneAsync("menu");
}
// The time scale belongs to the whole engine, so leaving from a pause without this would carry a
// scale of 0 into the menu.
void normalTimeNow() {
    if (GameTimeManager::instance)
        GameTimeManager::instance->normalTime();
    else
        engine::Time::setTimeScale(1.0f);
}
} // namespace

void GameController::toLevels() {
    OpenAD::Instance().YSAD("toLevelsAD");
    normalTimeNow();
    // toLevels and toMenu load the same scene and differ in this flag, which is kept in the flow
    // data across the change.
    if (gFData) gFData->loadLevelsList = true;
    loadMenuScene();
}

void GameController::toMenu() {
    engine::Log::info("AD");
    engine::HostActivity::call("ShowYS");
    normalTimeNow();
    if (gFData) gFData->loadLevelsList = false;
    loadMenuScene();
}

void GameController::Eject() {
    // Queueing applies to the ride alone; in other states the call acts at once.
    if (State() == GAMESTATE::SIMULATING && queued(RideInput::Eject)) return;
    engine::Log::info("Call Eject");
    if (currentDoll) currentDoll->Eject();
    // Raised where the input takes effect, so a queued eject is reported when it is played and not
    // when the player pressed.
    OnRideInput.raise(RideInput::Eject);
}

void GameController::UseKit() {
    if (State() == GAMESTATE::SIMULATING && queued(RideInput::UseKit)) return;
    // Counts each use made with a kit present, whatever useKit returns.
    if (currentKit) ++stats.kitUses;
    const int result = currentKit ? currentKit->useKit() : 0;
    // The button stays while useKit returns more than 0; without a kit the result is 0 and it
    // hides.
    if (useKitButton) useKitButton->setActive(result > 0);
    OnRideInput.raise(RideInput::UseKit);
}

void GameController::showUIs(bool flag) {
    if (UIs) UIs->setActive(flag);
}

void GameController::RateNow() {
    engine::Settings::store().setInt("RateTheGame", 1);
    if (rateDialog) rateDialog->setActive(false);
}

// Declining stores the same value as rating does and closes the dialog the same way.
void GameController::NeverRate() { RateNow(); }

// ---- spawning ------------------------------------------------------------------------------------

void GameController::createGDLinks(engine::SceneObject* object) {
    if (object) linkGroundDetectors(*object);
}

namespace {
// A copy of a catalogue entry at the origin, or nothing (and a logged message) when it does not build.
engine::SceneObject* spawn(engine::Scene& scene, const CatalogueEntry& entry, const char* kind) {
    if (!entry.prefab) {
        engine::Log::error("the {} {} has no template; the round goes on without it", kind, entry.id);
        return nullptr;
    }
    const std::string what = fmt::format("the {} {} ({})", kind, entry.id, entry.prefab->file());
    return engine::tryInstantiate(*entry.prefab, scene, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), what);
}

// Plays the doll's current pose on its pose player.
void showPose(Doll& d) { dollAnimaOf(d).playPose(d.savedPrefix, d.currentPose); }
} // namespace

void GameController::createDoll(int id) {
    std::string prefix;
    if (Doll* old = currentDoll.get()) {
        // The pose and its prefix are carried over to the next doll, so changing the doll keeps
        // the chosen stance.
        lastSelectedPose = old->currentPose;
        prefix = old->savedPrefix;
        old->object().destroy();
        // The old doll is still used after destroy has been called, so this order relies on
        // destroy not freeing the object at once.
        old->object().setActive(false);
        currentDoll.reset();
    }
    const CatalogueEntry* entry = gFData ? getPrefab(gFData->dollPoolPrefab, id) : nullptr;
    // An unknown id leaves the round without a doll, but lastDollID keeps the last id that was
    // found in the catalogue.
    if (!entry) {
        engine::Log::error("there is no doll with id {}", id);
        return;
    }
    // A doll that does not build leaves the round without one; the choice is kept for the next try.
    lastDollID = id;
    engine::SceneObject* built = spawn(scene(), *entry, "doll");
    if (!built) return;
    engine::SceneObject& o = *built;
    o.setName("Doll");
    currentDoll = o.getComponent<Doll>();
    createGDLinks(&o);
    if (currentDoll) {
        // During a new round this still sees the vehicle of the old one; createVehicle runs next
        // and corrects the position, push start and pose.
        const bool onVehicle = static_cast<bool>(currentVehicle);
        if (currentLevel)
            o.transform().setPosition(onVehicle ? currentLevel->vehicleSpawnPosition()
                                                : currentLevel->noVehicleSpawnPosition());
        if (currentDoll->pushStart) currentDoll->pushStart->setActive(!onVehicle);
        currentDoll->loadPose(prefix, lastSelectedPose);
        showPose(*currentDoll);
        // A new doll starts without the captured face, so it is put on again.
        ShowFace(capturedFace, capturedFaceAspect);
    }
}

void GameController::ShowFace(const void* texture, float aspect) {
    // Kept as a bare pointer for dolls built later, so the texture has to stay valid as long as
    // that can happen.
    capturedFace = texture;
    capturedFaceAspect = aspect;
    if (currentDoll) currentDoll->SetFace(texture, aspect);
}

void GameController::createVehicle(int id) {
    if (Vehicle* old = currentVehicle.get()) {
        // A pose index belongs to one vehicle's pose set. Rebuilding vehicle 2 keeps pose 3, while
        // replacing it with vehicle 5 goes back to pose 0.
        if (id != lastVehicleID) lastSelectedPose = 0;
        old->object().destroy();
        old->object().setActive(false);
        currentVehicle.reset();
    }
    lastVehicleID = id;
    Doll* doll = currentDoll.get();
    // A negative id means a round without a vehicle: the doll moves to its own spawn point and the
    // push start is shown.
    if (id < 0) {
        if (doll && currentLevel) doll->transform().setPosition(currentLevel->noVehicleSpawnPosition());
        if (doll && doll->pushStart) doll->pushStart->setActive(true);
    } else {
        const CatalogueEntry* entry = gFData ? getPrefab(gFData->vehiclePoolPrefab, id) : nullptr;
        if (!entry) {
            engine::Log::error("there is no vehicle with id {}", id);
        } else if (engine::SceneObject* o = spawn(scene(), *entry, "vehicle")) {
            currentVehicle = o->getComponent<Vehicle>();
            createGDLinks(o);
            const glm::vec3 at = currentLevel ? currentLevel->vehicleSpawnPosition() : glm::vec3(0.0f);
            if (doll) {
                // Doll and vehicle get the same position, so the doll's pose has to fit it to the
                // vehicle.
                doll->transform().setPosition(at);
                if (doll->pushStart) doll->pushStart->setActive(false);
            }
            o->transform().setPosition(at);
            o->setName("Vehicle");
        }
        // Without the vehicle the doll stands where a round without one starts.
        if (!currentVehicle && doll) {
            if (currentLevel) doll->transform().setPosition(currentLevel->noVehicleSpawnPosition());
            if (doll->pushStart) doll->pushStart->setActive(true);
        }
    }
    if (doll) {
        // The prefix selects the pose set. A vehicle that failed to build gives "NoVehicle", in
        // line with where the doll was put above.
        doll->loadPose(currentVehicle ? currentVehicle->prefix : "NoVehicle", lastSelectedPose);
        showPose(*doll);
    }
}

void GameController::createKit(int id) {
    if (Kit* old = currentKit.get()) {
        old->object().destroy();
        old->object().setActive(false);
    }
    currentKit.reset();
    lastKitID = id;
    // A negative id removes the kit, and lastKitID remembers that choice for the next round.
    if (id < 0) return;
    const CatalogueEntry* entry = gFData ? getPrefab(gFData->kitPoolPrefab, id) : nullptr;
    if (!entry) {
        engine::Log::error("there is no kit with id {}", id);
        return;
    }
    engine::SceneObject* o = spawn(scene(), *entry, "kit");
    if (!o) return;
    currentKit = o->getComponent<Kit>();
    if (currentKit && currentDoll) currentKit->Attach(currentDoll.get());
}

namespace {
// A slot's "+" says "put something here": it hides while a prop stands on the slot.
void showSlotMarker(PropPlacer& slot) {
    // The marker is found by the child's name, so renaming "Marker" in the level's data would
    // leave it untouched.
    for (const auto& child : slot.object().children())
        if (child->name() == "Marker") child->setActive(!slot.currentProp);
}
} // namespace

void GameController::placeProp(int id, PropPlacer& slot) {
    placeCatalogueProp(id, slot);
    // Refreshed after the placement, since the marker depends on whether the slot now holds a
    // prop.
    showSlotMarker(slot);
}

// The pose buttons step the pose set of the doll's current vehicle.
void GameController::nextPose() {
    if (Doll* d = currentDoll.get()) d->nextPose();
}

void GameController::prevPose() {
    if (Doll* d = currentDoll.get()) d->prevPose();
}

// ---- selection -----------------------------------------------------------------------------------

namespace {
SelectionList* shopOf(GameController& gc) {
    // The list is looked up once and kept. Without one in the scene the result is null, and the
    // select methods then open nothing.
    if (!gc.ingameShopUI) gc.ingameShopUI = gc.scene().findObjectOfType<SelectionList>(true);
    return gc.ingameShopUI.get();
}
} // namespace

void GameController::selectDolls() {
    engine::Log::info("AD");
    engine::HostActivity::call("ShowAD");
    if (SelectionList* shop = shopOf(*this)) shop->showList(SHOP_TYPE::DOLL, nullptr);
}

void GameController::selectVehicles() {
    engine::Log::info("AD");
    engine::HostActivity::call("ShowAD");
    if (SelectionList* shop = shopOf(*this)) shop->showList(SHOP_TYPE::VEHICLE, nullptr);
}

void GameController::selectKits() {
    OpenAD::Instance().YSAD("selectKitsAD");
    if (SelectionList* shop = shopOf(*this)) shop->showList(SHOP_TYPE::KIT, nullptr);
}

void GameController::selectProps() {
    engine::Log::info("AD");
    engine::HostActivity::call("ShowAD");
    // The camera view, the slots and the state switch together; readySimulate reverses the three.
    if (iCamera) iCamera->propsView = true;
    if (currentLevel) currentLevel->showPropPlacers();
    setState(GAMESTATE::PREGAME_PROPS);
}

void GameController::ClearProps() {
    if (!currentLevel) return;
    currentLevel->clearProps();
    // With the props gone the markers have to be worked out again, so that emptied slots show
    // their "+". Empty entries in the list are skipped.
    for (const auto& slot : currentLevel->placers)
        if (slot) showSlotMarker(*slot);
}

} // namespace game
