#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/replay/replay_code_field.h"

#include <gtest/gtest.h>

// What reaches the field is outside text: only a code's characters go in, never more than a code
// holds, and a code that cannot be played says why in the field and starts nothing.
TEST(ReplayCodeFieldTest, OnlyACodesCharactersGoInAndABadCodeSaysWhyAndStartsNothing) {
    game::GameOptions o;
    o.app.headless = true;
    engine::App app(o.app);
    game::registerGameComponents();
    engine::Scene& scene = app.scenes().current();
    auto& field = scene.createObject("Field").addComponent<game::ReplayCodeField>();
    field.lbCode = &scene.createObject("Code").addComponent<engine::Label>();
    field.lbMessage = &scene.createObject("Message").addComponent<engine::Label>();
    game::ReplayCodeField::pending.reset();

    field.typeText("CD1 ab\n<script>;-_\xc3\xa9");
    EXPECT_EQ(field.code(), "CD1abscript-_");
    field.backspace();
    EXPECT_EQ(field.code(), "CD1abscript-");

    static std::string clipboard;
    game::ReplayCodeField::clipboard = [] { return clipboard; };
    clipboard = std::string(10000, 'A');
    field.PasteReplayCode();
    EXPECT_EQ(field.code().size(), game::ReplayCodeField::kMaxLength);

    clipboard = "  CD2AmcvgSgFAgASAABmZmY_AAKtAcABec9EQX\r\n";
    field.PasteReplayCode();
    EXPECT_EQ(field.code(), "CD2AmcvgSgFAgASAABmZmY_AAKtAcABec9EQX");
    EXPECT_FALSE(field.PlayReplayCode());
    EXPECT_NE(field.lbMessage->text().find("damaged"), std::string::npos) << field.lbMessage->text();
    EXPECT_FALSE(game::ReplayCodeField::pending);

    clipboard.clear();
    field.PasteReplayCode();
    EXPECT_NE(field.lbMessage->text().find("Copy a replay code"), std::string::npos);
    game::ReplayCodeField::clipboard = nullptr;
}
