/*
 * Checks the lookup of interface texts by key, the labels that follow the language, and the
 * loading of tables from JSON files. The fixture fills a small English and Italian table in the
 * shared localization state, and the tests switch language and read texts or labels back. Captured
 * log messages show that problems are reported as well as survived.
 */
#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "support/TempDir.h"

namespace rh {
namespace {

struct LocalizationTest : test::UiFixture {
    LocalizationState& texts = Localization::State();

    LocalizationTest() {
        texts.SetTable("English", {{"Freight", "Freight"}, {"Passenger", "Passengers"}, {"Low", "Low"}});
        // "Low" is left out here on purpose, to give the first test a key that exists in English
        // only.
        texts.SetTable("Italian", {{"Freight", "Merci"}, {"Passenger", "Passeggeri"}});
    }
};

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageAndShowsAMissingKeyAsItIs) {
    EXPECT_EQ(Localization::language(), "English");
    EXPECT_EQ(Localization::Get("Passenger"), "Passengers");
    EXPECT_TRUE(Localization::SetLanguage("Italian"));
    EXPECT_EQ(Localization::Get("Passenger"), "Passeggeri");

    LogCapture log;
    EXPECT_EQ(Localization::Get("Low"), "Low") << "no fallback to another language";
    EXPECT_EQ(Localization::Get("Low"), "Low");
    // Two lookups, one message: a missing key is reported once, so a text fetched every frame does
    // not flood the log.
    EXPECT_EQ(log.Count("No Italian text for the key \"Low\""), 1);

    // An unknown name is refused and the current language stays as it was.
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::language(), "Italian");
    EXPECT_TRUE(Localization::SetLanguage("Spanish")) << "one of the six, even with no table loaded";
    EXPECT_TRUE(log.Contains("No interface texts loaded for Spanish"));
    // With no Spanish table the key itself comes back, which here happens to read like the English
    // text.
    EXPECT_EQ(Localization::Get("Freight"), "Freight");
}

TEST_F(LocalizationTest, LanguageChangeRewritesLabelsBoundToKeys) {
    Label& cargo = Add<Label>("cargo", {0, 0}, {200, 40});
    Label& hidden = Add<Label>("hidden", {0, 100}, {200, 40});
    Label& fixed = Add<Label>("fixed", {0, -100}, {200, 40});
    cargo.SetKey("Freight");
    hidden.SetKey("Passenger");
    hidden.gameObject().SetActive(false);
    fixed.SetKey("Freight");
    fixed.SetText("Tokyo"); // an explicit text ends the binding
    EXPECT_EQ(cargo.text(), "Freight");

    Localization::SetLanguage("Italian");
    EXPECT_EQ(cargo.text(), "Merci");
    EXPECT_EQ(hidden.text(), "Passeggeri") << "inactive labels follow too, so they are right when shown";
    EXPECT_EQ(fixed.text(), "Tokyo");

    texts.SetTable("Italian", {{"Freight", "Carico"}});
    EXPECT_EQ(cargo.text(), "Carico") << "reloading the current language's table rewrites them as well";

    Destroy(&cargo.gameObject());
    // The step carries out the destruction, so the label is gone before the language changes.
    scene.Step();
    Localization::SetLanguage("English"); // a destroyed label is simply forgotten
    EXPECT_EQ(hidden.text(), "Passengers");
}

TEST_F(LocalizationTest, LoadsTableFilesAndRejectsBadOnesWithAReason) {
    test::TempDir dir;
    // The number under "Count" is not a text: that entry is dropped with a message, while the rest
    // of the file is kept.
    test::WriteBytes(dir / "English.json", R"({"Freight": "Cargo", "Ultra": "Ultra", "Count": 3})");
    test::WriteBytes(dir / "French.json", R"({"Freight": "Fret"})");
    test::WriteBytes(dir / "German.json", R"({"Freight": "Fracht",)");
    // Valid JSON but an array, so it fails for another reason than the cut-off German file above.
    test::WriteBytes(dir / "Spanish.json", R"(["Carga"])");

    LogCapture log;
    // Only English and French load; the two bad files do not stop the others.
    EXPECT_EQ(texts.LoadDirectory(dir.Path()), 2);
    EXPECT_TRUE(log.Contains("Cannot read the German interface texts"));
    EXPECT_TRUE(log.Contains("are not a JSON object of texts"));
    EXPECT_TRUE(log.Contains("The English text of \"Count\""));
    EXPECT_EQ(Localization::Get("Freight"), "Cargo");
    EXPECT_FALSE(texts.Has("Count"));
    Localization::SetLanguage("French");
    EXPECT_EQ(Localization::Get("Freight"), "Fret");
    // No such file was written, so loading it returns false and logs the reason.
    EXPECT_FALSE(texts.LoadFile("Italian", dir / "Italian.json"));
    EXPECT_TRUE(log.Contains("Cannot open the Italian interface texts"));
}

} // namespace
} // namespace rh
