// Qt's own dialog texts follow the programs' language.

#include "common/ui/qttranslations.h"
#include "tests/support/testutil.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct Texts {
    QString cancel, yes, no, lookIn;
};

// Builds new widgets on every call, so the texts come from the catalogue installed at that moment.
Texts qtTexts()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    QFileDialog files;
    // The label is asked of Qt's own dialog; a native one would bring the platform's texts.
    files.setOption(QFileDialog::DontUseNativeDialog, true);
    return {box.button(QDialogButtonBox::Cancel)->text(), box.button(QDialogButtonBox::Yes)->text(),
            box.button(QDialogButtonBox::No)->text(), files.labelText(QFileDialog::LookIn)};
}

// Translations apply to the whole application. TearDown also runs when an ASSERT leaves a test
// early, so the next test starts in English.
struct QtTranslations : ::testing::Test {
    void TearDown() override { ddc::installQtTranslations(ddc::UiLanguage::English); }
};

} // namespace

TEST_F(QtTranslations, GermanThenEnglishAgain)
{
    ASSERT_TRUE(ddc::installQtTranslations(ddc::UiLanguage::German));
    Texts de = qtTexts();
    EXPECT_EQ(de.cancel, "Abbrechen");
    EXPECT_EQ(de.yes, "&Ja");
    EXPECT_EQ(de.no, "&Nein");
    EXPECT_EQ(de.lookIn, "Suchen in:");
    // A second German call replaces the first catalogue instead of stacking another.
    ASSERT_TRUE(ddc::installQtTranslations(ddc::UiLanguage::German));
    EXPECT_EQ(qtTexts().cancel, "Abbrechen");

    // One English call must be enough after two German ones; a stacked second catalogue would
    // still show German here.
    ASSERT_TRUE(ddc::installQtTranslations(ddc::UiLanguage::English));
    Texts en = qtTexts();
    EXPECT_EQ(en.cancel, "Cancel");
    EXPECT_EQ(en.yes, "&Yes");
    EXPECT_EQ(en.lookIn, "Look in:");
}

TEST_F(QtTranslations, AMissingCatalogueLeavesQtsTexts)
{
    ddc::test::TempDir empty;
    // The empty directory stands in for the catalogue folder, so loading fails and the call
    // returns false.
    EXPECT_FALSE(ddc::installQtTranslations(ddc::UiLanguage::German, empty.path()));
    EXPECT_EQ(qtTexts().cancel, "Cancel");
}
