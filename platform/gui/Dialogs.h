// Message boxes. Every box goes through one presenter, which tests replace with a recorder.
#pragma once

#include <string>

enum TMsgDlgType { mtError, mtInformation };
enum TMsgDlgBtn : unsigned { mbOK = 1 };
using TMsgDlgButtons = unsigned;
constexpr int mrOk = 1;

enum class TBoxKind { Plain, Error, Information, DefaultError };
enum class TBoxIcon { None, Error, Information, Stop };

struct TMessageBox {
    TBoxKind Kind = TBoxKind::Plain;
    std::string Caption;
    TBoxIcon Icon = TBoxIcon::None;
    std::string Text; // with CR LF line breaks, as given
};

class IMessagePresenter {
  public:
    virtual ~IMessagePresenter() = default;
    // Shows the box modally and returns when the user has answered OK.
    virtual void Present(const TMessageBox& box) = 0;
};

// Installs a presenter (nullptr: the Qt one, modal and centred on the screen); returns the
// previous one.
IMessagePresenter* SetMessagePresenter(IMessagePresenter* presenter);

// Plain box: no icon, one OK button, the application title as caption.
void ShowMessage(const std::string& text);
// Typed box: "Ошибка" or "Информация" as caption, the type's icon, OK.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// The default error box: stop icon, the application title as caption; a full stop is added when
// the message's last character has a code above that of the full stop.
void ShowDefaultError(const std::string& message);
