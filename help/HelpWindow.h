// The program's help: one non-modal window over the HTML pages of the user's language, opened at
// the topic of the window that asks and reused for every later request. F1 in a window, and a
// "Справка" button in each tool window, call it.
#pragma once

#include "HelpTopic.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;
class QShortcut;
class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT

  public:
    THelpWindow();

    // Shows the topic's place in the current language (the pages follow a change of language).
    void ShowTopic(THelpTopic topic);

    QTextBrowser* Browser() const { return m_browser; }
    QPushButton* ContentsButton() const { return m_contents; }
    QPushButton* AboutButton() const { return m_about; }
    // The language the pages shown are in.
    TLanguage PagesLanguage() const { return m_language; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_contents = nullptr;
    QPushButton* m_about = nullptr;
    TLanguage m_language = TLanguage::Russian;
};

// Opens the one help window at the topic, or brings it forward at that topic, and returns it. A
// window opened for the first time appears beside `from`'s window.
THelpWindow* ShowHelp(THelpTopic topic, QWidget* from = nullptr);
// The help window once opened; null before. It lives until the application quits.
THelpWindow* HelpWindow();

// The topic a window's help is about when it is asked for (one window can explain two subjects).
using THelpTopicOf = std::function<THelpTopic()>;

// F1 anywhere in the window opens the help at the topic.
QShortcut* InstallHelpKey(QWidget* window, THelpTopic topic);
QShortcut* InstallHelpKey(QWidget* window, THelpTopicOf topic);
// A "Справка" button that opens the help at the topic, for a tool window's button row; it also
// installs the window's F1.
QPushButton* HelpButton(QWidget* window, THelpTopic topic);
QPushButton* HelpButton(QWidget* window, THelpTopicOf topic);
