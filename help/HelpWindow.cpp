/*
 * Shows the HTML help in a single window that is made on the first request, hidden on close and
 * reused afterwards. A button or F1 asks its topic function for the topic and passes it to
 * ShowHelp, which finds or makes the window, has ShowTopic load the page, places a hidden window
 * beside the caller and brings it to the front. Pages pass through THelpBrowser, which fills in
 * the About page's facts as it loads.
 */
#include "HelpWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// A QPointer turns null by itself when the window is destroyed, so HelpWindow does not hand out a
// dangling pointer and ShowHelp knows when to make a new window.
QPointer<THelpWindow>& TheWindow() {
    static QPointer<THelpWindow> window;
    return window;
}

// The machine epsilon of the long double the whole program computes in, with the decimal
// separator of the page's language.
QString ExtendedEpsilon(bool russian) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3Le", std::numeric_limits<long double>::epsilon());
    QString epsilon = QString::fromLatin1(text);
    return russian ? epsilon.replace(u'.', u',') : epsilon;
}

// The pages as stored, except the About page, whose facts are known only to the running
// program: @VERSION@, @QT@ (the Qt it runs on), @QT_BUILT@ (the Qt it was built with),
// @MANTISSA@ and @EPSILON@.
class THelpBrowser final : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        // Images and style sheets come through this same call and must pass untouched.
        if (type != QTextDocument::HtmlResource ||
            !name.path().endsWith(QLatin1StringView("/about.html"))) {
            return resource;
        }
        QString page = resource.typeId() == QMetaType::QByteArray
                           ? QString::fromUtf8(resource.toByteArray())
                           : resource.toString();
        page.replace(QLatin1StringView("@VERSION@"), QLatin1StringView(ORTHOPOLY_VERSION))
            .replace(QLatin1StringView("@QT_BUILT@"), QLatin1StringView(QT_VERSION_STR))
            .replace(QLatin1StringView("@QT@"), QLatin1StringView(qVersion()))
            .replace(QLatin1StringView("@MANTISSA@"),
                     QString::number(std::numeric_limits<long double>::digits))
            .replace(QLatin1StringView("@EPSILON@"),
                     ExtendedEpsilon(name.path().contains(QLatin1StringView("/ru/"))));
        return page;
    }
};

QPushButton* MakeButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

THelpWindow::THelpWindow() {
    setObjectName(QStringLiteral("helpWindow"));
    // Left open, it does not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser = new THelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_back = MakeButton(this);
    m_forward = MakeButton(this);
    m_contents = MakeButton(this);
    m_about = MakeButton(this);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_contents);
    buttons->addStretch();
    buttons->addWidget(m_about);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_contents, &QPushButton::clicked, this, [this] { ShowTopic(THelpTopic::Contents); });
    connect(m_about, &QPushButton::clicked, this, [this] { ShowTopic(THelpTopic::About); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // Retranslate writes to the buttons and the browser, so it can run only once they exist. No
    // page is loaded here; that waits for the first ShowTopic.
    m_language = CurrentLanguage();
    Retranslate();
    resize(760, 680);
}

void THelpWindow::Retranslate() {
    setWindowTitle(tr("Справка"));
    const std::pair<QPushButton*, QString> captions[] = {
        {m_back, tr("Назад")},
        {m_forward, tr("Вперёд")},
        {m_contents, tr("Содержание")},
        {m_about, tr("О программе")},
    };
    for (const auto& [button, caption] : captions) {
        button->setText(caption);
        button->setAccessibleName(caption);
    }
    m_browser->setAccessibleName(tr("Текст справки"));
}

// Only the captions change here. The page and m_language stay, so that the next ShowTopic still
// sees the difference and loads the new language's pages.
void THelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

void THelpWindow::ShowTopic(THelpTopic topic) {
    const TLanguage language = CurrentLanguage();
    if (language != m_language) {
        // The other language's pages: the way back leads into pages no longer spoken.
        m_language = language;
        m_browser->clearHistory();
        Retranslate();
    }
    m_browser->setSource(HelpTopicUrl(topic, language));
}

THelpWindow* HelpWindow() {
    return TheWindow();
}

THelpWindow* ShowHelp(THelpTopic topic, QWidget* from) {
    QPointer<THelpWindow>& window = TheWindow();
    if (!window) {
        // A window of its own, owned by no other: it outlives the window that opened it and goes
        // when the event loop ends.
        window = new THelpWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    window->ShowTopic(topic);
    // Closing only hides the window, so a reopened one is placed anew beside its caller, while one
    // still on the screen stays where the user put it.
    if (!window->isVisible() && from != nullptr) {
        const QRect beside = from->window()->frameGeometry();
        QPoint at = beside.topRight() + QPoint(8, 0);
        if (const QScreen* screen = from->screen()) {
            const QRect room = screen->availableGeometry();
            // QRect::right() is the last pixel inside: with room from 0 to 1919 and a window 760
            // wide, x = 1508 would end at 2268, so x becomes 1919 - 760 = 1159. The max with
            // room.left() keeps the left edge visible on a screen narrower than the window.
            if (at.x() + window->width() > room.right()) {
                at.setX(std::max(room.left(), room.right() - window->width()));
            }
            // std::clamp needs an upper bound that is not below the lower one; the inner max holds
            // that when the window is taller than the screen.
            at.setY(std::clamp(at.y(), room.top(),
                               std::max(room.top(), room.bottom() - window->height())));
        }
        window->move(at);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QShortcut* InstallHelpKey(QWidget* window, THelpTopic topic) {
    return InstallHelpKey(window, [topic] { return topic; });
}

// The topic function runs at each key press, not here, so the answer can follow what the window
// shows at that moment. The window is also the connection's context, so the lambda is not called
// once the window is destroyed.
QShortcut* InstallHelpKey(QWidget* window, THelpTopicOf topic) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("helpKey"));
    QObject::connect(key, &QShortcut::activated, window,
                     [window, topic] { ShowHelp(topic(), window); });
    return key;
}

QPushButton* HelpButton(QWidget* window, THelpTopic topic) {
    return HelpButton(window, [topic] { return topic; });
}

QPushButton* HelpButton(QWidget* window, THelpTopicOf topic) {
    auto* button = new QPushButton(QCoreApplication::translate("THelpWindow", "Справка"), window);
    button->setObjectName(QStringLiteral("helpButton"));
    button->setAccessibleName(button->text());
    button->setToolTip(QCoreApplication::translate("THelpWindow", "Справка (F1)"));
    QObject::connect(button, &QPushButton::clicked, window,
                     [window, topic] { ShowHelp(topic(), window); });
    // The key comes with the button. A second InstallHelpKey on the same window would make F1
    // ambiguous, and Qt then emits activatedAmbiguously instead of activated.
    InstallHelpKey(window, topic);
    return button;
}
