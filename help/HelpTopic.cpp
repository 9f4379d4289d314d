/*
 * Maps each help topic to a page and an optional anchor and turns the pair into the URL that the
 * help browser loads. One constant table holds the pairs without a language; the language only
 * picks the folder, so both page sets need the same file names and anchors.
 */
#include "HelpTopic.h"

#include <iterator>

namespace {

constexpr THelpTopicInfo kTopics[] = {
    {THelpTopic::Contents, "contents.html", ""},
    {THelpTopic::MainWindow, "main.html", ""},
    {THelpTopic::Series, "series.html", ""},
    {THelpTopic::SquareWaves, "series.html", "square"},
    {THelpTopic::Rules, "rules.html", ""},
    {THelpTopic::GaussRules, "rules.html", "gauss"},
    {THelpTopic::ChebyshevOrder, "rules.html", "chebyshev-order"},
    {THelpTopic::Grid, "grid.html", ""},
    {THelpTopic::Convergence, "convergence.html", ""},
    {THelpTopic::Function, "function.html", ""},
    {THelpTopic::Matrix, "matrix.html", ""},
    {THelpTopic::Coefficients, "coefficients.html", ""},
    {THelpTopic::CommandLine, "commandline.html", ""},
    {THelpTopic::About, "about.html", ""},
};

} // namespace

std::span<const THelpTopicInfo> HelpTopicTable() {
    return kTopics;
}

const THelpTopicInfo& HelpTopicInfo(THelpTopic topic) {
    for (const THelpTopicInfo& row : kTopics) {
        if (row.Topic == topic) {
            return row;
        }
    }
    // A topic without a row opens the contents page, so Contents has to stay the first row.
    return kTopics[0];
}

QString HelpFolder(TLanguage language) {
    return language == TLanguage::English ? QStringLiteral(":/help/en")
                                          : QStringLiteral(":/help/ru");
}

QUrl HelpTopicUrl(THelpTopic topic, TLanguage language) {
    const THelpTopicInfo& info = HelpTopicInfo(topic);
    QUrl url(QStringLiteral("qrc") + HelpFolder(language) + u'/' + QLatin1StringView(info.Page));
    // An empty fragment would still put a '#' at the end of the URL.
    if (*info.Anchor != '\0') {
        url.setFragment(QString::fromLatin1(info.Anchor));
    }
    return url;
}
