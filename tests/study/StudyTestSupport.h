// The main window with its third group, every save kept in a folder of the test's own, and ways
// to read saved files back.
#pragma once

#include "MainFormTestSupport.h"
#include "OrthogonalityMatrix.h"
#include "StudyGroup.h"

#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

class StudyTest : public MainFormTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        // What a user chose last lives in the test's folder, fresh for every test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           Folder.filePath("config"));
        QSettings("Orthopoly", "Orthopoly").clear();
        MainFormTest::SetUp();
        Group = new TStudyGroup(Form());
    }

    QTemporaryDir Folder;
    TStudyGroup* Group = nullptr;
};

inline std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Reads a number back whatever the process locale: from_chars knows only the full stop.
inline long double ReadBack(const std::string& text) {
    long double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// All 80 bits of both values are the same.
inline bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// Presses a tool window's Run and waits for the run to end (it runs off the window's thread).
template <typename TWindow> void PressRunAndWait(TWindow& window) {
    window.RunButton()->click();
    if (window.Running()) {
        QEventLoop loop;
        QObject::connect(&window, &TWindow::RunEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
