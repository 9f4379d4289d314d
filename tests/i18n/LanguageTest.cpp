// Which language the user gets, and that the catalogues compiled into the libraries are found.
#include "Language.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(LanguageOf, TakesTheFirstLanguageTheProgramSpeaks) {
    struct TCase {
        QStringList UiLanguages;
        TLanguage Expected;
    };
    const TCase cases[] = {
        {{"en-US", "en-Latn-US", "en"}, TLanguage::English},
        {{"en-GB"}, TLanguage::English},
        {{"ru-RU", "ru-Cyrl-RU", "ru"}, TLanguage::Russian},
        // The C and POSIX locales, and languages without a catalogue, get the program's own.
        {{"C"}, TLanguage::Russian},
        {{}, TLanguage::Russian},
        {{"de-DE", "de"}, TLanguage::Russian},
        // LANGUAGE=de:en: German has no catalogue, English is next.
        {{"de", "de-DE", "en", "en-US"}, TLanguage::English},
        {{"de", "ru", "en"}, TLanguage::Russian},
        {{"en_US"}, TLanguage::English},
        {{"EN-us"}, TLanguage::English},
        // A language whose name merely starts with the letters is another language.
        {{"eno"}, TLanguage::Russian},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LanguageOf(c.UiLanguages), c.Expected) << c.UiLanguages.join(u',').toStdString();
    }
}

TEST(UseLanguage, FindsTheEnglishCataloguesAndGoesBackToRussian) {
    EXPECT_TRUE(QDir(QStringLiteral(":/i18n")).exists(QStringLiteral("main_en.qm")));
    EXPECT_TRUE(UseLanguage(TLanguage::English));
    EXPECT_EQ(CurrentLanguage(), TLanguage::English);
    EXPECT_TRUE(UseLanguage(TLanguage::Russian));
    EXPECT_EQ(CurrentLanguage(), TLanguage::Russian);
    // Russian is the sources' own: every text is its source.
    EXPECT_EQ(Translate("TForm1", "Выполнить"), QStringLiteral("Выполнить"));
}
