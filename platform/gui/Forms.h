// Forms and the application object with its default error handling.
#pragma once

#include "Controls.h"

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
    void SetFontHeight(const std::string& name, int pixelHeight);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

  protected:
    void DoCreate();
    void DoDestroy();
    void showEvent(QShowEvent* event) override;

  private:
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
