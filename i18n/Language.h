#pragma once
// The program's language. Russian is its own: the texts in the sources are Russian, and every
// other language is a catalogue compiled from translations/<library>_<language>.ts into the
// libraries' resources under :/i18n.
#include <QString>
#include <QStringList>

enum class TLanguage { Russian, English };

// The first of the given UI languages (BCP 47 names, most preferred first) that the program
// speaks; Russian where none is ("C" and every language without a catalogue).
TLanguage LanguageOf(const QStringList& uiLanguages);

// The user's language, from QLocale::system().uiLanguages() (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
TLanguage UserLanguage();

// Loads the program's catalogues of the language and Qt's own (qtbase_*) and, where an
// application exists, installs them in place of those of an earlier call. Without an application
// the catalogues still answer Translate(). Returns false where a catalogue the language needs is
// missing.
bool UseLanguage(TLanguage language);

// The language of the last UseLanguage (Russian before any call).
TLanguage CurrentLanguage();

// The text in the current language, for code that runs before or without an application (the
// command line). Mark the source with QT_TRANSLATE_NOOP(context, text) so that lupdate finds it.
QString Translate(const char* context, const char* source);
