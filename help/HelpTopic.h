// What the help explains, one topic per window and per subject, and where each topic's text lies:
// a page and an anchor in the page set of a language (:/help/<language>/<page>#<anchor>).
#pragma once

#include "Language.h"

#include <QString>
#include <QUrl>

#include <span>

enum class THelpTopic {
    Contents,
    MainWindow,
    Series,
    SquareWaves,
    Rules,
    GaussRules,
    ChebyshevOrder,
    Grid,
    Convergence,
    Function,
    Matrix,
    Coefficients,
    CommandLine,
    About,
};

struct THelpTopicInfo {
    THelpTopic Topic;
    const char* Page;   // the file name in each language's folder
    const char* Anchor; // empty: the top of the page
};
std::span<const THelpTopicInfo> HelpTopicTable();
const THelpTopicInfo& HelpTopicInfo(THelpTopic topic);

// The folder of a language's pages: ":/help/ru" or ":/help/en".
QString HelpFolder(TLanguage language);
// The topic's place: qrc:/help/<language>/<page>, with the anchor as the fragment.
QUrl HelpTopicUrl(THelpTopic topic, TLanguage language);
