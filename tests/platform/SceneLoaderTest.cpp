// Content documents become objects; wrong fields name the file, the place and what was expected.
#include <gtest/gtest.h>

#include "platform/BuiltinComponents.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"

namespace {
nlohmann::json Doc(const char* text) { return nlohmann::json::parse(text); }

// Each test gets its own empty scene. The built-in component types are registered in the
// constructor, before any document is built, because names such as "Canvas" and "Text" are looked
// up while loading.
struct LoaderTest : ::testing::Test {
    Scene scene;
    LoaderTest() { RegisterBuiltinComponents(); }
    // Runs a document through Build and Finish and returns the ContentError text, or "" if neither
    // throws. Text that is not valid JSON throws the parser's own exception, which is not caught
    // here, so a typo in a case fails its test instead of passing as a content error.
    std::string ErrorOf(const char* text) {
        try {
            SceneLoader loader(scene);
            loader.Build(Doc(text), "x.json");
            loader.Finish();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};
}  // namespace

TEST_F(LoaderTest, BuildsObjectsComponentsAndReferences) {
    SceneLoader loader(scene);
    loader.Build(Doc(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "active": false, "position": [1, 2, 3],
         "components": [{"type": "Text", "text": "$ 8", "color": [1, 0, 0]}]}]}]})"),
                 "ui.json");
    loader.Finish();
    // The path runs from the root through child names, and the label is found although the
    // document made it inactive.
    SceneObject* label = scene.FindAny("Canvas/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->ActiveSelf());
    EXPECT_EQ(label->Local().position, (Vector3{1, 2, 3}));
    EXPECT_EQ(label->GetComponent<Text>()->text, "$ 8");
    // Three numbers are enough for a colour: [1, 0, 0] is read with alpha 1.
    EXPECT_EQ(label->GetComponent<Text>()->color, (Color{1, 0, 0, 1}));
}

TEST_F(LoaderTest, ErrorsNameTheFileThePlaceAndTheExpectation) {
    struct Case {
        const char* doc;
        const char* message;
    } cases[] = {
        {R"({"things": []})", "content/x.json: expected an object with a list \"objects\""},
        {R"({"objects": [{"components": []}]})", "content/x.json: objects[0].name: expected a text"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Warp"}]}]})",
         "objects[0].components[0].type: expected a known component type, got \"Warp\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Slider", "max": "lots"}]}]})",
         "objects[0].components[0].max: expected a number, got \"lots\""},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "objects[0].position: expected a list of three numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"handler": "Nobody.Home"}]}]}]})",
         "onClick[0].handler: expected a known handler name, got \"Nobody.Home\""},
    };
    for (const Case& c : cases) {
        const std::string e = ErrorOf(c.doc);
        // The message only has to occur somewhere in the error, so rows may leave out the file
        // prefix. An error of "" contains none of them, so a document that loads without complaint
        // fails its row.
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        // A build that fails part way may leave objects behind; the next case starts from an empty
        // scene.
        scene.Clear();
    }
}
