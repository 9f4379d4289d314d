#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

struct TCatalogues {
    TLanguage Language = TLanguage::Russian;
    std::vector<std::unique_ptr<QTranslator>> Loaded;
    bool Installed = false;
};

TCatalogues& Catalogues() {
    static TCatalogues catalogues;
    return catalogues;
}

QString SuffixOf(TLanguage language) {
    return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("ru");
}

} // namespace

TLanguage LanguageOf(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        const QString primary = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (primary == u"ru") {
            return TLanguage::Russian;
        }
        if (primary == u"en") {
            return TLanguage::English;
        }
    }
    return TLanguage::Russian;
}

TLanguage UserLanguage() {
    return LanguageOf(QLocale::system().uiLanguages());
}

bool UseLanguage(TLanguage language) {
    TCatalogues& catalogues = Catalogues();
    // Removed before they are destroyed, so that no translator dangles in the application; an
    // application that has ended took its list with it.
    if (catalogues.Installed && QCoreApplication::instance() != nullptr) {
        for (const auto& translator : catalogues.Loaded) {
            QCoreApplication::removeTranslator(translator.get());
        }
    }
    catalogues.Loaded.clear();
    catalogues.Language = language;

    bool complete = true;
    const QString suffix = SuffixOf(language);
    // The sources are Russian: only other languages have catalogues of the program's own.
    if (language != TLanguage::Russian) {
        const QDir folder(QStringLiteral(":/i18n"));
        const QStringList names =
            folder.entryList({QStringLiteral("*_%1.qm").arg(suffix)}, QDir::Files, QDir::Name);
        complete = !names.isEmpty();
        for (const QString& name : names) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(folder.filePath(name))) {
                catalogues.Loaded.push_back(std::move(translator));
            } else {
                complete = false;
            }
        }
    }
    // Qt's own texts (standard buttons, context menus, file dialogs) in the same language; a
    // missing catalogue of Qt's leaves them English, which is no reason to refuse.
    auto qtTexts = std::make_unique<QTranslator>();
    if (qtTexts->load(QStringLiteral("qtbase_") + suffix,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        catalogues.Loaded.push_back(std::move(qtTexts));
    }

    catalogues.Installed = QCoreApplication::instance() != nullptr;
    if (catalogues.Installed) {
        for (const auto& translator : catalogues.Loaded) {
            QCoreApplication::installTranslator(translator.get());
        }
    }
    return complete;
}

TLanguage CurrentLanguage() {
    return Catalogues().Language;
}

QString Translate(const char* context, const char* source) {
    // The last loaded catalogue answers first, as installed translators do.
    const auto& loaded = Catalogues().Loaded;
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        const QString text = (*it)->translate(context, source);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QString::fromUtf8(source);
}
