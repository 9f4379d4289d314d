// The widget library a picture starts comes after the command line chose its language: the windows
// it makes must speak that language too.
#include "Pictures.h"
#include "Language.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(Pictures, TheWindowsSpeakTheLanguageChosenBeforeThem) {
    ASSERT_TRUE(UseLanguage(TLanguage::English));
    StartPictures();
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    // What the windows' tr() reads: the catalogues installed in the application.
    const auto lastR = [] {
        return QCoreApplication::translate("Subcommands", "Последнее R").toStdString();
    };
    EXPECT_EQ(lastR(), "Last R");
    UseLanguage(TLanguage::Russian);
    EXPECT_EQ(lastR(), "Последнее R");
    EndPictures();
}
