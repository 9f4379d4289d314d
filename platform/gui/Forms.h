// Forms and the application object with its default error handling.
#pragma once

#include "Controls.h"

#include <QApplication>
#include <QIcon>

#include <exception>
#include <functional>
#include <string>

// A top-level window. OnCreate runs once the form and its controls exist (the derived class
// calls DoCreate at the end of its construction); OnDestroy runs before any control is destroyed
// (the derived class calls DoDestroy first thing in its destructor).
class TForm : public TControl<QWidget> {
  public:
    TForm();
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    // Places the window's frame at (left, top) with the given outer size; where the window system
    // reports no frame, the client area gets that size.
    void SetOuterBounds(int left, int top, int width, int height);
    // The form's font, inherited by its controls; the height as in TFont (negative: pixels).
    void SetFontHeight(const std::string& name, int pixelHeight);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

  protected:
    void DoCreate();
    void DoDestroy();
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    // Once the window system reports the frame, shrinks the client area so that the frame has
    // the outer size asked for.
    void FitFrame();

    TColor m_color = clBtnFace;
    bool m_destroyed = false;
    int m_outerLeft = 0, m_outerTop = 0, m_outerWidth = 0, m_outerHeight = 0;
    bool m_outerPending = false;
};

// The application object. One exists from Initialize on; it needs a QApplication.
class TApplication {
  public:
    // The title: the executable's file name without folder, up to its first full stop, lower case
    // but for a capital first letter.
    std::string Title() const;
    static std::string TitleFromPath(const std::string& path);

    void SetIcon(const QIcon& icon);
    // Shows the main form and runs the message loop until it closes.
    int Run(TForm& mainForm);

    // Runs an event handler under the default error handling: an exception ends the handler and
    // is shown by the default error box; the program goes on.
    static void Guard(const std::function<void()>& handler);
    static void HandleException(const std::exception_ptr& error);
};

extern TApplication* Application;

// A QApplication whose every event delivery runs under the default error handling: a safety net
// for handlers that are not wrapped in TApplication::Guard.
class TGuardedApplication : public QApplication {
  public:
    TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Platform set-up at program start, once the QApplication exists: the user's decimal separator
// (a full stop when the locale gives none).
void InitializePlatform();
