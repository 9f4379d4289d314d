// The typed expressions' messages in English: every form the numerics can raise has its
// translation, with the same arguments, so that no refusal reaches an English user in Russian.
#include "ExpressionText.h"
#include "Language.h"
#include "OwnIntegrand.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <set>
#include <vector>

namespace {

std::multiset<QString> Placeholders(const QString& text) {
    std::multiset<QString> found;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text);
    while (it.hasNext()) {
        found.insert(it.next().captured());
    }
    return found;
}

TEST(ExpressionTextTest, EveryFormHasItsEnglishWithTheSameArguments) {
    std::vector<const char*> forms;
    for (const char* form : ExpressionMessageForms()) {
        forms.push_back(form);
    }
    for (const char* form : IntegrandMessageForms()) {
        forms.push_back(form);
    }
    ASSERT_TRUE(UseLanguage(TLanguage::English));
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const QString english = Translate("Expression", form);
        EXPECT_NE(english, QString::fromUtf8(form));
        EXPECT_EQ(Placeholders(english), Placeholders(QString::fromUtf8(form)));
    }
    try {
        TExpression::Parse("exp(x");
        ADD_FAILURE() << "accepted";
    } catch (const EExpressionError& error) {
        EXPECT_EQ(ExpressionErrorText(error), QStringLiteral("missing ')' at column 6"));
    }
    UseLanguage(TLanguage::Russian);
}

} // namespace
