// The subcommands through the real executable, as a shell runs them: no display, no Qt platform
// chosen, the C locale unless a case says otherwise. Every number is read back and compared bit
// for bit with the library's.
#include "CliTestSupport.h"
#include "ConvergenceModel.h"
#include "ConvergenceRows.h"
#include "ExpansionCoefficients.h"
#include "Expression.h"
#include "GaussRules.h"
#include "GramMatrix.h"
#include "NumberText.h"
#include "Orthogonality.h"
#include "Polynomials.h"
#include "ProductCheck.h"
#include "Quadrature.h"
#include "SysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Expected() and CheckArguments() both read this, so the library and the command line work on the
// same input.
struct TCheckCase {
    TSeries Series;
    int N, M, R;
    TQuadRule Rule;
};

// Other tests take entries by position: [1] for the hand-over, [2] for the decimal comma, [0] to
// [3] for the captions. Add new cases at the end. Simpson's rule works on pairs of intervals,
// which is why the odd R = 1001 is passed on.
const TCheckCase kCheckCases[] = {
    {TSeries::Legendre, 3, 4, 100, TQuadRule::Simpson},
    {TSeries::Legendre, 5, 5, 1001, TQuadRule::Simpson}, // hands over to the trapezoid
    {TSeries::Chebyshev, 5, 5, 1000, TQuadRule::LMMR},
    {TSeries::Sine, 7, 7, 333, TQuadRule::SMSS},
    {TSeries::Cosine, 0, 0, 64, TQuadRule::Trapezoid},
    {TSeries::SquareWave, 3, 5, 999, TQuadRule::Simpson},
};

// The library's own answer for a case: the quadrature result, with the rule that ran, and the
// exact integral to compare it with.
struct TExpected {
    TQuadResult Result;
    long double Exact;
};

// Goes the library's way in this process: sample the product of members N and M over R intervals,
// then integrate the samples by the chosen rule. R has to be the same in both calls.
TExpected Expected(const TCheckCase& c) {
    const TGraphArr samples = SampleCheckProduct(c.Series, c.R, c.N, c.M, {});
    return {IntegrateCheckProduct(c.Rule, samples, c.R), CheckExactValue(c.Series, c.N, c.M)};
}

// The keys come from the same tables the library uses, so a renamed series or rule needs no change
// here. The list is returned by value, and the tests append further options to it.
QStringList CheckArguments(const TCheckCase& c) {
    return {QStringLiteral("check"),
            QStringLiteral("--series"),
            QString::fromUtf8(SeriesInfo(c.Series).Key),
            QStringLiteral("-N"),
            QString::number(c.N),
            QStringLiteral("-M"),
            QString::number(c.M),
            QStringLiteral("-R"),
            QString::number(c.R),
            QStringLiteral("--rule"),
            QString::fromUtf8(QuadRuleInfo(c.Rule).Key)};
}

} // namespace

TEST(CheckSubcommand, TextIsTheWindowsFourFields) {
    // FloatToStr writes with the separator set here, and the run in the C locale prints a point.
    // Without this the texts could differ although the numbers agree.
    SetDecimalSeparator(".");
    for (const TCheckCase& c : kCheckCases) {
        const TExpected expected = Expected(c);
        const TRun run = Orthopoly(CheckArguments(c));
        ASSERT_EQ(run.Status, 0) << run.Err;
        // Two different members whose integral is exactly zero. The second line is then a bare "0"
        // and the third repeats the computed value: for Legendre 3 and 4 the first and third lines
        // are the same text.
        const bool orthogonal = c.N != c.M && expected.Exact == 0;
        const std::vector<std::string> lines = Split(run.Out, "\n");
        ASSERT_EQ(lines.size(), 4u) << run.Out;
        EXPECT_EQ(lines[0], FloatToStr(expected.Result.Value));
        EXPECT_EQ(lines[1], orthogonal ? std::string("0") : FloatToStr(expected.Exact));
        EXPECT_EQ(lines[2], FloatToStr(orthogonal ? expected.Result.Value
                                                  : expected.Result.Value - expected.Exact));
        // Ran can be empty, so it is tested before the next line reads through it.
        ASSERT_TRUE(expected.Result.Ran);
        // The table's caption is the Russian one, which is also what a run in the C locale prints.
        EXPECT_EQ(lines[3], QuadRuleInfo(expected.Result.Ran->Rule).Caption);
        EXPECT_TRUE(run.Err.empty()) << run.Err;
    }
}

// Unlike the text format, CSV and JSON must give back the same long double when parsed, so the
// cells are compared as bits and not as text.
TEST(CheckSubcommand, CsvAndJsonCarryEveryBit) {
    for (const TCheckCase& c : kCheckCases) {
        const TExpected expected = Expected(c);
        const TRun csv = Orthopoly(CheckArguments(c) << QStringLiteral("--format=csv"));
        ASSERT_EQ(csv.Status, 0) << csv.Err;
        const std::vector<std::string> rows = Split(csv.Out, "\r\n");
        // The header and one row of data; Split drops the empty piece after the last CR LF.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], "series,N,M,R,rule,rule_ran,value,exact,difference");
        const std::vector<std::string> cells = Split(rows[1], ",");
        ASSERT_EQ(cells.size(), 9u);
        EXPECT_EQ(cells[0], SeriesInfo(c.Series).Key);
        // Cell 4 is the rule asked for; the one that ran stands next to it in cell 5. They differ
        // when Simpson's rule meets an odd R.
        EXPECT_EQ(cells[4], QuadRuleInfo(c.Rule).Key);
        EXPECT_TRUE(SameBits(expected.Result.Value, Number(cells[6])));
        EXPECT_TRUE(SameBits(expected.Exact, Number(cells[7])));
        // The printed difference has to be the long double subtraction itself, not a rounded one.
        EXPECT_TRUE(SameBits(expected.Result.Value - expected.Exact, Number(cells[8])));

        // The format is given here as two arguments and above as --format=csv, so both spellings
        // are covered.
        const TRun json =
            Orthopoly(CheckArguments(c) << QStringLiteral("--format") << QStringLiteral("json"));
        ASSERT_EQ(json.Status, 0) << json.Err;
        // The text searched for is nine characters long, hence at + 9 below. Number() reads the
        // digits and stops at whatever JSON follows them.
        const std::size_t at = json.Out.find("\"value\": ");
        ASSERT_NE(at, std::string::npos) << json.Out;
        EXPECT_TRUE(SameBits(expected.Result.Value, Number(json.Out.substr(at + 9))));
    }
    // The hand-over names the rule that ran.
    const TRun handOver =
        Orthopoly(CheckArguments(kCheckCases[1]) << QStringLiteral("--format=csv"));
    // The two cells stand side by side in the row, so one search proves the rule asked for and the
    // rule that ran.
    EXPECT_NE(handOver.Out.find(",simpson,trapezoid,"), std::string::npos) << handOver.Out;
}

TEST(CheckSubcommand, NumbersFollowTheUsersDecimalSeparator) {
    const TRun run = Orthopoly(CheckArguments(kCheckCases[2]), QStringLiteral("ru_RU.UTF-8"));
    // Stands before the separator is changed: a failing ASSERT leaves the test at once and would
    // skip the line that puts the point back.
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The separator is shared by the whole test program. It becomes a comma just for this
    // comparison and goes back to the point afterwards, since other tests format numbers too.
    SetDecimalSeparator(",");
    EXPECT_EQ(Split(run.Out, "\n")[0], FloatToStr(Expected(kCheckCases[2]).Result.Value));
    SetDecimalSeparator(".");
}

// Rebuilds the table with FillAbscissae and FamilyRow and compares it cell by cell, for both
// families.
TEST(FamilySubcommand, RowsAreTheSampledMembers) {
    for (const char* family : {"legendre", "chebyshev"}) {
        const TRun run =
            Orthopoly({QStringLiteral("family"), QStringLiteral("--family"),
                       QString::fromUtf8(family), QStringLiteral("-N"), QStringLiteral("40"),
                       QStringLiteral("-R"), QStringLiteral("100")});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::vector<std::string> rows = Split(run.Out, "\r\n");
        // R = 100 intervals have 101 abscissae, and the header makes 102.
        ASSERT_EQ(rows.size(), 102u);
        // The last column carries the highest degree: P40 for Legendre, T40 for Chebyshev.
        EXPECT_EQ(Split(rows[0], ",").back(), std::string(family[0] == 'l' ? "P" : "T") + "40");
        TGraphArr grid;
        grid.SetLength(101);
        FillAbscissae(grid, 100);
        // One slot for each column: slot 0 is compared with the x column, slot k with the member
        // of degree k, up to 40.
        std::vector<long double> values(41);
        for (std::size_t i = 0; i < 101; ++i) {
            FamilyRow(family[0] == 'l' ? TFamily::Legendre : TFamily::Chebyshev, grid[i].X, values);
            const std::vector<std::string> cells = Split(rows[i + 1], ",");
            ASSERT_EQ(cells.size(), 41u);
            for (std::size_t k = 0; k < 41; ++k) {
                // An ASSERT, so that the first wrong cell ends the test; a table that is wrong
                // throughout would otherwise report 101·41 = 4141 failures for a family.
                ASSERT_TRUE(SameBits(values[k], Number(cells[k])))
                    << family << " row " << i << " P" << k;
            }
        }
    }
}

TEST(MatrixSubcommand, EveryEntryIsTheGramMatrixEntry) {
    // These arguments must match the options given to the run below: the square wave, the LMMR
    // rule, R = 97 and K = 6.
    const TGramMatrix gram = ComputeGramMatrix(TSeries::SquareWave, TQuadRule::LMMR, 97, 6);
    const TRun run =
        Orthopoly({QStringLiteral("matrix"), QStringLiteral("--series"), QStringLiteral("square"),
                   QStringLiteral("--rule"), QStringLiteral("lmmr-simpson"), QStringLiteral("-R"),
                   QStringLiteral("97"), QStringLiteral("-K"), QStringLiteral("6")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> rows = Split(run.Out, "\r\n");
    // K = 6 means members 0 to 6, so 7·7 = 49 entries and the header.
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], "N,M,value,exact,difference");
    for (int n = 0; n <= 6; ++n) {
        for (int m = 0; m <= 6; ++m) {
            // N is the slow index and M the fast one, after one header row: N = 2, M = 3 is row 1
            // + 2·7 + 3 = 18.
            const std::vector<std::string> cells = Split(rows[1 + n * 7 + m], ",");
            EXPECT_TRUE(SameBits(gram.Value(n, m), Number(cells[2])));
            EXPECT_TRUE(SameBits(gram.ExactValue(n, m), Number(cells[3])));
        }
    }
}

TEST(ConvergenceSubcommand, RowsAreTheWindowsTableInLongForm) {
    // The run below is given no --rules, so it has to choose this same set by itself.
    const std::vector<TQuadRule> rules = StudyRules();
    // The expected text comes from the windows' table model, which ties the command's CSV to what
    // the window would export.
    TConvergenceModel model(rules);
    model.Restart(TSeries::Legendre, 5, 5);
    // Rows go into the model as they are computed, so Restart has to come first. The resolutions
    // start at 33 and double: 33·2⁷ = 4224, so the last one meets --last exactly.
    ComputeConvergenceRows(
        {TSeries::Legendre, 5, 5, DoublingResolutions(33, 4224)}, rules,
        [&model](const TConvergenceRow& row) { model.Append(row); },
        [](std::uint64_t, std::uint64_t) {});
    std::string expected;
    for (const std::vector<std::string>& row : model.CsvRows()) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Cells are joined without quoting, so this holds as long as no cell contains a comma,
            // a quote or a line break.
            expected += (c == 0 ? "" : ",") + row[c];
        }
        expected += "\r\n";
    }
    const TRun run =
        Orthopoly({QStringLiteral("convergence"), QStringLiteral("--series"),
                   QStringLiteral("legendre"), QStringLiteral("-N"), QStringLiteral("5"),
                   QStringLiteral("-M"), QStringLiteral("5"), QStringLiteral("--first"),
                   QStringLiteral("33"), QStringLiteral("--last"), QStringLiteral("4224")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // One comparison of the whole text covers the header, the order of rows, the empty cells and
    // the line ends.
    EXPECT_EQ(run.Out, expected);
}

TEST(NodesSubcommand, NodesAndWeightsCarryEveryBit) {
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        // The nodes command refuses composite rules as a usage error, so just the Gauss-type
        // entries of the table are run.
        if (info.Composite) {
            continue;
        }
        // The pointer keeps the node set alive while its X and W are read in the loop below.
        const std::shared_ptr<const TNodesWeights> nodes = GaussNodes(info.Rule, 17);
        const TRun run =
            Orthopoly({QStringLiteral("nodes"), QStringLiteral("--rule"),
                       QString::fromUtf8(info.Key), QStringLiteral("-n"), QStringLiteral("17")});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::vector<std::string> rows = Split(run.Out, "\r\n");
        // The header and 17 nodes.
        ASSERT_EQ(rows.size(), 18u);
        EXPECT_EQ(rows[0], "k,x,w");
        for (std::size_t k = 0; k < 17; ++k) {
            const std::vector<std::string> cells = Split(rows[k + 1], ",");
            // The printed k counts from 1, the library's arrays from 0.
            EXPECT_EQ(cells[0], std::to_string(k + 1));
            EXPECT_TRUE(SameBits(nodes->X[k], Number(cells[1]))) << info.Key << " x" << k;
            EXPECT_TRUE(SameBits(nodes->W[k], Number(cells[2]))) << info.Key << " w" << k;
        }
    }
}

// The rows are the numerics' coefficients bit for bit, a series member is its expression, and
// JSON and --verbose carry the chop point.
TEST(CoeffsSubcommand, RowsAreTheCoefficientsAndTheChopPoint) {
    // Expression is what the library parses for the same run. In the second case the options name
    // a series member and the expression spells it out: "--series sin -N 3" is S(3, x). n must
    // repeat the number given to -n.
    const struct {
        QStringList Arguments;
        TBasis Basis;
        const char* Expression;
        std::int32_t n;
    } cases[] = {
        {{"--basis", "chebyshev", "--function", "exp(x)", "-n", "40"},
         TBasis::Chebyshev,
         "exp(x)",
         40},
        {{"--basis", "legendre", "--series", "sin", "-N", "3", "-n", "64"},
         TBasis::Legendre,
         "S(3, x)",
         64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expression);
        const std::vector<long double> a =
            ExpansionCoefficients(c.Basis, TExpression::Parse(c.Expression), c.n);
        const TChop chop = ChopPoint(a);
        // The message expected below names where the plateau begins, so both cases have to be
        // resolved with the n chosen for them.
        ASSERT_TRUE(chop.Resolved);
        const TRun csv = Orthopoly(QStringList{"coeffs", "--verbose"} + c.Arguments);
        ASSERT_EQ(csv.Status, 0) << csv.Err;
        const std::vector<std::string> rows = Split(csv.Out, "\r\n");
        // The CSV lists the coefficients beyond the chop point too: one row for each of them and
        // the header.
        ASSERT_EQ(rows.size(), a.size() + 1);
        EXPECT_EQ(rows[0], "k,coefficient");
        for (std::size_t k = 0; k < a.size(); ++k) {
            const std::vector<std::string> cells = Split(rows[k + 1], ",");
            EXPECT_EQ(cells[0], std::to_string(k));
            // k starts at 0 here, so row k + 1 holds coefficient k without a shift of the index.
            EXPECT_TRUE(SameBits(a[k], Number(cells[1]))) << k;
        }
        const std::string terms = std::to_string(chop.Terms);
        // The remark goes to standard error, so the CSV on standard output can still be piped on.
        // The same count appears twice: the plateau starts at k = Terms, which leaves the terms 0
        // to Terms - 1.
        EXPECT_EQ(csv.Err, "плато с k = " + terms + ": число членов — " + terms + " из " +
                               std::to_string(c.n) + "\n");
        // Run without --verbose: in JSON the chop point is a field of the object itself.
        const TRun json = Orthopoly(QStringList{"coeffs", "--format", "json"} + c.Arguments);
        ASSERT_EQ(json.Status, 0) << json.Err;
        const QJsonObject object =
            QJsonDocument::fromJson(QByteArray::fromStdString(json.Out)).object();
        EXPECT_EQ(object.value("terms").toInt(), static_cast<int>(chop.Terms));
        EXPECT_EQ(object.value("function").toString().toStdString(), c.Expression);
        const QJsonArray list = object.value("coefficients").toArray();
        // The JSON list is not cut at the chop point either: with n = 40 it has 40 entries and the
        // last k is 39.
        ASSERT_EQ(list.size(), c.n);
        EXPECT_EQ(list.last().toObject().value("k").toInt(), c.n - 1);
    }
}

TEST(Subcommands, PicturesNeedNoDisplay) {
    QTemporaryDir dir;
    // Puts each file inside the temporary folder, which is deleted with its contents when the test
    // ends.
    const auto path = [&dir](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    const QString lr = QStringLiteral("legendre");
    // File repeats the name at the end of Arguments, because the test has to open what the run
    // wrote.
    struct TCase {
        QStringList Arguments;
        const char* File;
        QSize Size; // empty for SVG
    };
    // The suffix alone picks the format here, no --format is given. "map.PDF" is in capitals to
    // show that the case of the suffix does not matter.
    const std::vector<TCase> cases = {
        {{"family", "--family", lr, "-N", "8", "-R", "1000", "-o", path("family.png")},
         "family.png",
         QSize(521, 576)},
        {{"family", "--family", "chebyshev", "-N", "5", "-R", "500", "-o", path("family.svg")},
         "family.svg",
         QSize()},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--last", "1024", "-o",
          path("chart.png")},
         "chart.png",
         QSize(1200, 800)},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "100", "-K", "8", "-o",
          path("map.png")},
         "map.png",
         QSize(900, 800)},
        // Vectors for papers: the charts as SVG drawings and PDF pages.
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--first", "1", "--last", "64", "-o",
          path("chart.svg")},
         "chart.svg",
         QSize()},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--last", "1024", "-o",
          path("chart.pdf")},
         "chart.pdf",
         QSize()},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "100", "-K", "8", "-o",
          path("map.svg")},
         "map.svg",
         QSize()},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "100", "-K", "8", "-o",
          path("map.PDF")},
         "map.PDF",
         QSize()},
    };
    for (const TCase& c : cases) {
        const TRun run = Orthopoly(c.Arguments);
        EXPECT_EQ(run.Status, 0) << c.File << ": " << run.Err;
        EXPECT_TRUE(run.Err.empty()) << run.Err;
        QFile file(path(c.File));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.File;
        const QByteArray bytes = file.readAll();
        // Each format is recognised by its content, not by its name: an SVG by its tag, a PDF by
        // its signature and page box, a PNG by its first bytes.
        if (c.Size.isEmpty() && QByteArray(c.File).endsWith(".svg")) {
            EXPECT_TRUE(bytes.contains("<svg")) << c.File;
        } else if (c.Size.isEmpty() && QByteArray(c.File).toLower().endsWith(".pdf")) {
            EXPECT_TRUE(bytes.startsWith("%PDF-")) << c.File;
            EXPECT_TRUE(bytes.contains("/MediaBox [0 0")) << c.File;
        } else {
            // The hex escape ends at P, which is no hex digit, so the literal is the byte 0x89
            // followed by "PNG".
            ASSERT_TRUE(bytes.startsWith("\x89PNG")) << c.File;
            if (!c.Size.isEmpty()) {
                // The PNG header's width and height, big-endian.
                const auto word = [&bytes](int at) {
                    // char may be signed: without the cast a byte of 0x80 or more would turn
                    // negative and its sign bits would overwrite the higher bytes in the OR.
                    return (static_cast<unsigned char>(bytes[at]) << 24) |
                           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                           static_cast<unsigned char>(bytes[at + 3]);
                };
                // The eight-byte signature and the header chunk's length and type fill bytes 0 to
                // 15, so the width starts at 16 and the height at 20. A width of 521 is stored as
                // 0, 0, 2, 9: 2·256 + 9.
                EXPECT_EQ(QSize(word(16), word(20)), c.Size) << c.File;
            }
        }
    }
    // With a plot the check prints the texts of the window's own fields: the same four lines, in
    // either language.
    const QStringList check = CheckArguments(kCheckCases[1]);
    // The case is the hand-over, so the caption on the last line is that of the trapezoid and has
    // to be the same with and without a plot in both languages.
    for (const QString& locale : {QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8")}) {
        const TRun plain = Orthopoly(check, locale);
        const TRun plotted =
            Orthopoly(QStringList(check) << QStringLiteral("--plot") << path("p.csv"), locale);
        EXPECT_EQ(plotted.Status, 0) << plotted.Err;
        EXPECT_EQ(plotted.Out, plain.Out) << locale.toStdString();
        // Shows that the plot was written, and clears it away so that the second locale has to
        // write its own.
        EXPECT_TRUE(QFile::remove(path("p.csv")));
    }
}

// Every refusal of the command line, in one table: the option it names, the range it takes, and
// a file refused before any work (a run that computed first would say "Недостаточно памяти"
// at R = 2·10⁹, or take minutes).
TEST(Subcommands, RefusalsAndUsageErrorsHaveTheirStatusAndMessage) {
    QTemporaryDir dir;
    // This folder is never created, so a file below it cannot be opened for writing.
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString lr = QStringLiteral("legendre");
    // The middle of the range message. A case puts the option and its value before it and the
    // bounds after it, as in "-R 31" + range + "32 до 2147483647".
    const std::string range = " вне допустимых значений: нужно целое от ";
    // Message is a part of standard error, not the whole; the complete texts in both languages are
    // checked by MessagesInTheUsersLanguage.
    struct TCase {
        QStringList Arguments;
        int Status;
        std::string Message;
    };
    // Status 1 is a request that was understood but cannot be met, status 2 a command line that
    // could not be understood. In the log(x) case the four Chebyshev points are cos((2k+1)π/8);
    // the first negative one is cos(5π/8) = -0.38268…, the x named in the message. N and R at
    // 2147483647 are both within their ranges, so that request fails for memory.
    const std::vector<TCase> cases = {
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "31", "--rule", "simpson"},
         1,
         "-R 31" + range + "32 до 2147483647"},
        {{"check", "--series", lr, "-N", "-1", "-M", "4", "-R", "100", "--rule", "simpson"},
         1,
         "-N -1" + range + "0 до 2147483647"},
        // Beyond 32 bits: out of range, not unreadable.
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100000000000", "--rule", "simpson"},
         1,
         "-R 100000000000" + range + "32 до 2147483647"},
        {{"check", "--series", lr, "-N", "2147483647", "-M", "4", "-R", "2147483647", "--rule",
          "simpson"},
         1,
         "Недостаточно памяти"},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "100", "-K", "513"},
         1,
         "-K 513" + range + "0 до 512"},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "8", "-K", "3"},
         1,
         "-R 8" + range + "32 до 2147483646"},
        {{"family", "--family", lr, "-N", "0", "-R", "100"}, 1, "-N 0" + range + "1 до"},
        {{"family", "--family", lr, "-N", "-3", "-R", "100", "--format", "json"},
         1,
         "-N -3" + range + "1 до"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--first", "0"},
         1,
         "--first 0" + range + "1 до 2147483646"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--first", "64", "--last", "32"},
         1,
         "Необходимо: --last ≥ --first"},
        {{"nodes", "--rule", "clenshaw-curtis", "-n", "1"}, 1, "-n 1" + range + "2 до"},
        {{"coeffs", "--basis", "chebyshev", "--function", "x", "-n", "0"},
         1,
         "-n 0" + range + "1 до 2147483647"},
        {{"coeffs", "--basis", lr, "--function", "x", "-n", "10001"},
         1,
         "-n 10001" + range + "1 до 10000"},
        {{"coeffs", "--basis", "chebyshev", "--function", "x", "-n", "2147483647"},
         1,
         "Недостаточно памяти"},
        {{"coeffs", "--basis", "chebyshev", "--function", "exp(x", "-n", "10"},
         1,
         "--function: нет «)» в столбце 6"},
        {{"coeffs", "--basis", "chebyshev", "--function", "log(x)", "-n", "4"},
         1,
         "log от отрицательного числа при x = -0.38268343236508977172"},
        {{"coeffs", "--basis", "chebyshev", "--series", lr, "-N", "-1", "-n", "4"},
         1,
         "-N -1" + range + "0 до 2147483647"},
        // Files that cannot be written, refused before the work.
        {{"family", "--family", lr, "-N", "3", "-R", "2000000000", "-o", missing + "/f.csv"},
         1,
         "Не удалось сохранить файл «" + missing.toStdString() + "/f.csv»: Папка не существует"},
        {{"family", "--family", lr, "-N", "3", "-R", "2000000000", "-o", missing + "/f.png"},
         1,
         "«" + missing.toStdString() + "/f.png»: Папка не существует"},
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "2000000000", "--rule", "simpson",
          "--plot", missing + "/p.svg"},
         1,
         "«" + missing.toStdString() + "/p.svg»: Папка не существует"},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "100", "-K", "3", "-o",
          missing + "/m.png"},
         1,
         "«" + missing.toStdString() + "/m.png»: Папка не существует"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "-o", missing + "/c.png"},
         1,
         "«" + missing.toStdString() + "/c.png»: Папка не существует"},
        // Usage errors.
        {{"check", "--series", "fourier", "-N", "3", "-M", "4", "-R", "100", "--rule", "simpson"},
         2,
         "fourier"},
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100", "--rule", "gauss"},
         2,
         "gauss"},
        // The main window's check has only the composite rules.
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100", "--rule", "gauss-legendre"},
         2,
         "gauss-legendre"},
        {{"check", "--series", lr, "-N", "3x", "-M", "4", "-R", "100", "--rule", "simpson"},
         2,
         "3x"},
        {{"check", "--series", lr, "-M", "4", "-R", "100", "--rule", "simpson"}, 2, "-N"},
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100", "--rule", "simpson",
          "--fast"},
         2,
         "--fast"},
        {{"family", "--family", "hermite", "-N", "3", "-R", "100"}, 2, "hermite"},
        {{"family", "--family", lr, "-N", "3", "-R", "100", "--format", "xml"}, 2, "xml"},
        {{"family", "--family", lr, "-N", "3", "-R"}, 2, "-R"},
        {{"family", "--family", lr, "-N", "3", "-R", "100", "-o", ""},
         2,
         "параметру -o нужно имя файла"},
        {{"family", "--family", lr, "-N", "3", "-R", "100", "-o", "t.csv", "--format", "json"},
         2,
         "формат «json» не подходит к расширению файла «.csv»"},
        // A suffix that names no format the command writes.
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100", "--rule", "simpson", "--plot",
          "p.txt"},
         2,
         "у файла «p.txt» нет известного расширения; возможны: .png, .svg, .csv"},
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100", "--rule", "simpson", "--plot",
          "b"},
         2,
         "у файла «b» нет известного расширения"},
        {{"matrix", "--series", lr, "--rule", "simpson", "-R", "100", "-K", "3", "-o", "m.txt"},
         2,
         "возможны: .csv, .json, .png, .svg, .pdf"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "-o", "c.eps"},
         2,
         "у файла «c.eps» нет известного расширения"},
        {{"family", "--family", lr, "-N", "3", "-R", "100", "-o", "f.txt"},
         2,
         "у файла «f.txt» нет известного расширения; возможны: .csv, .json, .png, .svg"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--rules", "simpson,euler"},
         2,
         "euler"},
        {{"nodes", "--rule", "simpson", "-n", "5"}, 2, "simpson"},
        {{"coeffs", "--basis", "fourier", "--function", "x", "-n", "5"},
         2,
         "неизвестный базис «fourier»; возможны: chebyshev, legendre"},
        {{"coeffs", "--basis", lr, "-n", "5"}, 2, "нужен один из параметров --function и --series"},
        {{"coeffs", "--basis", lr, "--function", "x", "--series", lr, "-N", "2", "-n", "5"},
         2,
         "нужен один из параметров --function и --series"},
        {{"coeffs", "--basis", lr, "--function", "x", "-n", "5", "-o", "c.png"},
         2,
         "у файла «c.png» нет известного расширения; возможны: .csv, .json"},
    };
    for (const TCase& c : cases) {
        const TRun run = Orthopoly(c.Arguments);
        EXPECT_FALSE(run.Crashed) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(run.Status, c.Status) << c.Arguments.join(' ').toStdString() << "\n" << run.Err;
        // The message must be somewhere in standard error; the whole of it is printed when it is
        // not.
        EXPECT_NE(run.Err.find(c.Message), std::string::npos)
            << c.Arguments.join(' ').toStdString() << "\n"
            << run.Err;
        EXPECT_TRUE(run.Out.empty());
        // No refusal may leave a file behind, nor create the folder that was missing.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
        // A usage error also points to the help of its own subcommand, whose name is the first
        // argument.
        if (c.Status == 2) {
            EXPECT_NE(run.Err.find("orthopoly " + c.Arguments[0].toStdString() + " --help"),
                      std::string::npos)
                << run.Err;
        }
    }
}

// Whether the text has a Cyrillic letter: English that fell back to its Russian source.
bool HasCyrillic(const std::string& text) {
    // Decoded first, because the bytes of UTF-8 text have no script: a Cyrillic letter is two
    // bytes there and a single QChar here.
    const QString wide = QString::fromStdString(text);
    return std::any_of(wide.begin(), wide.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// English for an English locale; Russian, the program's own language, for Russian and for every
// locale without a catalogue, C included.
TEST(Subcommands, HelpInTheUsersLanguage) {
    // Seven subcommands, each run in three locales that must give Russian and in one that must
    // give English.
    for (const char* command :
         {"check", "family", "matrix", "convergence", "integrate", "nodes", "coeffs"}) {
        for (const char* russianLocale : {"ru_RU.UTF-8", "C", "de_DE.UTF-8"}) {
            const TRun russian = Orthopoly({QString::fromUtf8(command), QStringLiteral("--help")},
                                           QString::fromUtf8(russianLocale));
            EXPECT_EQ(russian.Status, 0);
            // rfind with position 0 can match just at the start, so this asks whether the help
            // begins with the usage line.
            EXPECT_EQ(russian.Out.rfind("Использование: orthopoly " + std::string(command), 0), 0u)
                << russianLocale << "\n"
                << russian.Out;
        }
        const TRun english = Orthopoly({QString::fromUtf8(command), QStringLiteral("--help")},
                                       QStringLiteral("en_US.UTF-8"));
        EXPECT_EQ(english.Status, 0);
        EXPECT_EQ(english.Out.rfind("Usage: orthopoly " + std::string(command), 0), 0u)
            << english.Out;
        // A phrase without a translation would show up as Russian inside the English help; the
        // start of the text alone would not reveal it.
        EXPECT_FALSE(HasCyrillic(english.Out)) << english.Out;
    }
}

TEST(Subcommands, MessagesInTheUsersLanguage) {
    const QString lr = QStringLiteral("legendre");
    // Both texts are compared with the whole of standard error, from the program's name to the
    // last line break.
    struct TCase {
        QStringList Arguments;
        std::string Russian; // standard error, whole
        std::string English;
    };
    // Usage errors have the second line that points to --help, refusals of a value do not. The
    // bare -n at the end of the nodes case is an option left without its value.
    const std::vector<TCase> cases = {
        {{"check", "--series", "fourier", "-N", "3", "-M", "4", "-R", "100", "--rule", "simpson"},
         "orthopoly: неизвестный ряд «fourier»; возможны: sin, cos, legendre, chebyshev, square\n"
         "Справка: orthopoly check --help\n",
         "orthopoly: unknown series 'fourier'; one of: sin, cos, legendre, chebyshev, square\n"
         "Try: orthopoly check --help\n"},
        {{"family", "--family", lr, "-N", "3x", "-R", "100"},
         "orthopoly: не могу прочитать число «3x» в параметре -N\n"
         "Справка: orthopoly family --help\n",
         "orthopoly: cannot read the number '3x' of option -N\n"
         "Try: orthopoly family --help\n"},
        {{"nodes", "--rule=gauss-legendre", "-n"},
         "orthopoly: параметру -n нужно значение\nСправка: orthopoly nodes --help\n",
         "orthopoly: option -n needs a value\nTry: orthopoly nodes --help\n"},
        // Refusals name the command line's own options and the range they take.
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "31", "--rule", "simpson"},
         "orthopoly: -R 31 вне допустимых значений: нужно целое от 32 до 2147483647\n",
         "orthopoly: -R 31 is out of range: a whole number from 32 to 2147483647 is needed\n"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--first", "64", "--last", "32"},
         "orthopoly: Необходимо: --last ≥ --first\n",
         "orthopoly: Required: --last ≥ --first\n"},
        {{"check", "--series", lr, "-N", "3", "-M", "4", "-R", "100", "--rule", "simpson", "--plot",
          "p.txt"},
         "orthopoly: у файла «p.txt» нет известного расширения; возможны: .png, .svg, .csv\n"
         "Справка: orthopoly check --help\n",
         "orthopoly: the file 'p.txt' has no suffix this command writes; one of: .png, .svg, "
         ".csv\nTry: orthopoly check --help\n"},
        {{"check", "--series", lr, "-N", "2147483647", "-M", "4", "-R", "2147483647", "--rule",
          "simpson"},
         "orthopoly: Недостаточно памяти\n",
         "orthopoly: Out of memory\n"},
        {{"coeffs", "--basis", "fourier", "--function", "x", "-n", "5"},
         "orthopoly: неизвестный базис «fourier»; возможны: chebyshev, legendre\n"
         "Справка: orthopoly coeffs --help\n",
         "orthopoly: unknown basis 'fourier'; one of: chebyshev, legendre\n"
         "Try: orthopoly coeffs --help\n"},
        {{"coeffs", "--basis", lr, "--function", "x", "-n", "10001"},
         "orthopoly: -n 10001 вне допустимых значений: нужно целое от 1 до 10000\n",
         "orthopoly: -n 10001 is out of range: a whole number from 1 to 10000 is needed\n"},
        {{"convergence", "--series", lr, "-N", "5", "-M", "5", "--last", "0"},
         "orthopoly: --last 0 вне допустимых значений: нужно целое от 1 до 2147483646\n",
         "orthopoly: --last 0 is out of range: a whole number from 1 to 2147483646 is needed\n"},
    };
    for (const TCase& c : cases) {
        for (const char* locale : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
            const TRun run = Orthopoly(c.Arguments, QString::fromUtf8(locale));
            // 'e' matches en_US alone, so C.UTF-8 is held to the Russian text along with ru_RU.
            EXPECT_EQ(run.Err, locale[0] == 'e' ? c.English : c.Russian)
                << locale << ": " << c.Arguments.join(' ').toStdString();
            EXPECT_TRUE(run.Out.empty());
        }
    }
}

// The text format's last line is the caption of the rule that ran, in the window's words.
TEST(CheckSubcommand, TheRuleThatRanInTheUsersLanguage) {
    // Check is a copy of a shared case, so the arguments are built as in the other check tests.
    struct TCase {
        TCheckCase Check;
        const char* Russian;
        const char* English;
    };
    const TCase cases[] = {
        {kCheckCases[0], "Сипсона", "Simpson"},
        {kCheckCases[1], "Трапеций", "Trapezoid"}, // the hand-over
        {kCheckCases[2], "LMMR-Сипсона", "LMMR-Simpson"},
        {kCheckCases[3], "SMSS-Сипсона", "SMSS-Simpson"},
    };
    for (const TCase& c : cases) {
        const TRun russian = Orthopoly(CheckArguments(c.Check), QStringLiteral("C.UTF-8"));
        const TRun english = Orthopoly(CheckArguments(c.Check), QStringLiteral("en_US.UTF-8"));
        const std::vector<std::string> russianLines = Split(russian.Out, "\n");
        const std::vector<std::string> englishLines = Split(english.Out, "\n");
        // Four lines are made sure of first, because the checks below index them.
        ASSERT_EQ(russianLines.size(), 4u) << russian.Out << russian.Err;
        ASSERT_EQ(englishLines.size(), 4u) << english.Out << english.Err;
        EXPECT_EQ(russianLines[3], c.Russian);
        EXPECT_EQ(englishLines[3], c.English);
        // The numbers are no text to translate.
        for (std::size_t i = 0; i < 3; ++i) {
            // Both locales write a decimal point, so value, exact value and difference have to
            // agree as text.
            EXPECT_EQ(englishLines[i], russianLines[i]);
        }
    }
}

// Starts a long save over an existing file, interrupts it while the new content is being written,
// and expects the old file untouched and alone in its folder.
TEST(Subcommands, AnInterruptedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("family.csv"));
    {
        // The inner block ends this QFile's life, which flushes and closes it before the program
        // starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\n");
    }
    // Driven by hand, because Orthopoly() waits for the end of the run and leaves no moment to
    // send a signal.
    QProcess process;
    process.setProcessEnvironment(ShellEnvironment());
    process.start(QStringLiteral(ORTHOPOLY_EXE),
                  {QStringLiteral("family"), QStringLiteral("--family"), QStringLiteral("legendre"),
                   QStringLiteral("-N"), QStringLiteral("100"), QStringLiteral("-R"),
                   QStringLiteral("5000000"), QStringLiteral("-o"), path});
    ASSERT_TRUE(process.waitForStarted());
    // Interrupt once the new file is open (an unnamed temporary file in the folder, on Linux).
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
    // An unnamed temporary file still has a link target that starts with its folder's path. Such a
    // link points to no existing name, and QDir lists broken links only with the System filter.
    const auto writing = [&] {
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System)) {
            if (fd.symLinkTarget().startsWith(dir.path())) {
                return true;
            }
        }
        return false;
    };
    // The wait of 5 ms paces the loop and also lets QProcess notice an exit; without it state()
    // would stay at Running. A program that ends early thus ends the loop too.
    while (!writing() && process.state() == QProcess::Running) {
        process.waitForFinished(5);
    }
    // If the save had already finished, the signal would test nothing, so a machine too fast for
    // this R fails here with a clear cause.
    ASSERT_EQ(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // A normal exit means that the program handled the signal and left by itself. Its status
    // follows the shells' custom: 128 + 2 for SIGINT is 130.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents\n"));
    // Just the old name may be listed; a partly written file under another name would appear here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("family.csv")});
}

// An interrupt during the Gauss-type nodes' build (seconds of work at these sizes) ends the
// run as every interrupt does: 128 plus the signal, nothing written.
TEST(Subcommands, AnInterruptStopsTheNodesBuild) {
    // Both signals are used, and the node build is reached from three subcommands. Each n or R is
    // large enough for the build to outlast the 300 ms wait below.
    const struct {
        QStringList arguments;
        int signal;
    } cases[] = {
        {{"nodes", "--rule", "gauss-legendre", "-n", "6000000"}, SIGINT},
        {{"nodes", "--rule", "clenshaw-curtis", "-n", "6000000"}, SIGTERM},
        {{"matrix", "--series", "legendre", "--rule", "gauss-legendre", "-R", "6000000", "-K", "0"},
         SIGTERM},
        {{"convergence", "--series", "sin", "-N", "1", "-M", "1", "--rules", "gauss-legendre",
          "--first", "6000000", "--last", "6000000"},
         SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(ShellEnvironment());
        process.start(QStringLiteral(ORTHOPOLY_EXE), c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        // This wait is meant to time out, so its result is not used; the next line checks that the
        // program is still at work.
        process.waitForFinished(300); // into the build
        ASSERT_EQ(process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(process.processId()), c.signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // 130 for SIGINT (2) and 143 for SIGTERM (15).
        EXPECT_EQ(process.exitCode(), 128 + c.signal);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    }
}

TEST(Subcommands, AClosedPipeEndsQuietly) {
    QProcess shell;
    QProcessEnvironment env = ShellEnvironment();
    // The path reaches the shell as a variable in double quotes, so spaces in it do no harm to the
    // command line.
    env.insert(QStringLiteral("ORTHOPOLY"), QStringLiteral(ORTHOPOLY_EXE));
    shell.setProcessEnvironment(env);
    // head leaves after one line while the program still has far more to write than a pipe holds,
    // so it must meet the closed pipe. With pipefail its status counts as well; otherwise head's 0
    // would hide it.
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("set -o pipefail; \"$ORTHOPOLY\" family --family chebyshev -N 50 "
                                "-R 2000000 | head -n 1")});
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(shell.readAllStandardError(), QByteArray());
    // The first line did arrive, so the quiet end is not that of a run that wrote nothing.
    EXPECT_TRUE(shell.readAllStandardOutput().startsWith("x,T1,T2"));
}

namespace {

// Whether the process catches the signal yet (its handler is installed): /proc's SigCgt mask.
bool Catches(qint64 pid, int signal) {
    // A process that has gone has no such file, and the answer is then no; callers also have to
    // watch the process's state or they would wait for ever.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            // What follows the seven characters of "SigCgt:" is a hexadecimal mask in which bit n
            // - 1 stands for signal n. SIGINT (2) is mask 0x2, SIGTERM (15) is 0x4000. The shift
            // binds tighter than the & on the next line.
            const unsigned long long mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return (mask >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

} // namespace

// Ctrl+C or SIGTERM during any kind of work and output: the status says so, an existing file
// stays as it was and no other file is left. The signal comes once the program catches it, while
// the work is far from done.
TEST(Subcommands, AnInterruptEndsEveryOutputAndKeepsTheOldFile) {
    const QString lr = QStringLiteral("legendre");
    // Where File is given, Arguments must end in -o or --plot, because the path is appended as
    // that option's value.
    struct TCase {
        QStringList Arguments; // the file's name is appended after -o or --plot
        const char* File;      // empty: standard output
        int Signal;
    };
    // Sizes are chosen so that the work outlasts the start-up by far. PNG, SVG and plain standard
    // output are covered, with both signals among them.
    const std::vector<TCase> cases = {
        {{"family", "--family", lr, "-N", "300", "-R", "1000000", "-o"}, "f.png", SIGINT},
        {{"family", "--family", "chebyshev", "-N", "300", "-R", "1000000", "-o"}, "f.svg", SIGTERM},
        {{"check", "--series", lr, "-N", "3000", "-M", "3000", "-R", "2000000", "--rule", "simpson",
          "--plot"},
         "p.png",
         SIGINT},
        {{"convergence", "--series", lr, "-N", "3000", "-M", "3000", "--first", "1048576", "--last",
          "4194304", "-o"},
         "c.png",
         SIGTERM},
        {{"family", "--family", lr, "-N", "300", "-R", "2000000"}, "", SIGINT},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString() + " " + c.File);
        QTemporaryDir dir;
        QStringList arguments = c.Arguments;
        const QString path = dir.filePath(QString::fromUtf8(c.File));
        // With standard output there is no old file to protect, so neither the path nor the old
        // contents are set up.
        if (*c.File != '\0') {
            arguments << path;
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents\n");
        }
        QProcess process;
        process.setProcessEnvironment(ShellEnvironment());
        process.start(QStringLiteral(ORTHOPOLY_EXE), arguments);
        ASSERT_TRUE(process.waitForStarted());
        // A signal sent before the handler is installed would kill the program by default and be
        // reported as a crash. The state is checked too, so an early exit ends the loop.
        while (!Catches(process.processId(), c.Signal) && process.state() == QProcess::Running) {
            process.waitForFinished(5);
        }
        ASSERT_EQ(process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(process.processId()), c.Signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Standard error is added to the failure message, because a wrong status often comes with
        // a reason there.
        EXPECT_EQ(process.exitCode(), 128 + c.Signal) << process.readAllStandardError().data();
        if (*c.File != '\0') {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old contents\n"));
            // Hidden files are listed as well, so a temporary file whose name starts with a dot
            // would be found.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QString::fromUtf8(c.File)});
        }
    }
}

// What is no regular file is written into: a FIFO (a device as root would be replaced by a
// regular file otherwise) and standard output by its name. A table file's suffix names its format.
TEST(Subcommands, OutputGoesStraightIntoWhatIsNoRegularFile) {
    const QStringList family = {QStringLiteral("family"),    QStringLiteral("--family"),
                                QStringLiteral("chebyshev"), QStringLiteral("-N"),
                                QStringLiteral("4"),         QStringLiteral("-R"),
                                QStringLiteral("64")};
    // The output without -o is the yardstick for both the named standard output and the FIFO.
    const TRun plain = Orthopoly(family);
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    const TRun named =
        Orthopoly(QStringList(family) << QStringLiteral("-o") << QStringLiteral("/dev/stdout"));
    EXPECT_EQ(named.Status, 0) << named.Err;
    // The program's standard output is a pipe of QProcess here, so /dev/stdout leads to no regular
    // file that could be replaced.
    EXPECT_EQ(named.Out, plain.Out);

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // encodeName turns the QString into the bytes the file system uses, which is what the system
    // call takes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    process.setProcessEnvironment(ShellEnvironment());
    // Started before the reader opens: opening a FIFO for reading blocks until another process
    // opens it for writing.
    process.start(QStringLiteral(ORTHOPOLY_EXE), QStringList(family)
                                                     << QStringLiteral("-o") << fifo);
    QFile reader(fifo);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    // Reads until the writer closes its end, so this is the complete output. Waiting for the exit
    // first could hang, since a writer may be blocked until its data is read.
    const QByteArray heard = reader.readAll();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().data();
    EXPECT_EQ(heard.toStdString(), plain.Out);
    // System is needed for a FIFO to be listed. Nothing else may be there, such as a temporary
    // file made for a replacement.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::System | QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("fifo")});

    const QString json = dir.filePath(QStringLiteral("f.json"));
    // No --format is given: the .json suffix alone has to switch from the usual CSV.
    const TRun byName = Orthopoly(QStringList(family) << QStringLiteral("-o") << json);
    EXPECT_EQ(byName.Status, 0) << byName.Err;
    QFile written(json);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("[\n  {\"x\": ")) << json.toStdString();
}

// The Gauss-type rules take R from 1, as the matrix window does.
TEST(MatrixSubcommand, GaussTypeRulesTakeAnyNumberOfIntervals) {
    const TRun run =
        Orthopoly({QStringLiteral("matrix"), QStringLiteral("--series"), QStringLiteral("legendre"),
                   QStringLiteral("--rule"), QStringLiteral("gauss-legendre"), QStringLiteral("-R"),
                   QStringLiteral("1"), QStringLiteral("-K"), QStringLiteral("3")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The library is asked for the same matrix, with one interval and members 0 to 3.
    const TGramMatrix gram = ComputeGramMatrix(TSeries::Legendre, TQuadRule::GaussLegendre, 1, 3);
    const std::vector<std::string> rows = Split(run.Out, "\r\n");
    // Four members give 4·4 = 16 entries, and the header makes 17.
    ASSERT_EQ(rows.size(), 17u);
    // N = 1, M = 1 is row 1 + 1·4 + 1 = 6, and cell 2 is the value.
    EXPECT_TRUE(SameBits(gram.Value(1, 1), Number(Split(rows[6], ",")[2])));
}

// A run from the command line, pictures included, leaves the windows' remembered settings alone.
TEST(Subcommands, TheWindowsSettingsStayAsTheyWere) {
    // Two folders: the pictures go into the second, so that whatever turns up in the first was put
    // there by the program unasked.
    QTemporaryDir home;
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment env = ShellEnvironment();
    // Settings follow XDG_CONFIG_HOME, or HOME without it, so both lead into the watched folder
    // and the real user's settings are out of reach.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    // The same QProcess runs twice, one picture after the other, in the environment set above.
    for (const char* file : {"f.png", "f.svg"}) {
        process.start(QStringLiteral(ORTHOPOLY_EXE),
                      {QStringLiteral("family"), QStringLiteral("--family"),
                       QStringLiteral("legendre"), QStringLiteral("-N"), QStringLiteral("3"),
                       QStringLiteral("-R"), QStringLiteral("100"), QStringLiteral("-o"),
                       dir.filePath(QString::fromUtf8(file))});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().data();
    }
    // The picture exists, so the empty home folder is not that of a run that did nothing.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("f.svg"))));
    QStringList left;
    // Hidden entries and subfolders are included, because settings usually lie in dotted folders;
    // even an empty folder counts as a trace.
    QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        left << it.next();
    }
    EXPECT_EQ(left, QStringList());
}

// On a terminal the bar is one bar for the whole run: its percentage never goes back.
TEST(Subcommands, TheProgressBarNeverGoesBack) {
    QTemporaryDir dir;
    // std::string and not QString, because argv below needs char pointers that stay valid.
    const std::vector<std::vector<std::string>> cases = {
        {"family", "--family", "legendre", "-N", "10", "-R", "2000000", "-o",
         dir.filePath(QStringLiteral("f.csv")).toStdString()},
        {"convergence", "--series", "legendre", "-N", "5", "-M", "5", "--first", "262144", "--last",
         "4194304"},
        {"nodes", "--rule", "gauss-legendre", "-n", "2000000"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        // The two ends of a pseudo-terminal: the program writes to side as if to a screen, and the
        // test reads the same text from terminal.
        int terminal = -1;
        int side = -1;
        ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in this order. Standard output is thrown away, so that what
        // is read back is standard error alone, which becomes the terminal.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, side, 2);
        posix_spawn_file_actions_addclose(&actions, terminal);
        // posix_spawn takes pointers to non-const char but does not change the texts, hence the
        // casts. The strings live in cases and outlast the call.
        std::vector<char*> argv{const_cast<char*>(ORTHOPOLY_EXE)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // The list has no count, so a null pointer has to mark its end.
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns the error number itself, 0 for success. QProcess would connect
        // standard error to a pipe, and the program would then not see a terminal.
        ASSERT_EQ(::posix_spawn(&pid, ORTHOPOLY_EXE, &actions, nullptr, argv.data(), environ), 0);
        // The actions are used up by the spawn. The parent's copy of side is closed next: while it
        // stayed open, the read loop below would not end after the program's exit.
        posix_spawn_file_actions_destroy(&actions);
        ::close(side);
        std::string shown;
        char bytes[4096];
        // Ends on 0 or on an error: Linux reports the terminal whose last writer has gone as a
        // failed read, not as an end of file.
        for (ssize_t got; (got = ::read(terminal, bytes, sizeof bytes)) > 0;) {
            shown.append(bytes, static_cast<std::size_t>(got));
        }
        ::close(terminal);
        int status = 0;
        // Waited for after the reading, because a full terminal buffer would block the program and
        // neither side would get further.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
        std::vector<int> percents;
        // A percentage follows the bar's closing "] ". atoi passes over leading blanks and stops
        // after the digits, so "]  42%" gives 42.
        for (std::size_t at = 0; (at = shown.find("] ", at)) != std::string::npos; at += 2) {
            percents.push_back(std::atoi(shown.c_str() + at + 2));
        }
        // A list of none or one is sorted anyway, so at least two readings are needed for the next
        // check to mean something.
        EXPECT_GE(percents.size(), 2u) << shown;
        // Equal neighbours are allowed: the bar may be drawn again at the same percentage, but not
        // at a lower one.
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << shown;
    }
}
