// The help: F1 and the Help buttons open the one non-modal help window at the topic of the window
// they are pressed in, in the program's language; the About page states the facts of the running
// program; both page sets resolve every link and hold the same topics.
#include "CoefficientsWindow.h"
#include "ConvergenceWindow.h"
#include "HelpWindow.h"
#include "Language.h"
#include "OrthogonalityMatrix.h"
#include "StudyTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>
#include <map>
#include <set>

// Failures print texts, not bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const TLanguage kLanguages[] = {TLanguage::Russian, TLanguage::English};

const char* NameOf(TLanguage language) {
    return language == TLanguage::English ? "English" : "Russian";
}

class HelpTest : public StudyTest, public ::testing::WithParamInterface<TLanguage> {
  protected:
    // The language is set first, so that whatever the base SetUp builds is built in it.
    void SetUp() override {
        UseLanguage(GetParam());
        StudyTest::SetUp();
    }
    // Deleting the help window, or null if no test step opened it, makes the next test start
    // without one. Russian is put back because RussianMainPageQuotesTheWindowsTexts sets no
    // language of its own.
    void TearDown() override {
        delete HelpWindow();
        StudyTest::TearDown();
        UseLanguage(TLanguage::Russian);
    }

    // Presses F1 the way the keyboard does, in the window made active.
    static void PressF1(QWidget* window) {
        // The window must be shown and active before the key is sent, since Qt delivers shortcuts
        // according to the active window.
        window->show();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F1);
    }

    void ExpectShownAt(THelpTopic topic) const {
        THelpWindow* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowModality(), Qt::NonModal);
        EXPECT_TRUE(help->isWindow());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The address holds the page and its anchor within the folder of one language, so a right
        // topic in the wrong language fails too.
        EXPECT_EQ(help->Browser()->source(), HelpTopicUrl(topic, GetParam()))
            << help->Browser()->source().toString().toStdString();
        EXPECT_EQ(help->windowTitle(), GetParam() == TLanguage::English ? "Help" : "Справка");
    }
};

// Where a request for help comes from: the window it is pressed in (opened as a user opens it) and
// how it is pressed.
struct TOpener {
    const char* Name;
    // Brings the window up and returns it. All openers share this signature, so each leaves
    // unnamed the argument it does not use.
    std::function<QWidget*(TStudyGroup&, TForm1&)> Window;
    bool Button; // the window's Help button, else F1
    THelpTopic Topic;
};

QWidget* MainWindow(TStudyGroup&, TForm1& form) {
    return &form;
}
QWidget* Convergence(TStudyGroup& group, TForm1&) {
    group.ConvergenceButton()->click();
    return group.ConvergenceWindow();
}
QWidget* ConvergenceOnAFunction(TStudyGroup& group, TForm1& form) {
    // The cast holds because Convergence returns the group's convergence window and nothing else.
    TConvergenceWindow* window = static_cast<TConvergenceWindow*>(Convergence(group, form));
    // The item is found by its data rather than its position or text, so it is found in both
    // languages and wherever it stands in the list.
    window->SeriesBox()->setCurrentIndex(
        window->SeriesBox()->findData(TConvergenceWindow::kFunctionItem));
    return window;
}
QWidget* Matrix(TStudyGroup& group, TForm1&) {
    group.MatrixButton()->click();
    return group.MatrixWindow();
}
QWidget* Coefficients(TStudyGroup& group, TForm1&) {
    group.CoefficientsButton()->click();
    return group.CoefficientsWindow();
}

// The entries run in this order on one Group. Those that pick the function item follow those that
// expect the plain convergence topic, so a choice left in the series box cannot reach the latter.
const TOpener kOpeners[] = {
    {"F1 in the main window", MainWindow, false, THelpTopic::MainWindow},
    {"F1 in the convergence window", Convergence, false, THelpTopic::Convergence},
    {"Help button of the convergence window", Convergence, true, THelpTopic::Convergence},
    {"F1 in the convergence window on a function", ConvergenceOnAFunction, false,
     THelpTopic::Function},
    {"Help button of the convergence window on a function", ConvergenceOnAFunction, true,
     THelpTopic::Function},
    {"F1 in the matrix window", Matrix, false, THelpTopic::Matrix},
    {"Help button of the matrix window", Matrix, true, THelpTopic::Matrix},
    {"F1 in the coefficients window", Coefficients, false, THelpTopic::Coefficients},
    {"Help button of the coefficients window", Coefficients, true, THelpTopic::Coefficients},
};

TEST_P(HelpTest, OpensAtTheTopicOfTheWindowAsked) {
    for (const TOpener& opener : kOpeners) {
        SCOPED_TRACE(opener.Name);
        QWidget* window = opener.Window(*Group, Form());
        ASSERT_NE(window, nullptr);
        if (opener.Button) {
            // The button is looked up by its object name, which the convergence, matrix and
            // coefficients windows must all give it.
            auto* button = window->findChild<QPushButton*>(QStringLiteral("helpButton"));
            ASSERT_NE(button, nullptr);
            const QString caption = GetParam() == TLanguage::English ? "Help" : "Справка";
            EXPECT_EQ(button->text(), caption);
            // Screen readers announce the accessible name, so it has to follow the language like
            // the visible caption.
            EXPECT_EQ(button->accessibleName(), caption);
            button->click();
        } else {
            PressF1(window);
        }
        ExpectShownAt(opener.Topic);
        // The window asked for help stays usable: the help is no modal dialog over it.
        EXPECT_TRUE(window->isEnabled());
        // With the help closed, the next opener has to show it again; ExpectShownAt would
        // otherwise find it visible from the round before.
        HelpWindow()->close();
    }
}

TEST_P(HelpTest, OneWindowServesEveryRequest) {
    PressF1(&Form());
    // Kept to compare with later: the same pointer means that the window was reused, not built
    // anew.
    THelpWindow* first = HelpWindow();
    ASSERT_NE(first, nullptr);
    PressF1(Convergence(*Group, Form()));
    EXPECT_EQ(HelpWindow(), first);
    ExpectShownAt(THelpTopic::Convergence);
    // Closed, it opens again as the same window at the new topic.
    first->close();
    PressF1(Matrix(*Group, Form()));
    EXPECT_EQ(HelpWindow(), first);
    ExpectShownAt(THelpTopic::Matrix);
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);
}

TEST_P(HelpTest, AboutStatesVersionQtAndArithmetic) {
    THelpWindow* help = ShowHelp(THelpTopic::Contents);
    help->AboutButton()->click();
    EXPECT_EQ(help->Browser()->source(), HelpTopicUrl(THelpTopic::About, GetParam()));
    const QString text = help->Browser()->toPlainText();
    // ORTHOPOLY_VERSION has to be a string literal, since it is joined to the text beside it at
    // compile time.
    EXPECT_TRUE(text.contains(QStringLiteral("Orthopoly " ORTHOPOLY_VERSION)))
        << text.toStdString();
    // qVersion gives the Qt library loaded at run time, which can differ from the one the program
    // was built against.
    EXPECT_TRUE(text.contains(QLatin1StringView(qVersion()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MIT")));
    EXPECT_TRUE(text.contains(QStringLiteral("64"))); // the mantissa's bits
    // The step from 1 to the next number with a 64-bit mantissa is 2^-63, about 1.084e-19. The
    // Russian page writes it with a decimal comma.
    const QString epsilon = GetParam() == TLanguage::English ? QStringLiteral("1.084e-19")
                                                             : QStringLiteral("1,084e-19");
    EXPECT_TRUE(text.contains(epsilon)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'@')) << "a fact left unfilled: " << text.toStdString();
}

// A window opened in one language shows the other's pages once the program speaks it.
TEST_P(HelpTest, FollowsAChangeOfLanguage) {
    // Opens the help in the first language, so the later request meets an existing window and has
    // to change its pages and its buttons.
    ShowHelp(THelpTopic::Series);
    const TLanguage other =
        GetParam() == TLanguage::English ? TLanguage::Russian : TLanguage::English;
    UseLanguage(other);
    // The checks follow a new F1, so the test fixes the language from the next request on, not at
    // the moment of the switch.
    PressF1(&Form());
    EXPECT_EQ(HelpWindow()->Browser()->source(), HelpTopicUrl(THelpTopic::MainWindow, other));
    EXPECT_EQ(HelpWindow()->ContentsButton()->text(),
              other == TLanguage::English ? "Contents" : "Содержание");
}

// Each test runs once per language under a readable name. GoogleTest accepts only letters, digits
// and underscores there, which NameOf keeps to.
INSTANTIATE_TEST_SUITE_P(Languages, HelpTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& param) { return std::string(NameOf(param.param)); });

// ---- the page sets ----

QString ReadPage(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Returns the source as it stands, with tags and line breaks, because the searches below look
    // at attributes.
    return QString::fromUtf8(file.readAll());
}

// Collects what the first group of the pattern captures, so a pattern needs one. A text found
// several times is kept once.
std::set<QString> Matches(const QString& html, const QString& pattern) {
    std::set<QString> found;
    auto it = QRegularExpression(pattern).globalMatch(html);
    while (it.hasNext()) {
        found.insert(it.next().captured(1));
    }
    return found;
}

std::set<QString> AnchorsOf(const QString& html) {
    // A link can lead to a named <a> or to any element with an id. The pattern wants name as the
    // first attribute of the tag and the value in double quotes, and pages have to be written that
    // way for their anchors to count. The blank before id keeps attributes that merely end in "id"
    // out.
    std::set<QString> anchors = Matches(html, QStringLiteral(R"re(<a\s+name="([^"]*)")re"));
    for (const QString& id : Matches(html, QStringLiteral(R"re(\sid="([^"]*)")re"))) {
        anchors.insert(id);
    }
    return anchors;
}

// Page name → its anchors, for every page of a language.
std::map<QString, std::set<QString>> PageSet(TLanguage language) {
    std::map<QString, std::set<QString>> pages;
    const QDir folder(HelpFolder(language));
    // Only the folder itself is searched, so a page in a subfolder would not belong to the set.
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        pages[name] = AnchorsOf(ReadPage(folder.filePath(name)));
    }
    return pages;
}

TEST(HelpPages, EveryLinkLeadsToAPageAndAnchorOfItsLanguage) {
    for (TLanguage language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        const auto pages = PageSet(language);
        // A wrong or empty folder gives an empty map, which is reported here at once.
        ASSERT_FALSE(pages.empty());
        std::size_t links = 0;
        for (const auto& [name, anchors] : pages) {
            SCOPED_TRACE(name.toStdString());
            const QString html = ReadPage(HelpFolder(language) + u'/' + name);
            for (const QString& href : Matches(html, QStringLiteral(R"re(href="([^"]*)")re"))) {
                SCOPED_TRACE(href.toStdString());
                ++links;
                // The pages are read offline: a link that leaves them leads nowhere.
                ASSERT_FALSE(href.contains(u':')) << "a link out of the page set";
                // "page.html#top" splits into "page.html" and "top". "#top" leaves the page part
                // empty and is looked up in the page that holds the link; a link without # leaves
                // the anchor empty and needs only its page.
                const QString page = href.section(u'#', 0, 0);
                const QString anchor = href.section(u'#', 1);
                const auto target = pages.find(page.isEmpty() ? name : page);
                // An ASSERT, because the anchor check reads through target.
                ASSERT_NE(target, pages.end()) << "no such page";
                if (!anchor.isEmpty()) {
                    EXPECT_TRUE(target->second.count(anchor)) << "no such anchor";
                }
            }
        }
        // Also catches a search that no longer matches anything, which would let the loop above
        // pass without checking a single link.
        EXPECT_GT(links, pages.size()); // the contents alone link every page
    }
}

TEST(HelpPages, BothLanguagesHoldTheSameTopics) {
    const auto russian = PageSet(TLanguage::Russian);
    const auto english = PageSet(TLanguage::English);
    // The anchors are compared along with the page names, so an anchor added in one language must
    // be added in the other.
    EXPECT_EQ(russian, english);
    // Equal sets could still lack the same topic, so each entry of the program's table is looked
    // up in both.
    for (const THelpTopicInfo& topic : HelpTopicTable()) {
        SCOPED_TRACE(topic.Page);
        for (const auto* pages : {&russian, &english}) {
            const auto page = pages->find(QString::fromLatin1(topic.Page));
            ASSERT_NE(page, pages->end());
            // A topic with an empty anchor means the page as a whole.
            if (*topic.Anchor != '\0') {
                EXPECT_TRUE(page->second.count(QString::fromLatin1(topic.Anchor)));
            }
        }
    }
}

// The Russian page of the main window names its controls as the window shows them, blanks and
// letters included.
TEST_F(StudyTest, RussianMainPageQuotesTheWindowsTexts) {
    // Reading the page through a text document removes the tags and resolves entities. toPlainText
    // turns no-break spaces into plain blanks, so the page can use them to keep a row of blanks
    // that HTML would otherwise collapse.
    QTextDocument page;
    page.setHtml(ReadPage(HelpFolder(TLanguage::Russian) + QStringLiteral("/main.html")));
    const QString text = page.toPlainText();
    std::vector<QString> shown;
    // These are the object names of the labels. One renamed in the form must be renamed here, as
    // findChild gives null for a name it does not know.
    for (const char* name : {"Label10", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                             "Label7", "Label8", "Label9", "Label11"}) {
        shown.push_back(Form().findChild<QLabel*>(QLatin1StringView(name))->text());
    }
    for (const char* name : {"CbBoxSelPoly", "cbBoxSeries", "CbBoxMethod"}) {
        auto* box = Form().findChild<QComboBox*>(QLatin1StringView(name));
        // Every choice of the three lists is collected, so an item added to one of them must also
        // appear on the page.
        for (int i = 0; i < box->count(); ++i) {
            shown.push_back(box->itemText(i));
        }
    }
    for (TButton* button : {Group->SaveButton(), Group->ConvergenceButton(), Group->MatrixButton(),
                            Group->CoefficientsButton()}) {
        shown.push_back(button->text());
    }
    for (const QString& caption : shown) {
        EXPECT_TRUE(text.contains(caption)) << "«" << caption.toStdString() << "»";
    }
}

} // namespace
