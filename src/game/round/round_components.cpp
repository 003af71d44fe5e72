/*
 * Describes the round's components to the content loader: each table ties the names used in
 * content to a component's members, with defaults, ranges and notes. The tables are built one
 * after another and handed back together at the end. In a chain, required and note act on the
 * field added just before them, so a new field must not be put between a field and its modifiers.
 */
#include "game/round/round_components.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/filled_sprite.h"
#include "game/common/content_fields.h"
#include "game/progression/panel_mission.h"
#include "game/progression/progression_components.h"
#include "game/progression/unlock_mission.h"
#include "game/round/core/game_time_manager.h"
#include "game/round/core/power_bar.h"
#include "game/round/core/slow_time_on_hit.h"
#include "game/round/game_controller.h"
#include "game/round/ingame_raycast_prop.h"
#include "game/round/level.h"
#include "game/round/level_sky.h"
#include "game/round/prop.h"
#include "game/round/prop_fields.h"
#include "game/round/prop_placer.h"
#include "game/round/random_hexagon.h"

namespace game {

using engine::FieldReader;
using engine::Fields;
using engine::Range;

engine::ComponentTables roundComponents() {
    auto controller = engine::fieldsOf<GameController>("GameController", "Runs the round: spawning, launch, "
                                                                         "scoring and the end.");
    using G = GameController;
    // The strings are the names content uses, the pointers the members they fill. Renaming a
    // string breaks content that uses it; renaming a member does not.
    controller->nodes({{"videobtn", &G::videobtn},
                       {"videolock", &G::videolock},
                       {"propsButton", &G::propsButton},
                       {"useKitButton", &G::useKitButton},
                       {"ejectButton", &G::ejectButton},
                       {"UIs", &G::UIs},
                       {"rateDialog", &G::rateDialog},
                       {"lbCount", &G::lbCount}});
    // A component field links to a component of the member's type, where the nodes above link to
    // whole scene objects.
    controller->component("pMission", &G::pMission).note("the panel that shows the level's unlock mission");
    controller->component("explodeAudio", &G::explodeAudio).note("the source every explosion plays on");

    auto level = engine::fieldsOf<Level>("Level", "The root of a level: its id, bounds and spawn points.");
    // The range starts at 0, so -1 is outside it, whereas a prop's id may be -1.
    level->integer("levelID", &Level::levelID, 0, Range::from(0, bounds::kCount))
        .required()
        .integer("price", &Level::price, 0, Range::from(0, bounds::kPrice))
        .custom("levelName", "string", "the node's name", "",
                [](const FieldReader& f) -> Fields<Level>::Apply {
                    // This works in two steps: the reader is examined first, and the function
                    // returned here is applied to the level afterwards. Without a levelName, a
                    // level whose node is called Bridge is named Bridge.
                    if (!f.has("levelName"))
                        return [](Level& l, engine::BuildContext*) { l.levelName = l.object().name(); };
                    const std::string name = f.string("levelName");
                    // Captures its own copy of the text, so applying it does not need the reader
                    // any more.
                    return [name](Level& l, engine::BuildContext*) { l.levelName = name; };
                })
        .node("noVehicleSpawn", &Level::noVehicleSpawn)
        .required()
        .node("vehicleSpawn", &Level::vehicleSpawn)
        .required()
        .vec2("xBound", &Level::xBound, glm::vec2(-50.0f, 50.0f),
              Range::from(-bounds::kPlace, bounds::kPlace))
        .note("where a doll counts as out of the level, left and right")
        .vec2("yBound", &Level::yBound, glm::vec2(0.0f, 30.0f), Range::from(-bounds::kPlace, bounds::kPlace))
        .object("specialUnlock", &Level::specialUnlock, unlockMissionTable())
        .note("the mission that wins an item, a level or coins");

    auto prop = engine::fieldsOf<Prop>("Prop", "An item the player places in the level before the launch.");
    // A prop's id has to match its catalogue entry, because PropPlacer::ResetProp looks up the
    // fresh copy by it. Left out, it is -1, the number the in-round list uses for the empty
    // choice.
    propFields(*prop);

    auto raycast =
        engine::fieldsOf<IngameRaycastProp>("IngameRaycastProp", "Finds the prop slot under the pointer.");
    layersField(*raycast, "propPlacerLayers", &IngameRaycastProp::propPlacerMask);

    auto bar = engine::fieldsOf<PowerBar>("PowerBar", "The launch power bar and the buttons beside it.");
    bar->component("imageSprite", &PowerBar::imageSprite)
        .nodes({{"dismount", &PowerBar::dismount}, {"reset", &PowerBar::reset}, {"ready", &PowerBar::ready}});

    auto sky =
        engine::fieldsOf<LevelSky>("LevelSky", "The sky a level paints behind itself on the main camera.");
    // The same two colours are the initial values in LevelSky, so change them in both places
    // together.
    sky->color("skyTop", &LevelSky::skyTop, engine::Color::rgb255(93, 154, 214))
        .note("colour at the top of the view")
        .color("skyBottom", &LevelSky::skyBottom, engine::Color::rgb255(242, 233, 216))
        .note("colour at the bottom of the view");

    // A new round component needs its table in this list even when it has no fields. The tables
    // made in place here carry just a name and a description; PropPlacer's members, for one, are
    // set while the game runs.
    return {controller,
            engine::fieldsOf<GameTimeManager>("GameTimeManager", "Slows and restores the round's time."),
            engine::fieldsOf<SlowTimeOnHit>("SlowTimeOnHit", "Slows time for a moment on a hard hit."),
            level,
            sky,
            engine::fieldsOf<PropPlacer>("PropPlacer", "A slot where a prop can be placed."),
            prop,
            raycast,
            engine::fieldsOf<RandomHexagon>("RandomHexagon", "Lays out the level's background hexagons."),
            bar};
}

} // namespace game
