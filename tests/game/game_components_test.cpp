#include "engine/content/field_table.h"
#include "engine/content/template.h"
#include "game/game_components.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

// docs/content.md is generated from the field tables; when a table changes, the file is written
// again with `crashdoll --content-reference > docs/content.md`.
TEST(GameComponents, TheContentReferenceIsCurrent) {
    game::registerGameComponents();
    std::ifstream file(std::string(CRASHDOLL_CONTENT_DIR) + "/../docs/content.md");
    ASSERT_TRUE(file) << "docs/content.md is missing";
    std::stringstream committed;
    committed << file.rdbuf();
    EXPECT_EQ(committed.str(), engine::contentReference())
        << "docs/content.md is out of date: run crashdoll --content-reference > docs/content.md";
}

// Each content type comes from exactly one table.
TEST(GameComponents, EveryTypeHasOneTable) {
    game::registerGameComponents();
    std::set<std::string> types;
    for (auto source : game::componentTableSources())
        for (const auto& table : source()) {
            EXPECT_TRUE(types.insert(table->type()).second) << table->type() << " is declared twice";
            EXPECT_NE(engine::ComponentRegistry::find(table->type()), nullptr) << table->type();
        }
    EXPECT_GT(types.size(), 50u);
}
