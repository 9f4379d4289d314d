// Message boxes: each kind's caption and icon, the default error box's text rule, and the Qt
// presenter that shows them.
#include "Dialogs.h"
#include "MessageRecorder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The tests run as gui_tests.
const std::string Title = "Gui_tests";

class DialogsTest : public GuiTest {};

TEST_F(DialogsTest, EachBoxKindHasItsCaptionAndIcon) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> show;
        TBoxKind kind;
        std::string caption;
        TBoxIcon icon;
    };
    const Case cases[] = {
        {"plain", [](const std::string& t) { ShowMessage(t); }, TBoxKind::Plain, Title,
         TBoxIcon::None},
        {"error", [](const std::string& t) { EXPECT_EQ(MessageDlg(t, mtError, mbOK), mrOk); },
         TBoxKind::Error, "Ошибка", TBoxIcon::Error},
        {"information",
         [](const std::string& t) { EXPECT_EQ(MessageDlg(t, mtInformation, mbOK), mrOk); },
         TBoxKind::Information, "Информация", TBoxIcon::Information},
        {"default error", [](const std::string& t) { ShowDefaultError(t); }, TBoxKind::DefaultError,
         Title, TBoxIcon::Stop},
    };
    const std::string text = "Заголовок:\r\nПостроение графика отменено.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder.Clear();
        c.show(text);
        ASSERT_EQ(Recorder.Boxes.size(), 1u);
        const TMessageBox& box = Recorder.Boxes[0];
        EXPECT_EQ(box.Kind, c.kind);
        EXPECT_EQ(box.Caption, c.caption);
        EXPECT_EQ(box.Icon, c.icon);
        EXPECT_EQ(box.Text, text) << "kept as given, line breaks included";
    }
}

TEST_F(DialogsTest, DefaultErrorAddsAFullStopAfterCharactersAboveIt) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"abc", "abc."},
        {"abc.", "abc."},
        {"Ошибка", "Ошибка."}, // Cyrillic: far above '.', whatever its bytes
        {"x!", "x!"},          // '!' is below '.'
        {"a-", "a-"},          // '-' is just below
        {"a/", "a/."},         // '/' is just above
        {"1E+000", "1E+000."},
        {"Деление на ноль", "Деление на ноль."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Recorder.Clear();
        ShowDefaultError(c.message);
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{c.shown});
    }
}

// The Qt presenter: one OK button, the caption and icon, CR LF as line breaks, centred.
TEST_F(DialogsTest, QtPresenterShowsAModalBoxCentredOnTheScreen) {
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool okButton = false, modal = false, centred = false;
    } seen;
    bool found = false;
    int tries = 0;
    std::function<void()> inspect = [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) {
                box = b;
            }
        }
        if (box == nullptr) {
            if (++tries < 100) {
                QTimer::singleShot(0, inspect); // not shown yet
            }
            return;
        }
        found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = int(box->buttons().size());
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.modal = box->isModal();
        const QPoint centre = box->screen()->availableGeometry().center();
        seen.centred = (box->frameGeometry().center() - centre).manhattanLength() <= 2;
        box->button(QMessageBox::Ok)->click();
    };

    IMessagePresenter* recorder = SetMessagePresenter(nullptr);
    QTimer::singleShot(0, inspect);
    ShowDefaultError("Строка 1\r\nСтрока 2");
    SetMessagePresenter(recorder);

    ASSERT_TRUE(found);
    EXPECT_EQ(seen.title.toStdString(), Title);
    EXPECT_EQ(seen.text.toStdString(), "Строка 1\nСтрока 2.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.centred);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(DialogsTest, SetMessagePresenterReturnsThePreviousOne) {
    {
        MessageRecorder inner;
        ShowMessage("inner");
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    }
    ShowMessage("outer");
    EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"outer"});
}

} // namespace
