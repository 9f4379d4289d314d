/*
 * Turns one word of the command line into a run: a static table pairs each subcommand's name with
 * its help texts, its options and the function that runs it. RunSubcommand finds the entry, sets
 * the language, parses the options, sets the decimal separator and calls that function. The
 * functions read and refuse their options before the long computation, then write a table, a few
 * lines of text or a picture. Refusals travel as exceptions, and RunSubcommand alone turns them
 * into messages and exit statuses: 2 for a misused command line, 1 for other failures, 128 plus
 * the signal's number after an interrupt.
 */
#include "Subcommands.h"

#include "ConvergenceRows.h"
#include "CsvFile.h"
#include "ExpansionCoefficients.h"
#include "Expression.h"
#include "ExpressionText.h"
#include "FamilySampler.h"
#include "GaussRules.h"
#include "GramMatrix.h"
#include "Language.h"
#include "MainForm.h"
#include "Memory.h"
#include "NumberText.h"
#include "Options.h"
#include "Orthogonality.h"
#include "OwnIntegrand.h"
#include "Pictures.h"
#include "Polynomials.h"
#include "ProductCheck.h"
#include "Quadrature.h"
#include "StudyNames.h"
#include "StudyTables.h"
#include "SysUtils.h"
#include "TableWriter.h"
#include "Terminal.h"

#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// R + 1 grid points keep a 32-bit index.
constexpr std::int32_t kMaxIntervals = kMaxInt32 - 1;
// Bounds the table at 513 × 513 = 263,169 entries. The matrix usage text below states 512 as a
// literal, so the two have to change together.
constexpr std::int32_t kMaxMatrixIndex = 512;

// ---- reading the options ----

// The file an option names (empty: standard output) and its suffix in lower case, empty for a
// name without one (/dev/stdout).
struct TTarget {
    // As typed, case included. Empty can only mean that the option was absent, because
    // TargetOption refuses an empty name; for --plot that means no plot at all.
    QString Path;
    QString Suffix;
    // True for a suffix that is drawn rather than written as a table. It lists pdf for every
    // subcommand, although family does not take it: TargetOption has refused such a name before
    // anyone asks.
    bool Picture() const { return Suffix == u"png" || Suffix == u"svg" || Suffix == u"pdf"; }
};

// The file the option names, refused before any work unless its suffix is one of those given;
// a name without a suffix is taken when bareAllowed, for a table in --format.
TTarget TargetOption(const TOptions& options, const std::string& name,
                     const std::vector<std::string>& suffixes, bool bareAllowed) {
    // Absent and empty are different answers: no option gives an empty target, while an option
    // with an empty value is an error.
    const std::optional<std::string> value = options.Optional(name);
    if (!value) {
        return {};
    }
    // Without this refusal an empty name would pass for standard output, or for no plot, and the
    // user's mistake would go unnoticed.
    if (value->empty()) {
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "параметру %1 нужно имя файла"), name));
    }
    TTarget target{QString::fromStdString(*value), {}};
    // Takes what follows the last dot, so "run.2.CSV" gives "csv". Lower case here is what lets
    // the comparisons below and in FormatOf be plain ones.
    target.Suffix = QFileInfo(target.Path).suffix().toLower();
    // A name without a suffix depends on bareAllowed alone; one with a suffix has to be in the
    // caller's list whatever bareAllowed says.
    const bool known = target.Suffix.isEmpty()
                           ? bareAllowed
                           : std::find(suffixes.begin(), suffixes.end(),
                                       target.Suffix.toStdString()) != suffixes.end();
    if (!known) {
        // Builds the list with the dots the user has to type, for example ".csv, .json".
        std::string list;
        for (const std::string& suffix : suffixes) {
            list += (list.empty() ? "." : ", .") + suffix;
        }
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands",
                                      "у файла «%1» нет известного расширения; возможны: %2"),
                    *value, list));
    }
    // Comes after the suffix test and before the caller computes anything. No result is looked at
    // here, so a refusal can reach the user only as an exception.
    CheckWritable(target.Path);
    return target;
}

// Settles the table's format from three sources in order: --format, the file's suffix, the
// default. The allowed list must not be empty, since its first entry is read. The default is text
// if the list begins with Text and csv otherwise, so a list that begins with anything else has to
// contain Csv.
TFormat FormatOf(const TOptions& options, const std::vector<TFormat>& allowed,
                 const QString& suffix = {}) {
    static constexpr std::pair<const char*, TFormat> kNames[] = {
        {"text", TFormat::Text}, {"csv", TFormat::Csv}, {"json", TFormat::Json}};
    const std::optional<std::string> given = options.Optional("--format");
    // A table file's suffix names its format; else the first allowed format is the default.
    const bool tableSuffix = suffix == u"csv" || suffix == u"json";
    // With "-o t.json" and no --format this is "json"; with "-o p.png" it is the default, which
    // the picture branches of the callers never use.
    const std::string text = given.value_or(tableSuffix ? suffix.toStdString()
                                            : allowed.front() == TFormat::Text ? "text"
                                                                               : "csv");
    // Only a csv or json suffix can contradict --format: "--format csv -o t.json" is refused,
    // while "--format json -o /dev/stdout" and a picture's suffix pass.
    if (given && tableSuffix && *given != suffix.toStdString()) {
        throw TUsageError(CliText(
            QT_TRANSLATE_NOOP("Subcommands", "формат «%1» не подходит к расширению файла «.%2»"),
            *given, suffix.toStdString()));
    }
    // Both conditions count: "text" is a known name, yet for a subcommand that allows only csv and
    // json it falls through to the same refusal as an unknown word.
    for (const auto& [name, format] : kNames) {
        if (text == name && std::find(allowed.begin(), allowed.end(), format) != allowed.end()) {
            return format;
        }
    }
    throw TUsageError(CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестный формат «%1»"), text));
}

// Joins the keys of a table's rows with ", " for an error message. The caller passes how to get
// the key out of a row, so one template serves the series, weight and basis tables.
template <typename TTable, typename TKeyOf> std::string Keys(const TTable& table, TKeyOf key) {
    std::string keys;
    for (const auto& row : table) {
        keys += (keys.empty() ? "" : ", ") + std::string(key(row));
    }
    return keys;
}

// Returns the error instead of throwing it, so that the throw stands in the caller and visibly
// ends its path. RuleOf and RunNodes share the wording but pass different lists of keys.
TUsageError UnknownRule(const std::string& key, const std::string& keys) {
    return TUsageError(CliText(
        QT_TRANSLATE_NOOP("Subcommands", "неизвестный метод «%1»; возможны: %2"), key, keys));
}

// The refusal lists the keys of the table itself, so a series added there appears in the message
// without a change here.
TSeries SeriesOption(const TOptions& options) {
    const std::string& key = options.Required("--series");
    if (const std::optional<TSeries> series = SeriesOfKey(key)) {
        return *series;
    }
    throw TUsageError(
        CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестный ряд «%1»; возможны: %2"), key,
                Keys(SeriesTable(), [](const TSeriesInfo& row) { return row.Key; })));
}

// A rule by its key; the main window's check takes only the four composite rules.
TQuadRule RuleOf(const std::string& key, bool compositeOnly = false) {
    // Two cases share the refusal below: a key that names no rule, and, under compositeOnly, a key
    // that names a rule of the other kind. So "gauss-legendre" is good for matrix and refused for
    // check.
    const std::optional<TQuadRule> rule = QuadRuleOfKey(key);
    if (rule && (!compositeOnly || IsCompositeRule(*rule))) {
        return *rule;
    }
    // Lists only what this caller would have accepted, by the same condition as above; the two
    // conditions have to stay alike.
    std::string keys;
    for (const TQuadRuleInfo& row : QuadRuleTable()) {
        if (!compositeOnly || IsCompositeRule(row.Rule)) {
            keys += (keys.empty() ? "" : ", ") + std::string(row.Key);
        }
    }
    throw TUsageError(UnknownRule(key, keys));
}

// The key of the rule that ran; empty for none.
std::string RanKey(const TQuadResult& result) {
    // The rule that ran need not be the one asked for, which is why the tables carry both rule and
    // rule_ran.
    return result.Ran ? RuleRanKey(*result.Ran) : std::string();
}

// The main window's caption for the rule that ran, in the user's language; empty for none.
std::string RanCaption(const TQuadResult& result) {
    return result.Ran ? RuleCaption(result.Ran->Rule) : std::string();
}

// --function, parsed. A cheap function without x is evaluated here once, so that its fault
// (exp(1000000)) names the option and the column as a syntax error does; a costly one (a member
// of a huge index) is left to the run, which can be interrupted.
TExpression FunctionOption(const TOptions& options) {
    // Compared with the expression's own Cost(). Raising it makes more faults appear with the
    // option's name, but also lengthens the time spent before the run starts, when no progress bar
    // exists yet.
    constexpr std::uint64_t kCheckNowCost = 1'000'000;
    try {
        // Parsed inside the try, together with the trial evaluation, so that both kinds of fault
        // get the same prefix.
        TExpression f = TExpression::Parse(options.Required("--function"));
        if (!f.UsesX() && f.Cost() <= kCheckNowCost) {
            // The argument is arbitrary, as the expression has no x, and the value is dropped: the
            // call matters only for the exception it may throw.
            f.CheckedValue(0);
        }
        return f;
    } catch (const EExpressionError& error) {
        // Rethrown as another type because the EExpressionError handler in RunSubcommand prints
        // the fault alone and could not tell --function from --exact.
        throw TRefusal("--function: " + ExpressionErrorText(error).toStdString());
    }
}

// A typed integrand: --function and --weight (one unless given). A refused text is a refusal
// naming the option, in the user's language.
TIntegrand IntegrandOption(const TOptions& options) {
    // The weight is looked up before the function is parsed, so if both are wrong the message is
    // about the weight.
    const std::string key = options.Optional("--weight").value_or("one");
    const std::optional<TWeight> weight = WeightOfKey(key);
    if (!weight) {
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестный вес «%1»; возможны: %2"), key,
                    Keys(WeightTable(), [](const TWeightInfo& row) { return row.Key; })));
    }
    return {FunctionOption(options), *weight};
}

// --exact, a value without x, when given.
std::optional<long double> ExactOption(const TOptions& options) {
    const std::optional<std::string> text = options.Optional("--exact");
    if (!text) {
        // Absence is kept apart from a value of zero: an exact 0 is a legitimate answer, whereas
        // no value makes the callers compute a reference.
        return std::nullopt;
    }
    try {
        return ConstantExpressionValue(*text);
    } catch (const EExpressionError& error) {
        throw TRefusal("--exact: " + ExpressionErrorText(error).toStdString());
    }
}

// The decimal separator of the user's settings, as the window reads it at start-up.
void InitializeNumberTexts() {
    const QString point = QLocale::system().decimalPoint();
    // The locale's answer can be an empty string; the point then stands in, so that the separator
    // handed on is never empty.
    SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}

// ---- the subcommands ----

int RunCheck(const TOptions& options) {
    // Samples the product f_N·f_M on the grid once and draws both the integral and the optional
    // plot from those samples, so that the number and the picture describe the same data.
    const TSeries series = SeriesOption(options);
    // Composite rules only, because the integral below is taken from the samples on the grid.
    const TQuadRule rule = RuleOf(options.Required("--rule"), true);
    const TFormat format = FormatOf(options, {TFormat::Text, TFormat::Csv, TFormat::Json});
    // A bare name is refused here: --format belongs to the printed result, so nothing but the
    // suffix could say how to save the plot.
    const TTarget plot = TargetOption(options, "--plot", {"png", "svg", "csv"}, false);
    const std::int32_t n = options.Number("-N", 0, kMaxInt32);
    const std::int32_t m = options.Number("-M", 0, kMaxInt32);
    const std::int32_t intervals = options.Number("-R", kCompositeMinIntervals, kMaxInt32);
    const TCheckInputs inputs{
        .Series = series, .N = n, .M = m, .Intervals = intervals, .Rule = rule};
    TProgressBar bar(options.Has("--quiet"));
    const TGraphArr samples = SampleCheckProduct(series, intervals, n, m, bar.Callback());
    // May be computed by another rule than the one asked for; result.Ran tells which, and both
    // output branches report it.
    const TQuadResult result = IntegrateCheckProduct(rule, samples, intervals);
    const long double exact = CheckExactValue(series, n, m);
    const long double difference = result.Value - exact;
    // Saved before anything is printed: if the plot cannot be written, the exception leaves
    // standard output without a result.
    if (!plot.Path.isEmpty()) {
        SaveProductPlot(inputs, samples, plot.Path, bar.Callback());
    }
    TOutput output;
    if (format == TFormat::Text) {
        // The window's three fields and its rule caption.
        const TCheckFields fields = CheckFields(inputs, result.Value, exact);
        // Always ends with the rule's line, blank when no rule is recorded, so that a reader who
        // counts lines finds four.
        output.Write(fields.Value + "\n" + fields.Exact + "\n" + fields.Difference + "\n" +
                     RanCaption(result) + "\n");
        output.Finish();
        return 0;
    }
    // Names and cells are matched by position alone: nine here and nine in the row below, in the
    // same order.
    const std::vector<std::string> columns = {"series",   "N",     "M",     "R",         "rule",
                                              "rule_ran", "value", "exact", "difference"};
    const TRow row = {SeriesInfo(series).Key,
                      std::int64_t{n},
                      std::int64_t{m},
                      std::int64_t{intervals},
                      QuadRuleInfo(rule).Key,
                      RanKey(result),
                      result.Value,
                      exact,
                      difference};
    if (format == TFormat::Json) {
        output.Write(JsonObject(columns, row)); // one object, not an array of one
    } else {
        std::string text;
        // The names become cells so that the header goes through the same writer as the row and
        // follows the same CSV rules.
        AppendCsvRow(text, std::vector<TCell>(columns.begin(), columns.end()));
        AppendCsvRow(text, row);
        output.Write(text);
    }
    output.Finish();
    return 0;
}

// Writes one row per grid point, or hands the whole job to the plot. Only the grid and a single
// row are held here; the table of (R + 1) × (N + 1) numbers is never built in memory.
int RunFamily(const TOptions& options) {
    const std::string& key = options.Required("--family");
    // The two keys are spelled out here, not taken from a table. Another family would need this
    // test, the message, the choice of TFamily below and the usage text changed together.
    if (key != "legendre" && key != "chebyshev") {
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестное семейство «%1»; возможны: %2"),
                    key, std::string("legendre, chebyshev")));
    }
    const bool legendre = key == "legendre";
    const TTarget target = TargetOption(options, "-o", {"csv", "json", "png", "svg"}, true);
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json}, target.Suffix);
    // Starts at 1 because the columns begin with the member of index 1; N = 0 would leave x alone.
    const std::int32_t members = options.Number("-N", 1, kMaxInt32);
    const std::int32_t intervals = options.Number("-R", kCompositeMinIntervals, kMaxInt32);
    const TFamily family = legendre ? TFamily::Legendre : TFamily::Chebyshev;
    // Leaves before a TOutput is made for the path: the plot is saved under that name by
    // SaveFamilyPlot itself.
    if (target.Picture()) {
        TProgressBar bar(options.Has("--quiet"));
        SaveFamilyPlot(family, members, intervals, target.Path, bar.Callback());
        return 0;
    }
    // Made before the grid is filled, so a file that cannot be opened need not wait for the
    // computation to show it.
    TOutput output(target.Path);
    TProgressBar bar(options.Has("--quiet"));
    TGraphArr grid;
    // One point more than intervals, so R = 32 gives 33 rows. The points have to be filled by
    // FillAbscissae before the loop reads their X.
    grid.SetLengthForOverwrite(GridPoints(intervals, sizeof(TGraphPoint)));
    // The abscissae get the bar's first twentieth, the rows the rest; the two ranges have to meet
    // at 0.05, or the bar would jump.
    FillAbscissae(grid, intervals, bar.Callback(0.0, 0.05));
    const std::vector<std::string> columns = FamilyColumns(family, members);
    TTableWriter table(output, format, columns);
    // Both buffers are sized once, x plus N members, and reused for each point, which spares an
    // allocation per row.
    TRow row(columns.size());
    std::vector<long double> values(columns.size());
    // A step every few thousand values, however many members a row has.
    const std::size_t rowsPerStep = std::max<std::size_t>(1, 4096 / columns.size());
    const ProgressFn step = bar.Callback(0.05, 1.0);
    for (std::size_t i = 0; i < grid.Length(); ++i) {
        // Fills the whole of values for this x, the x column included, since every cell of the row
        // is copied from there.
        FamilyRow(family, grid[i].X, values);
        for (std::size_t c = 0; c < values.size(); ++c) {
            row[c] = values[c];
        }
        table.Add(row);
        // With N = 3 there are 4 columns and 4096 / 4 = 1024 rows to a step, so the first step
        // comes after i = 1023. With N = 5000 the quotient is 0, raised to 1: a step after each
        // row, and no division by zero here.
        if (i % rowsPerStep == rowsPerStep - 1) {
            step(i + 1, grid.Length());
        }
    }
    table.Finish();
    return 0;
}

// Computes the whole matrix first and then either draws it or writes it entry by entry, in
// contrast to RunFamily, which computes as it writes.
int RunMatrix(const TOptions& options) {
    const TSeries series = SeriesOption(options);
    const TQuadRule rule = RuleOf(options.Required("--rule"));
    const TTarget target = TargetOption(options, "-o", {"csv", "json", "png", "svg", "pdf"}, true);
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json}, target.Suffix);
    // As the matrix window takes them: a Gauss-type rule from one interval on.
    const std::int32_t intervals =
        options.Number("-R", IsCompositeRule(rule) ? kCompositeMinIntervals : 1, kMaxIntervals);
    const std::int32_t maxIndex = options.Number("-K", 0, kMaxMatrixIndex);
    // Engaged only for a table. For a picture no output may be opened on the path, as SaveHeatMap
    // writes that file.
    std::optional<TOutput> output;
    if (!target.Picture()) {
        output.emplace(target.Path);
    }
    TProgressBar bar(options.Has("--quiet"));
    // Held by a shared pointer to const because SaveHeatMap takes one; the table branch needs no
    // more than the reference below, valid while this pointer lives.
    auto matrix = std::make_shared<const TGramMatrix>(
        ComputeGramMatrix(series, rule, intervals, maxIndex, bar.Callback()));
    const TGramMatrix& gram = *matrix;
    if (target.Picture()) {
        SaveHeatMap(matrix, target.Path);
        return 0;
    }
    // Dereferencing is sound here because the picture branch, the one case without an output, has
    // already returned.
    TTableWriter table(*output, format, GramMatrixColumns());
    // A single counter runs over all the entries, and GramMatrixEntry turns it into a pair of
    // indices. K = 2 gives order 3 and so 9 rows.
    for (std::size_t row = 0; row < gram.Order() * gram.Order(); ++row) {
        const TGramEntry entry = GramMatrixEntry(gram, row);
        table.Add({std::int64_t{entry.N}, std::int64_t{entry.M}, entry.Value, entry.Exact,
                   entry.Difference});
    }
    table.Finish();
    return 0;
}

// Keeps the order in which the rules were typed and drops repeats. The word "all" counts only when
// it is the entire value; inside a list it is looked up as a rule's key like any other piece.
std::vector<TQuadRule> RulesOption(const TOptions& options) {
    const std::string list = options.Optional("--rules").value_or("all");
    if (list == "all") {
        return StudyRules();
    }
    std::vector<TQuadRule> rules;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // For "simpson,trapezoid" the first comma is at 7, so the piece is substr(0, 7) and the
        // next start is 8. Then no comma is found: npos − 8 is still a huge count, which substr
        // cuts at the end of the text.
        const TQuadRule rule = RuleOf(list.substr(start, comma - start));
        // A rule named twice would otherwise be computed twice and give duplicate rows.
        if (std::find(rules.begin(), rules.end(), rule) == rules.end()) {
            rules.push_back(rule);
        }
        if (comma == std::string::npos) {
            // Tested after the piece was taken, so the last one is not lost. Every piece yields a
            // rule or throws, hence the list returned is never empty.
            return rules;
        }
        start = comma + 1;
    }
}

// Has two modes that share everything after the options: the product of two series members, whose
// exact value is known, and a typed function, compared with --exact or with a computed reference.
// The results object collects the rows, and the chart or the table is made from it once all are
// there.
int RunConvergence(const TOptions& options) {
    // A typed integrand instead of a series' product: then no series, N or M.
    const bool function = options.Has("--function");
    if (function) {
        // Options of the other mode are refused, not ignored, so that nobody takes the output for
        // something it was not computed from.
        for (const char* name : {"--series", "-N", "-M"}) {
            if (options.Has(name)) {
                throw TUsageError(CliText(
                    QT_TRANSLATE_NOOP("Subcommands", "параметр %1 не сочетается с --function"),
                    std::string(name)));
            }
        }
    } else {
        for (const char* name : {"--exact", "--weight"}) {
            if (options.Has(name)) {
                throw TUsageError(CliText(
                    QT_TRANSLATE_NOOP("Subcommands", "параметр %1 нужен только с --function"),
                    std::string(name)));
            }
        }
    }
    // Exactly one of integrand and series has a value from here on; the computation below receives
    // both and the mode shows in which is set.
    const std::optional<TIntegrand> integrand =
        function ? std::optional(IntegrandOption(options)) : std::nullopt;
    const std::optional<long double> exact = function ? ExactOption(options) : std::nullopt;
    const std::optional<TSeries> series =
        function ? std::nullopt : std::optional(SeriesOption(options));
    const std::vector<TQuadRule> rules = RulesOption(options);
    const TTarget target = TargetOption(options, "-o", {"csv", "json", "png", "svg", "pdf"}, true);
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json}, target.Suffix);
    // Zeros only fill the places in function mode. They are not printed as indices: that mode's
    // results are started without N and M.
    const std::int32_t n = function ? 0 : options.Number("-N", 0, kMaxInt32);
    const std::int32_t m = function ? 0 : options.Number("-M", 0, kMaxInt32);
    // The lower bound is 1, below what composite rules need, because Gauss-type rules can start
    // there; composite rules then give rows marked as not run. The defaults 32 … 65536 make 12
    // doublings' worth of resolutions, 2^5 up to 2^16.
    const std::int32_t first = options.OptionalNumber("--first", 1, kMaxIntervals).value_or(32);
    const std::int32_t last = options.OptionalNumber("--last", 1, kMaxIntervals).value_or(65536);
    // Equal bounds are allowed and give a single resolution.
    if (last < first) {
        // As the convergence window refuses it.
        throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "Необходимо: --last ≥ --first")));
    }
    const QString& path = target.Path;
    const bool chart = target.Picture();
    std::optional<TOutput> output;
    if (!chart) {
        output.emplace(path);
    }
    // The order matters from here: the results are told their rules, then their subject by one of
    // the two Restart calls, then they get the rows, and only then are they read.
    TConvergenceResults results(rules);
    TProgressBar bar(options.Has("--quiet"));
    // Without an exact value, the reference first: the bar's first tenth.
    const bool reference = function && !exact;
    // Either value lands in the same place, and the flag tells the results whether it is a
    // computed reference, which decides how the column is named.
    if (function) {
        results.RestartFunction(
            exact ? *exact : IntegrandReference(*integrand, bar.Callback(0.0, 0.1)).Value,
            reference);
    } else {
        results.Restart(series, n, m);
    }
    // The callback holds results by reference and appends each row as it is delivered. The bar
    // continues at 0.1 if the reference took the first tenth, else it starts at 0.
    ComputeConvergenceRows(
        {series, n, m, DoublingResolutions(first, last), integrand}, rules,
        [&results](const TConvergenceRow& row) { results.Append(row); },
        bar.Callback(reference ? 0.1 : 0.0, 1.0));
    if (chart) {
        SaveConvergenceChart(results, path);
        return 0;
    }
    // The window's saved table in long form, its numbers as numbers.
    TTableWriter table(*output, format, results.Columns());
    const TConvergenceSubject subject = results.Subject();
    // A missing index becomes an empty text cell and not 0, which is itself a valid index.
    const auto index = [](const std::optional<std::int32_t>& value) {
        return value ? TCell(std::int64_t{*value}) : TCell(std::string());
    };
    for (const TConvergenceRecord& record : results.Records()) {
        // Five cells common to all rows; each branch below has to add exactly five more, to match
        // the ten columns.
        TRow row = {subject.Series, index(subject.N), index(subject.M),
                    std::int64_t{record.Intervals}, QuadRuleInfo(record.Rule).Key};
        if (record.Ran) {
            // The order stays empty where the record has none, for instance when another rule than
            // the one named did the work.
            row.insert(row.end(), {record.RuleRan ? RuleRanKey(*record.RuleRan) : std::string(),
                                   record.Value, results.Exact(), record.Difference,
                                   record.Order ? TCell(*record.Order) : TCell(std::string())});
        } else {
            // A composite rule below the check's fewest intervals.
            row.insert(row.end(), {std::string(), std::string(), results.Exact(), std::string(),
                                   std::string()});
        }
        table.Add(row);
    }
    table.Finish();
    return 0;
}

// Integrates a typed function by one rule and prints the result beside a value to compare with:
// the one given by --exact, or a reference computed here.
int RunIntegrate(const TOptions& options) {
    const TIntegrand integrand = IntegrandOption(options);
    const std::optional<long double> exact = ExactOption(options);
    const TQuadRule rule = RuleOf(options.Required("--rule"));
    // As the convergence study runs a rule: a composite rule on the check's grid of R intervals,
    // a Gauss-type rule on R + 1 nodes.
    const std::int32_t intervals =
        options.Number("-R", IsCompositeRule(rule) ? kCompositeMinIntervals : 1, kMaxIntervals);
    TProgressBar bar(options.Has("--quiet"));
    // Gets the whole bar when an exact value is given; otherwise it stops at one half and the
    // reference takes the second.
    const TQuadResult result =
        IntegrateIntegrand(integrand, rule, intervals, bar.Callback(0.0, exact ? 1.0 : 0.5));
    // Filled only without --exact, and read only then: both uses below are under the same
    // condition.
    TReference reference{};
    if (!exact) {
        reference = IntegrandReference(integrand, bar.Callback(0.5, 1.0));
    }
    const long double compared = exact ? *exact : reference.Value;
    TOutput output;
    // The difference is the computed value minus the compared one, so it is positive when the rule
    // comes out too large. The last line is printed even if empty, which keeps the count at four.
    output.Write(FloatToStr(result.Value) + "\n" + FloatToStr(compared) + "\n" +
                 FloatToStr(result.Value - compared) + "\n" +
                 (result.Ran ? RanRuleText(*result.Ran).toStdString() : std::string()) + "\n");
    output.Finish();
    // Goes to the error stream after the output is finished, so a script reading standard output
    // still gets just the four lines; --quiet drops the note as well.
    if (!exact && !options.Has("--quiet")) {
        // The second line is no exact value: say what it is, beside the output.
        std::fputs(
            (CliText(QT_TRANSLATE_NOOP("Subcommands", "опорное значение (tanh-sinh), оценка его "
                                                      "погрешности %1"),
                     FloatToStr(reference.Error)) +
             "\n")
                .c_str(),
            stderr);
    }
    return 0;
}

// Writes a Gauss-type rule's nodes and weights to standard output; there is no file option here.
// Composite rules are refused, with a list that holds only the keys this subcommand takes.
int RunNodes(const TOptions& options) {
    const std::string& key = options.Required("--rule");
    const std::optional<TQuadRule> rule = QuadRuleOfKey(key);
    // The empty case is tested first: the second half dereferences the rule.
    if (!rule || IsCompositeRule(*rule)) {
        std::string keys;
        for (const TQuadRuleInfo& row : QuadRuleTable()) {
            if (!row.Composite) {
                keys += (keys.empty() ? "" : ", ") + std::string(row.Key);
            }
        }
        throw TUsageError(UnknownRule(key, keys));
    }
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json});
    // The fewest nodes depend on the rule, so the rule has to be settled before this number is
    // read.
    const std::int32_t count = options.Number("-n", GaussRuleMinNodes(*rule), kMaxInt32);
    // One bar: the nodes' build (which checks its memory first) its first half, the rows'
    // shortest texts, which cost about what the nodes did, the second. Both look for an
    // interrupt every few milliseconds.
    TProgressBar bar(options.Has("--quiet"));
    // Puts the bar at zero before the nodes' build makes its first report.
    bar.Step(0, 1);
    // The pointer is kept to the end of the function, as the rows are read straight from the
    // shared, constant arrays.
    const std::shared_ptr<const TNodesWeights> nodes =
        GaussNodes(*rule, count, bar.Callback(0.0, 0.5));
    const ProgressFn step = bar.Callback(0.5, 1.0);
    step(0, nodes->X.size());
    // Made only now, so a build that fails or is interrupted has written nothing.
    TOutput output;
    TTableWriter table(output, format, {"k", "x", "w"});
    for (std::size_t k = 0; k < nodes->X.size(); ++k) {
        // Numbered from 1, while the arrays start at 0: the first row has k = 1 and element 0.
        table.Add({static_cast<std::int64_t>(k + 1), nodes->X[k], nodes->W[k]});
        // The first step comes after 4096 rows; a shorter table moves the bar only by the call
        // before the loop.
        if (k % 4096 == 4095) {
            step(k + 1, nodes->X.size());
        }
    }
    table.Finish();
    return 0;
}

// Expands a typed function or a series member in the chosen basis and writes all n coefficients.
// The plateau is only reported, on the error stream or as terms in JSON; it does not shorten the
// rows.
int RunCoeffs(const TOptions& options) {
    const std::string& key = options.Required("--basis");
    const std::optional<TBasis> basis = BasisOfKey(key);
    if (!basis) {
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестный базис «%1»; возможны: %2"), key,
                    Keys(BasisTable(), [](const TBasisInfo& row) { return row.Key; })));
    }
    const TTarget target = TargetOption(options, "-o", {"csv", "json"}, true);
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json}, target.Suffix);
    // Equal means both given or neither, and each is refused; past this point exactly one of them
    // is there.
    if (options.Has("--function") == options.Has("--series")) {
        throw TUsageError(CliText(
            QT_TRANSLATE_NOOP("Subcommands", "нужен один из параметров --function и --series")));
    }
    // The expression is refused (with its column) before any number is read, as integrate
    // refuses it.
    const TExpression f = [&options] {
        // A lambda called at once lets f be constant although it comes from two sources. -N is
        // read only for a series member.
        if (!options.Has("--function")) {
            return SeriesMemberExpression(SeriesOption(options),
                                          options.Number("-N", 0, kMaxInt32));
        }
        return FunctionOption(options);
    }();
    // Not to be confused with -N: that is the member's index, this the number of coefficients,
    // whose upper limit depends on the basis.
    const std::int32_t n = options.Number("-n", 1, MaxCoefficients(*basis));
    TOutput output(target.Path);
    TProgressBar bar(options.Has("--quiet"));
    const std::vector<long double> a = ExpansionCoefficients(*basis, f, n, bar.Callback());
    const TChop chop = ChopPoint(a);
    // --quiet does not silence this, since the user asked for it by name.
    if (options.Has("--verbose")) {
        // The plateau's start and the number of terms are the same number because k counts from 0:
        // with 14 terms, k = 0 … 13 are kept and the plateau starts at k = 14.
        const std::string text =
            chop.Resolved
                ? CliText(
                      QT_TRANSLATE_NOOP("Subcommands", "плато с k = %1: число членов — %2 из %3"),
                      std::to_string(chop.Terms), std::to_string(chop.Terms), std::to_string(n))
                : CliText(QT_TRANSLATE_NOOP(
                              "Subcommands",
                              "среди %1 коэффициентов плато не найдено: нужно больше членов"),
                          std::to_string(n));
        std::fputs((text + "\n").c_str(), stderr);
    }
    if (format == TFormat::Csv) {
        // Here k starts at 0, the index of the basis polynomial, in contrast to the nodes table.
        TTableWriter table(output, format, {"k", "coefficient"});
        for (std::size_t k = 0; k < a.size(); ++k) {
            table.Add({static_cast<std::int64_t>(k), a[k]});
        }
        table.Finish();
        return 0;
    }
    // One object: what was expanded, the plateau (terms null when none was found) and the rows.
    std::string text =
        "{\n  \"basis\": " + JsonCell(std::string(BasisInfo(*basis).Key)) +
        ",\n  \"function\": " + JsonCell(f.Text()) + ",\n  \"n\": " + std::to_string(n) +
        ",\n  \"terms\": " + (chop.Resolved ? std::to_string(chop.Terms) : std::string("null")) +
        ",\n  \"coefficients\": [";
    // The comma is written before each row but the first, so none is left hanging at the end. The
    // test is on k and not on an empty text, because the text is also empty after each flush
    // below.
    for (std::size_t k = 0; k < a.size(); ++k) {
        text += (k == 0 ? "\n    {\"k\": " : ",\n    {\"k\": ") + std::to_string(k) +
                ", \"coefficient\": " + JsonCell(a[k]) + "}";
        // Hands the text on in pieces of about 64 KiB, so that it does not grow with n. Without
        // the clear the next write would repeat the piece.
        if (text.size() >= (std::size_t{1} << 16)) {
            output.Write(text);
            text.clear();
        }
    }
    // Writes whatever is left since the last flush together with the closing brackets; the JSON is
    // incomplete without it.
    output.Write(text + "\n  ]\n}\n");
    output.Finish();
    return 0;
}

// ---- the table of subcommands ----

struct TSubcommand {
    // Compared whole and with case by Find, and padded to a fixed width by SubcommandList, which
    // limits its length.
    const char* Name;
    const char* Summary; // one line for the program's help, marked for the catalogue
    const char* Usage;   // marked for the catalogue
    // The subcommand's own options only; RunSubcommand adds the common ones. Each has its
    // spellings and whether a value follows it.
    std::vector<TKnownOption> Options;
    // Returns the exit status of a run that finished; failures leave as exceptions.
    std::function<int(const TOptions&)> Run;
};

// Appended to every subcommand's list, so a table entry need not repeat them.
const std::vector<TKnownOption> kCommon = {
    {{"-h", "--help"}, false}, {{"-q", "--quiet"}, false}, {{"--format"}, true}};

// Built once, on the first call, and constant afterwards, so pointers into it stay valid to the
// end of the program. The texts are only marked here and translated when printed, as the language
// may not be chosen yet. Limits and defaults quoted in the usage texts (32, 512, 10000, 65536) are
// literals: a change to the code's own limits has to be repeated there.
const std::vector<TSubcommand>& Subcommands() {
    static const std::vector<TSubcommand> table = {
        {"check",
         QT_TRANSLATE_NOOP("Subcommands", "проверка ортогональности, как в главном окне"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly check --series КЛЮЧ -N n -M m -R интервалы --rule КЛЮЧ\n"
             "                              [--format text|csv|json] [--plot ФАЙЛ] [--quiet]\n"
             "Проверка ортогональности, как в главном окне: ∫ f_N·f_M по [−1, 1] выбранным "
             "методом\n"
             "на R интервалах (R ≥ 32). Формат text (по умолчанию) печатает четыре строки:\n"
             "вычисленное значение, точное значение, разность и метод, который сработал.\n"
             "  --series  sin, cos, legendre, chebyshev, square\n"
             "  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson\n"
             "  --plot    сохранить график произведения (.png, .svg или .csv)\n"),
         {{{"--series"}, true},
          {{"-N"}, true},
          {{"-M"}, true},
          {{"-R"}, true},
          {{"--rule"}, true},
          {{"--plot"}, true}},
         RunCheck},
        {"family",
         QT_TRANSLATE_NOOP("Subcommands", "многочлены Чебышева или Лежандра на сетке"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly family --family legendre|chebyshev -N n -R интервалы\n"
             "                               [--format csv|json] [-o ФАЙЛ] [--quiet]\n"
             "Значения многочленов семейства с индексами 1 … N на сетке из R интервалов\n"
             "(столбцы x,P1,…,PN или x,T1,…,TN; N ≥ 1, R ≥ 32).\n"
             "  --family  legendre, chebyshev\n"
             "  -o        файл .csv или .json; .png или .svg — график, как в главном окне\n"),
         {{{"--family"}, true}, {{"-N"}, true}, {{"-R"}, true}, {{"-o", "--output"}, true}},
         RunFamily},
        {"convergence",
         QT_TRANSLATE_NOOP("Subcommands", "сходимость квадратур при удвоении R"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly convergence --series КЛЮЧ -N n -M m [--first R0] [--last "
             "R1]\n"
             "                                    [--rules КЛЮЧ,КЛЮЧ|all] [--format csv|json] [-o "
             "ФАЙЛ]\n"
             "Сходимость квадратур, как в окне «Сходимость квадратур»: R0, 2R0, 4R0, … до R1\n"
             "(по умолчанию 32 … 65536), по строке на каждую пару (R, метод): series,N,M,R,rule,\n"
             "rule_ran,value,exact,difference,order. Порядок пуст там, где сработал другой "
             "метод.\n"
             "  --series  sin, cos, legendre, chebyshev, square\n"
             "  --rules   trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,\n"
             "            gauss-chebyshev, clenshaw-curtis или all (все семь)\n"
             "  -o        файл .csv или .json; .png, .svg или .pdf — график сходимости\n"
             "       orthopoly convergence --function ВЫРАЖЕНИЕ [--exact ВЫРАЖЕНИЕ]\n"
             "                                    [--weight one|chebyshev] [--first R0] …\n"
             "Те же строки для своей функции f(x) (см. orthopoly integrate --help): в столбце\n"
             "series — function, N и M пусты; без --exact столбец exact называется reference\n"
             "(опорное значение, посчитанное методом tanh-sinh).\n"),
         {{{"--series"}, true},
          {{"-N"}, true},
          {{"-M"}, true},
          {{"--function"}, true},
          {{"--exact"}, true},
          {{"--weight"}, true},
          {{"--first"}, true},
          {{"--last"}, true},
          {{"--rules"}, true},
          {{"-o", "--output"}, true}},
         RunConvergence},
        {"integrate",
         QT_TRANSLATE_NOOP("Subcommands", "интеграл своей функции f(x) одним методом"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly integrate --function ВЫРАЖЕНИЕ [--exact ВЫРАЖЕНИЕ]\n"
             "                                  [--weight one|chebyshev] --rule КЛЮЧ -R "
             "интервалы [--quiet]\n"
             "∫ f(x)·w(x) dx по [−1, 1] выбранным методом; f — выражение от x (справка "
             "программы,\n"
             "страница «Своя функция»). Четыре строки: значение, точное значение (или опорное,\n"
             "посчитанное методом tanh-sinh), разность и метод, который сработал. Составные\n"
             "методы считают на сетке проверки из R интервалов (R ≥ 32), методы гауссова типа —\n"
             "по R + 1 узлам.\n"
             "  --function  например 'exp(x)', '1/(1+25*x^2)', 'P(3, x)*P(5, x)'\n"
             "  --exact     точное значение, тоже выражение без x, например '2*sinh(1)'\n"
             "  --weight    one (вес 1, по умолчанию), chebyshev (1/√(1 − x²))\n"
             "  --rule      trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,\n"
             "              gauss-chebyshev, clenshaw-curtis\n"),
         {{{"--function"}, true},
          {{"--exact"}, true},
          {{"--weight"}, true},
          {{"--rule"}, true},
          {{"-R"}, true}},
         RunIntegrate},
        {"matrix",
         QT_TRANSLATE_NOOP("Subcommands", "матрица ортогональности ⟨f_N, f_M⟩ до индекса K"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly matrix --series КЛЮЧ --rule КЛЮЧ -R интервалы -K k\n"
             "                               [--format csv|json] [-o ФАЙЛ] [--quiet]\n"
             "Матрица ортогональности: ⟨f_N, f_M⟩ для всех 0 ≤ N, M ≤ K (K ≤ 512), строки\n"
             "N,M,value,exact,difference. R ≥ 32, для методов гауссова типа R ≥ 1.\n"
             "  --series  sin, cos, legendre, chebyshev, square\n"
             "  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,\n"
             "            gauss-chebyshev, clenshaw-curtis\n"
             "  -o        файл .csv или .json; .png, .svg или .pdf — тепловая карта\n"),
         {{{"--series"}, true},
          {{"--rule"}, true},
          {{"-R"}, true},
          {{"-K"}, true},
          {{"-o", "--output"}, true}},
         RunMatrix},
        {"nodes",
         QT_TRANSLATE_NOOP("Subcommands", "узлы и веса квадратур гауссова типа"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly nodes --rule КЛЮЧ -n ЧИСЛО [--format csv|json] [--quiet]\n"
             "Узлы и веса квадратуры гауссова типа (k,x,w), 80-битные числа в кратчайшей записи.\n"
             "  --rule  gauss-legendre, gauss-chebyshev, clenshaw-curtis\n"),
         {{{"--rule"}, true}, {{"-n"}, true}},
         RunNodes},
        {"coeffs",
         QT_TRANSLATE_NOOP("Subcommands", "коэффициенты разложения по Чебышёву или Лежандру"),
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly coeffs --basis chebyshev|legendre\n"
             "                               (--function ВЫРАЖЕНИЕ | --series КЛЮЧ -N n) -n "
             "ЧИСЛО\n"
             "                               [--format csv|json] [-o ФАЙЛ] [--verbose] "
             "[--quiet]\n"
             "Коэффициенты a_0 … a_(n−1) разложения f ≈ Σ a_k·T_k(x) или Σ a_k·P_k(x) на [−1, "
             "1]\n"
             "в 80 битах, строки k,coefficient (кратчайшая запись). Чебышёв: одно быстрое\n"
             "косинус-преобразование в n точках Чебышёва; Лежандр: квадратура Гаусса–Лежандра\n"
             "на n узлах, n ≤ 10000. JSON добавляет terms — число членов до плато (точка\n"
             "отсечения Аурентца и Трефетена; null, если плато не найдено).\n"
             "  --function  f(x), например exp(x), 1/(1+25*x^2), abs(x)\n"
             "  --series    член ряда f_N: sin, cos, legendre, chebyshev, square\n"
             "  -o          файл .csv или .json\n"
             "  --verbose   точка отсечения на стандартном потоке ошибок\n"),
         {{{"--basis"}, true},
          {{"--function"}, true},
          {{"--series"}, true},
          {{"-N"}, true},
          {{"-n"}, true},
          {{"-o", "--output"}, true},
          {{"-v", "--verbose"}, false}},
         RunCoeffs},
    };
    return table;
}

// Returns a pointer into the static table, or null for an unknown word. The word itself must not
// be null, since strcmp reads it.
const TSubcommand* Find(const char* word) {
    for (const TSubcommand& command : Subcommands()) {
        if (std::strcmp(word, command.Name) == 0) {
            return &command;
        }
    }
    return nullptr;
}

// The run-time library's errors that can end a run, for the catalogue: printed in the user's
// language like the command line's own.
[[maybe_unused]] const char* const kRunTimeErrors[] = {
    QT_TRANSLATE_NOOP("Subcommands", "Недостаточно памяти"),
    QT_TRANSLATE_NOOP("Subcommands", "Недопустимая операция с плавающей точкой"),
    QT_TRANSLATE_NOOP("Subcommands", "Деление на ноль"),
    QT_TRANSLATE_NOOP("Subcommands", "Переполнение при операции с плавающей точкой")};

// Writes to the error stream, so that a message never mixes with a table on standard output.
void PrintError(const std::string& text) {
    std::fputs(("orthopoly: " + text + "\n").c_str(), stderr);
}

} // namespace

bool IsSubcommand(const char* word) {
    // Null is tested first because argv[1] is null when the program was started without arguments,
    // and Find could not take it.
    return word != nullptr && Find(word) != nullptr;
}

std::string SubcommandList() {
    std::string list;
    for (const TSubcommand& command : Subcommands()) {
        std::string name = command.Name;
        // Pads the name to 13 characters so that the summaries line up: "check" gets 8 spaces,
        // "convergence" 2. A name longer than 13 would be cut, and one of exactly 13 would touch
        // its summary.
        name.resize(13, ' ');
        list += "  " + name + CliText(command.Summary) + "\n";
    }
    return list;
}

std::optional<std::string> SubcommandHelp(const std::string& name) {
    // An unknown name gives no value, which leaves the answer to the caller; no error is printed
    // here.
    const TSubcommand* command = Find(name.c_str());
    if (command == nullptr) {
        return std::nullopt;
    }
    return CliText(command->Usage);
}

int RunSubcommand(int argc, char** argv) {
    // Dereferenced without a test: the caller has to have asked IsSubcommand about argv[1] first.
    const TSubcommand& command = *Find(argv[1]);
    // Done before the options are parsed, so that even a complaint about them comes in the user's
    // language.
    UseLanguage(UserLanguage());
    // A copy, because the table is constant and the common options are added for this run only.
    std::vector<TKnownOption> known = command.Options;
    known.insert(known.end(), kCommon.begin(), kCommon.end());
    try {
        // Skips the program's name and the subcommand. Constructed inside the try, so that a
        // refusal by the parser gets the same treatment as one by the subcommand.
        const TOptions options(std::vector<std::string>(argv + 2, argv + argc), known);
        // Answered before Run, so help is available without the options the subcommand requires.
        if (options.Has("--help")) {
            std::fputs(CliText(command.Usage).c_str(), stdout);
            return 0;
        }
        // Has to precede Run, which already turns numbers into text.
        InitializeNumberTexts();
        // Comes after the help branch, just before the work: from here InterruptSignal tells the
        // code below whether the run was interrupted.
        CatchInterrupts();
        const int status = command.Run(options);
        // Called on this path and in every handler below, as a picture may have started the widget
        // library before the run failed. By then the subcommand's own local objects are destroyed.
        EndPictures();
        // A command that ended on its own after an interrupt still answers for the interrupt:
        // whatever it had left to write was not written.
        return InterruptSignal() != 0 ? 128 + InterruptSignal() : status;
    } catch (const TUsageError& error) {
        EndPictures();
        // Misuse alone gets the second line pointing to --help and status 2. This handler has to
        // stand before the one for std::exception, which would otherwise take the error if it
        // derives from it.
        PrintError(std::string(error.what()) + "\n" +
                   CliText(QT_TRANSLATE_NOOP("Subcommands", "Справка: orthopoly %1 --help"),
                           std::string(command.Name)));
        return 2;
    } catch (const EAbort&) {
        EndPictures();
        // No message: the user knows of the interrupt. The status follows the shells' convention,
        // so SIGINT, number 2, gives 130.
        return 128 + InterruptSignal();
    } catch (const EExpressionError& error) {
        // A fault of a typed integrand at a point, in the user's language.
        EndPictures();
        // An interrupt takes precedence over the fault, as in the last handler, and then nothing
        // is printed.
        if (InterruptSignal() != 0) {
            return 128 + InterruptSignal();
        }
        PrintError(ExpressionErrorText(error).toStdString());
        return 1;
    } catch (const std::bad_alloc&) {
        // An allocation the memory checks did not foresee: the same words as theirs.
        EndPictures();
        PrintError(CliText(EOutOfMemory().what()));
        return 1;
    } catch (const std::exception& error) {
        EndPictures();
        if (InterruptSignal() != 0) {
            return 128 + InterruptSignal(); // a failure the interrupt caused is no refusal
        }
        // The window's refusals and the run-time errors (memory, math) in their own words.
        PrintError(CliText(error.what()));
        // Status 1 tells a script that the command line was understood but the work was refused or
        // failed, as opposed to 2 for misuse.
        return 1;
    }
}
