/*
 * Describes one small component in a single field table and checks what the engine derives from
 * it: the values read from JSON, the error texts, the generated reference and the kinds a type
 * counts as. The fixture registers the table before each of its tests, and its build() turns a
 * string of extra JSON fields into either a component or an error text. The plain tests at number
 * formatting and kinds do without the fixture's scene.
 */
#include "engine/content/field_table.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

enum class Grip { Loose, Firm };

// The initial values here differ from the table's defaults where it matters: torque starts at 0
// and teeth at 0, while the table gives 2.5 and 12. A test that sees 2.5 or 12 therefore knows the
// table wrote them.
struct Crank : Component {
    float torque = 0;
    int teeth = 0;
    std::string label;
    Grip grip = Grip::Loose;
    Ref<SceneObject> axle;
};

std::shared_ptr<const ComponentTable> crankTable() {
    auto t = fieldsOf<Crank>("Crank", "A test component.");
    // The name given to the torque range becomes the noun in its message, "a torque from 0 to
    // 1000". The teeth range excludes its lower bound, so 0 is refused. required() applies to the
    // field just before it, label; the other fields may be left out.
    t->number("torque", &Crank::torque, 2.5f, Range::from(0, 1000).named("torque"))
        .integer("teeth", &Crank::teeth, 12, Range::above(0, 200))
        .string("label", &Crank::label, "")
        .required()
        .choice("grip", &Crank::grip, {{"loose", Grip::Loose}, {"firm", Grip::Firm}}, Grip::Loose)
        .node("axle", &Crank::axle);
    return t;
}

struct FieldTableTest : ::testing::Test {
    Scene scene;
    void SetUp() override { registerTables({crankTable()}); }

    // The copy's Crank, or the message of the error it raised.
    std::pair<Crank*, std::string> build(const std::string& fields) {
        // The fields are spliced in straight after the type, so a non-empty string has to begin
        // with a comma, and an empty one leaves a component with only its type. The child named
        // Axle is there for the node path to find.
        const auto json = nlohmann::json::parse(R"({"name": "Root", "children": [{"name": "Axle"}],
            "components": [{"type": "Crank")" + fields +
                                                "}]}");
        try {
            // Parsing and instantiating share one try block, so a test gets the message whichever
            // of the two steps raised it.
            SceneObject& o = instantiate(*Template::parse(json, "test/crank.json"), scene);
            return {o.getComponent<Crank>(), ""};
        } catch (const ContentError& e) {
            return {nullptr, e.what()};
        }
    }
};

} // namespace

// One table gives the reads, the defaults and the node wiring.
TEST_F(FieldTableTest, ReadsDefaultsAndNodePathsFromOneTable) {
    auto [written, e1] =
        build(R"(, "torque": 7, "teeth": 30, "label": "big", "grip": "firm", "axle": "Axle")");
    ASSERT_NE(written, nullptr) << e1;
    EXPECT_FLOAT_EQ(written->torque, 7.0f);
    EXPECT_EQ(written->teeth, 30);
    EXPECT_EQ(written->label, "big");
    EXPECT_EQ(written->grip, Grip::Firm);
    ASSERT_TRUE(written->axle);
    EXPECT_EQ(written->axle->name(), "Axle");

    // Only the required label is given, and an empty string counts as given. The other fields must
    // fall back to the table, and the unwired axle stays empty.
    auto [plain, e2] = build(R"(, "label": "")");
    ASSERT_NE(plain, nullptr) << e2;
    EXPECT_FLOAT_EQ(plain->torque, 2.5f);
    EXPECT_EQ(plain->teeth, 12);
    EXPECT_EQ(plain->grip, Grip::Loose);
    EXPECT_FALSE(plain->axle);
}

// Each fault is named with its file, its JSON path and, for a number, the value and the range,
// both written readably.
TEST_F(FieldTableTest, FaultsNameTheFieldTheValueAndTheRange) {
    // Each pair holds the extra fields and a part of the message they must cause. A null label is
    // reported just like an absent one. The near miss "tork" earns a suggestion, while "colour"
    // resembles no field and gets only the accepted list.
    const std::pair<const char*, const char*> cases[] = {
        {R"(, "label": "", "torque": 1e30)",
         "test/crank.json: /components/0/torque: expected a torque from 0 to 1000, found 1e+30"},
        {R"(, "label": "", "teeth": 0)",
         "/components/0/teeth: expected a positive integer up to 200, found 0"},
        {R"(, "label": "", "torque": -0.25)", "found -0.25"},
        {"", "/components/0/label: missing field"},
        {R"(, "label": null)", "/components/0/label: missing field"},
        {R"(, "label": "", "grip": "tight")", "/components/0/grip: expected one of loose, firm"},
        {R"(, "label": "", "axle": "Nowhere")",
         "/components/0/axle: the node path \"Nowhere\" names no node"},
        {R"(, "label": "", "tork": 3)", "/components/0/tork: unknown field (did you mean \"torque\"?); "
                                        "accepted: type, torque, teeth, label, "
                                        "grip, axle"},
        {R"(, "label": "", "colour": 3)", "/components/0/colour: unknown field; accepted: type, torque"},
    };
    for (const auto& [fields, message] : cases) {
        SCOPED_TRACE(fields);
        auto [crank, error] = build(fields);
        EXPECT_EQ(crank, nullptr);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(FieldTable, NumbersAreWrittenAsAPersonWouldWriteThem) {
    EXPECT_EQ(readableNumber(100000), "100000");
    EXPECT_EQ(readableNumber(0.05), "0.05");
    EXPECT_EQ(readableNumber(-3), "-3");
    EXPECT_EQ(readableNumber(1e30), "1e+30");
    EXPECT_EQ(readableNumber(2917071000.0), "2917071000");
    // This value is far beyond the range of a float, so the formatter can't simply narrow its
    // argument to one.
    EXPECT_EQ(readableNumber(1e300), "1e+300");
    // Widened to double, 0.1f is about 0.10000000149, yet the text must be the short form that was
    // written in the source.
    EXPECT_EQ(readableNumber(0.1f), "0.1");
}

// The reference lists every field of a table with its kind, default and range.
TEST_F(FieldTableTest, TheReferenceListsEveryField) {
    const std::string doc = contentReference();
    EXPECT_NE(doc.find("## Crank\n\nA test component."), std::string::npos) << doc;
    EXPECT_NE(doc.find("| `torque` | number | 2.5 | a torque from 0 to 1000 |"), std::string::npos) << doc;
    EXPECT_NE(doc.find("| `label` | string | required |"), std::string::npos) << doc;
    // The default of a choice appears under its content name in quotes, not as the number of the
    // enumerator.
    EXPECT_NE(doc.find("| `grip` | one of loose, firm | \"loose\" |"), std::string::npos) << doc;
    EXPECT_NE(doc.find("| `axle` | node path | none |"), std::string::npos) << doc;
}

// A type that counts as another kind (a launcher as a vehicle) is one where content asks for the
// kind; the kind itself is one too, anything else is not, and the reference says so.
TEST(FieldTable, ATypeCountsAsTheKindsItNames) {
    struct Winch : Crank {};
    auto winch = fieldsOf<Winch>("Winch", "A crank that pulls.");
    winch->countsAs("Crank").countsAs("Winch").countsAs("Crank");
    EXPECT_EQ(winch->kinds(), std::vector<std::string>{"Crank"}) << "itself and repeats are left out";
    registerTables({crankTable(), winch});
    EXPECT_TRUE(componentCountsAs("Winch", "Crank"));
    EXPECT_TRUE(componentCountsAs("Crank", "Crank"));
    // The relation runs one way: a Winch serves where a Crank is asked for, but not the reverse.
    EXPECT_FALSE(componentCountsAs("Crank", "Winch"));
    EXPECT_FALSE(componentCountsAs("Pulley", "Crank")) << "an unknown type is nothing";
    EXPECT_NE(contentReference().find("## Winch\n\nA crank that pulls.\n\nCounts as a `Crank`"),
              std::string::npos);
}
