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
    const auto hint = [] {
        return QCoreApplication::translate("Subcommands", "Справка: orthopoly %1 --help")
            .toStdString();
    };
    EXPECT_EQ(hint(), "Try: orthopoly %1 --help");
    UseLanguage(TLanguage::Russian);
    EXPECT_EQ(hint(), "Справка: orthopoly %1 --help");
    EndPictures();
}
