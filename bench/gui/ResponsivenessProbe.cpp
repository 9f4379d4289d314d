// Measures how responsive the window stays during a command: a timer asks for a round trip every
// 100 ms and the largest gap between two answers is reported, from the press to the end; with
// --cancel-after MS, Cancel is pressed that long after the press and the time until the command
// ends is reported too. Run: orthopoly_probe family|check R N [--cancel-after MS]
#include "Dialogs.h"
#include "MainForm.h"
#include "Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class SilentPresenter : public IMessagePresenter {
  public:
    void Present(const TMessageBox&) override {}
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s family|check R N [--cancel-after MS]\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    const long cancelAfter = argc >= 6 && std::string(argv[4]) == "--cancel-after"
                                 ? std::strtol(argv[5], nullptr, 10)
                                 : -1;
    SilentPresenter presenter;
    SetMessagePresenter(&presenter);
    Form1 = new TForm1();
    Form1->show();
    Form1->edMaxIndX->SetText(argv[2]);
    if (command == "family") {
        Form1->CbBoxSelPoly->SetItemIndex(1);
        Form1->edMaxIndP->SetText(argv[3]);
    } else {
        Form1->cbBoxSeries->SetItemIndex(2);
        Form1->edIndN->SetText(argv[3]);
        Form1->edIndM->SetText(argv[3]);
    }

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 largestGap = 0;
    qint64 dialogShown = -1;
    qint64 cancelPressed = -1;
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        largestGap = std::max(largestGap, now - lastTick);
        lastTick = now;
        if (dialogShown < 0) {
            if (auto* dialog = Form1->findChild<QProgressDialog*>()) {
                dialogShown = now;
                (void)dialog;
            }
        }
        if (cancelAfter >= 0 && cancelPressed < 0 && now >= cancelAfter) {
            if (auto* dialog = Form1->findChild<QProgressDialog*>()) {
                cancelPressed = clock.elapsed();
                dialog->cancel();
            }
        }
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        ticker.start();
        if (command == "family") {
            Form1->Button1->click();
        } else {
            Form1->butConv->click();
        }
        const qint64 end = clock.elapsed();
        largestGap = std::max(largestGap, end - lastTick);
        std::printf("command %s R=%s N=%s: %lld ms; largest gap %lld ms; dialog at %lld ms",
                    command.c_str(), argv[2], argv[3], static_cast<long long>(end),
                    static_cast<long long>(largestGap), static_cast<long long>(dialogShown));
        if (cancelPressed >= 0) {
            std::printf("; cancel pressed at %lld ms, command ended %lld ms later",
                        static_cast<long long>(cancelPressed),
                        static_cast<long long>(end - cancelPressed));
        }
        std::printf("\n");
        QApplication::quit();
    });
    const int rc = QApplication::exec();
    delete Form1;
    return rc;
}
