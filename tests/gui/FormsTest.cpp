// The application object (title, default error handling) and forms (create and destroy hooks,
// geometry, color, font).
#include "Forms.h"
#include "MessageRecorder.h"
#include "SysUtils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopCapitalised) {
    struct Case {
        std::string path;
        std::string title;
    };
    // Both kinds of slash end a folder. "a/b/MY.prog.exe" gives the file name "MY.prog.exe", cut
    // at its first full stop to "MY" and written "My". A name that begins with a full stop leaves
    // an empty title.
    const Case cases[] = {
        {"/usr/bin/orthopoly", "Orthopoly"},
        {"a/b/MY.prog.exe", "My"},
        {"C:\\Program Files\\ORTHOPOLY.EXE", "Orthopoly"},
        {"orthopoly", "Orthopoly"},
        {"/opt/x.y/tool", "Tool"}, // full stops in folders do not count
        {"/tmp/программа.bin", "Программа"},
        {"/tmp/.hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TApplication::TitleFromPath(c.path), c.title);
    }
}

TEST(ApplicationTitle, ComesFromTheRunningProgram) {
    // This pins the name of the test executable; renaming it changes the title here and the
    // caption GuardTest expects.
    EXPECT_EQ(Application->Title(), "Gui_tests");
}

class GuardTest : public GuiTest {};

// An exception ends the handler and shows one default error box; the program goes on.
TEST_F(GuardTest, TurnsEachExceptionIntoOneDefaultErrorBox) {
    struct Case {
        const char* name;
        std::function<void()> handler;
        std::vector<std::string> texts;
    };
    // The conversion error ends in a letter and gains a full stop. "boom!" gains none: '!' (0x21)
    // comes before '.' (0x2E) in the character codes.
    const Case cases[] = {
        {"the program's error", [] { throw EZeroDivide(); }, {"Деление на ноль."}},
        {"a conversion error",
         [] { throw EConvertError("'x' is not a valid integer value"); },
         {"'x' is not a valid integer value."}},
        {"a standard exception ending below the full stop",
         [] { throw std::runtime_error("boom!"); },
         {"boom!"}},
        {"a failed allocation", [] { throw std::bad_alloc(); }, {"Недостаточно памяти."}},
        {"something that is no exception class", [] { throw 42; }, {"Неизвестная ошибка."}},
        {"the silent exception", [] { throw EAbort(); }, {}},
        {"no exception", [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder serves all cases of the loop, so boxes of the case before must go first.
        Recorder.Clear();
        TApplication::Guard(c.handler);
        // Comparing the whole list also checks the number of boxes: an empty list demands that
        // none was shown.
        EXPECT_EQ(Recorder.Texts(), c.texts);
        for (const TMessageBox& box : Recorder.Boxes) {
            EXPECT_EQ(box.Kind, TBoxKind::DefaultError);
            EXPECT_EQ(box.Icon, TBoxIcon::Stop);
            EXPECT_EQ(box.Caption, "Gui_tests");
        }
    }
}

TEST_F(GuardTest, AHandlerThatFailsDoesNotStopTheNextOne) {
    int runs = 0;
    TApplication::Guard([&] {
        ++runs;
        throw EOverflow();
    });
    TApplication::Guard([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Recorder.Boxes.size(), 1u);
    // Without an exception there is nothing to report, so the count stays at the one box of the
    // overflow.
    TApplication::HandleException(nullptr);
    EXPECT_EQ(Recorder.Boxes.size(), 1u);
}

// --- forms ---

// A form in the way the window's form class is written: OnCreate once the controls exist,
// OnDestroy first thing in the destructor.
class HookedForm : public TForm {
  public:
    // The log is held by reference and written to by both hooks, so it must outlive the form. The
    // hooks are set before DoCreate, which runs OnCreate.
    HookedForm(std::vector<std::string>& log) : m_log(log) {
        panel = new TPanel(this);
        OnCreate = [this] { m_log.push_back(panel != nullptr ? "create with panel" : "create"); };
        OnDestroy = [this] {
            m_log.push_back(findChild<TPanel*>() == panel ? "destroy with panel" : "destroy");
        };
        DoCreate();
    }
    // The body of this destructor runs while m_log, panel and the child widgets still exist.
    // QWidget deletes its children only later, in its own destructor.
    ~HookedForm() override { DoDestroy(); }

    TPanel* panel = nullptr;

  private:
    std::vector<std::string>& m_log;
};

class FormTest : public GuiTest {};

TEST_F(FormTest, CreateAndDestroyHooksRunOnceWhileTheControlsExist) {
    std::vector<std::string> log;
    { HookedForm form(log); }
    // The inner block has ended the form's life, so both hooks have run before the log is
    // compared.
    EXPECT_EQ(log, (std::vector<std::string>{"create with panel", "destroy with panel"}));
}

TEST_F(FormTest, OuterBoundsPlaceTheFrameOrTheClientArea) {
    TForm form;
    form.SetOuterBounds(206, 110, 766, 641);
    form.show();
    // Lets the window system report the frame before it is measured.
    QApplication::processEvents();
    const QRect frame = form.frameGeometry();
    // Equal rectangles mean that the platform draws no frame; the bounds then describe the client
    // area.
    if (frame == form.geometry()) {
        EXPECT_EQ(form.geometry(), QRect(206, 110, 766, 641)) << "no frame: the client area";
    } else {
        EXPECT_EQ(frame, QRect(206, 110, 766, 641));
    }
}

TEST_F(FormTest, CaptionColorAndFont) {
    TForm form;
    form.SetCaption("  Ортогональные многочлены");
    EXPECT_EQ(form.windowTitle().toStdString(), "  Ортогональные многочлены");
    EXPECT_EQ(form.Caption(), "  Ортогональные многочлены");
    // A new form takes the palette's Button color as its background, not the Window color.
    EXPECT_EQ(form.palette().color(QPalette::Window).rgb(),
              QGuiApplication::palette().color(QPalette::Button).rgb());
    form.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(form.palette().color(QPalette::Window).rgb(), qRgb(1, 2, 3));
    EXPECT_EQ(form.font().pixelSize(), 11);
    // A negative height gives the size of the characters in pixels, so -14 becomes 14. The label
    // sets no font and inherits the form's.
    form.SetFontHeight("MS Sans Serif", -14);
    TLabel label(&form);
    EXPECT_EQ(label.font().pixelSize(), 14);
}

TEST(Platform, InitializeTakesTheLocaleDecimalSeparator) {
    const QString expected = QLocale::system().decimalPoint();
    // A mark that would show if InitializePlatform left the separator alone.
    SetDecimalSeparator("#");
    InitializePlatform();
    EXPECT_EQ(DecimalSeparator(), expected.isEmpty() ? "." : expected.toStdString());
    // The separator is shared by the whole program, so the tests that follow get the full stop
    // back.
    SetDecimalSeparator(".");
}

} // namespace
