#include "Subcommands.h"

#include "ConvergenceRows.h"
#include "CsvFile.h"
#include "FamilySampler.h"
#include "GaussRules.h"
#include "GramMatrix.h"
#include "Language.h"
#include "MainForm.h"
#include "Memory.h"
#include "NumberText.h"
#include "Options.h"
#include "Orthogonality.h"
#include "Pictures.h"
#include "Polynomials.h"
#include "ProductCheck.h"
#include "Quadrature.h"
#include "StudyTables.h"
#include "SysUtils.h"
#include "TableWriter.h"
#include "Terminal.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// The window's refusals, in its own words.
const char* const kResolutionMessage =
    QT_TRANSLATE_NOOP("Subcommands", "Необходимо: Мкс. индекс по  X >= 32");
const char* const kIndexMessage =
    QT_TRANSLATE_NOOP("Subcommands", "Необходимо: (N >= 0) и (M >= 0)");
constexpr std::int32_t kMaxMatrixIndex = 512;

// ---- reading the options ----

TFormat FormatOf(const TOptions& options, const std::vector<TFormat>& allowed) {
    static constexpr std::pair<const char*, TFormat> kNames[] = {
        {"text", TFormat::Text}, {"csv", TFormat::Csv}, {"json", TFormat::Json}};
    // The first allowed format is the default.
    const std::string text =
        options.Optional("--format").value_or(allowed.front() == TFormat::Text ? "text" : "csv");
    for (const auto& [name, format] : kNames) {
        if (text == name && std::find(allowed.begin(), allowed.end(), format) != allowed.end()) {
            return format;
        }
    }
    throw TUsageError(CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестный формат «%1»"), text));
}

template <typename TTable, typename TKeyOf> std::string Keys(const TTable& table, TKeyOf key) {
    std::string keys;
    for (const auto& row : table) {
        keys += (keys.empty() ? "" : ", ") + std::string(key(row));
    }
    return keys;
}

TUsageError UnknownRule(const std::string& key, const std::string& keys) {
    return TUsageError(CliText(
        QT_TRANSLATE_NOOP("Subcommands", "неизвестный метод «%1»; возможны: %2"), key, keys));
}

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
    const std::optional<TQuadRule> rule = QuadRuleOfKey(key);
    if (rule && (!compositeOnly || IsCompositeRule(*rule))) {
        return *rule;
    }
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
    return result.Ran ? RuleRanKey(*result.Ran) : std::string();
}

// The main window's caption for the rule that ran, in the user's language; empty for none.
std::string RanCaption(const TQuadResult& result) {
    return result.Ran ? RuleCaption(result.Ran->Rule) : std::string();
}

void CheckResolution(std::int32_t intervals) {
    if (intervals < kCompositeMinIntervals) {
        throw TRefusal(CliText(kResolutionMessage));
    }
}

QString OutputPath(const TOptions& options) {
    return QString::fromStdString(options.Optional("-o").value_or(""));
}

// The decimal separator of the user's settings, as the window reads it at start-up.
void InitializeNumberTexts() {
    const QString point = QLocale::system().decimalPoint();
    SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}

// ---- the subcommands ----

int RunCheck(const TOptions& options) {
    const TSeries series = SeriesOption(options);
    const std::int32_t n = options.Number("-N");
    const std::int32_t m = options.Number("-M");
    const std::int32_t intervals = options.Number("-R");
    const TQuadRule rule = RuleOf(options.Required("--rule"), true);
    const TFormat format = FormatOf(options, {TFormat::Text, TFormat::Csv, TFormat::Json});
    // The window's refusals, in its order.
    if (const std::optional<TCheckRefusal> refusal = CheckRefusal(n, m, intervals)) {
        throw TRefusal(
            CliText(*refusal == TCheckRefusal::Resolution ? kResolutionMessage : kIndexMessage));
    }
    const TCheckInputs inputs{
        .Series = series, .N = n, .M = m, .Intervals = intervals, .Rule = rule};
    const std::optional<std::string> plot = options.Optional("--plot");
    TProgressBar bar(options.Has("--quiet"));
    const TGraphArr samples = SampleCheckProduct(series, intervals, n, m, bar.Callback());
    const TQuadResult result = IntegrateCheckProduct(rule, samples, intervals);
    const long double exact = CheckExactValue(series, n, m);
    const long double difference = result.Value - exact;
    if (plot) {
        SaveProductPlot(inputs, samples, QString::fromStdString(*plot), bar.Callback());
    }
    TOutput output;
    if (format == TFormat::Text) {
        // The window's three fields and its rule caption.
        const TCheckFields fields = CheckFields(inputs, result.Value, exact);
        output.Write(fields.Value + "\n" + fields.Exact + "\n" + fields.Difference + "\n" +
                     RanCaption(result) + "\n");
        output.Finish();
        return 0;
    }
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
        AppendCsvRow(text, std::vector<TCell>(columns.begin(), columns.end()));
        AppendCsvRow(text, row);
        output.Write(text);
    }
    output.Finish();
    return 0;
}

int RunFamily(const TOptions& options) {
    const std::string& key = options.Required("--family");
    if (key != "legendre" && key != "chebyshev") {
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестное семейство «%1»; возможны: %2"),
                    key, std::string("legendre, chebyshev")));
    }
    const bool legendre = key == "legendre";
    const std::int32_t members = options.Number("-N");
    const std::int32_t intervals = options.Number("-R");
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json});
    CheckResolution(intervals);
    if (const QString path = OutputPath(options); !PictureSuffix(path).isEmpty()) {
        if (members < 1) {
            throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "Необходимо: N >= 1")));
        }
        TProgressBar bar(options.Has("--quiet"));
        SaveFamilyPlot(legendre ? TFamily::Legendre : TFamily::Chebyshev, members, intervals, path,
                       bar.Callback());
        return 0;
    }
    TProgressBar bar(options.Has("--quiet"));
    const ProgressFn step = bar.Callback();
    TGraphArr grid;
    grid.SetLengthForOverwrite(GridPoints(intervals, sizeof(TGraphPoint)));
    FillAbscissae(grid, intervals, step);
    const TFamily family = legendre ? TFamily::Legendre : TFamily::Chebyshev;
    const std::vector<std::string> columns = FamilyColumns(family, members);
    TOutput output(OutputPath(options));
    TTableWriter table(output, format, columns);
    TRow row(columns.size());
    std::vector<long double> values(columns.size());
    for (std::size_t i = 0; i < grid.Length(); ++i) {
        FamilyRow(family, grid[i].X, values);
        for (std::size_t c = 0; c < values.size(); ++c) {
            row[c] = values[c];
        }
        table.Add(row);
        if (i % 4096 == 4095) {
            step(i + 1, grid.Length());
        }
    }
    table.Finish();
    return 0;
}

int RunMatrix(const TOptions& options) {
    const TSeries series = SeriesOption(options);
    const TQuadRule rule = RuleOf(options.Required("--rule"));
    const std::int32_t intervals = options.Number("-R");
    const std::int32_t maxIndex = options.Number("-K");
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json});
    CheckResolution(intervals);
    if (maxIndex < 0 || maxIndex > kMaxMatrixIndex) {
        throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "Необходимо: 0 <= K <= %1"),
                               std::to_string(kMaxMatrixIndex)));
    }
    TProgressBar bar(options.Has("--quiet"));
    auto matrix = std::make_shared<const TGramMatrix>(
        ComputeGramMatrix(series, rule, intervals, maxIndex, bar.Callback()));
    const TGramMatrix& gram = *matrix;
    if (const QString path = OutputPath(options); PictureSuffix(path) == QLatin1String("png")) {
        SaveHeatMap(matrix, path);
        return 0;
    }
    TOutput output(OutputPath(options));
    TTableWriter table(output, format, GramMatrixColumns());
    for (std::size_t row = 0; row < gram.Order() * gram.Order(); ++row) {
        const TGramEntry entry = GramMatrixEntry(gram, row);
        table.Add({std::int64_t{entry.N}, std::int64_t{entry.M}, entry.Value, entry.Exact,
                   entry.Difference});
    }
    table.Finish();
    return 0;
}

// The convergence window's range message for a field.
void CheckRange(const std::string& field, std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low || value > high) {
        throw TRefusal(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "Необходимо: «%1» — целое число от %2 до %3"),
                    field, std::to_string(low), std::to_string(high)));
    }
}

std::vector<TQuadRule> RulesOption(const TOptions& options) {
    const std::string list = options.Optional("--rules").value_or("all");
    if (list == "all") {
        return StudyRules();
    }
    std::vector<TQuadRule> rules;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const TQuadRule rule = RuleOf(list.substr(start, comma - start));
        if (std::find(rules.begin(), rules.end(), rule) == rules.end()) {
            rules.push_back(rule);
        }
        if (comma == std::string::npos) {
            return rules;
        }
        start = comma + 1;
    }
}

int RunConvergence(const TOptions& options) {
    constexpr std::int32_t kMaxIntervals = std::numeric_limits<std::int32_t>::max() - 1;
    const TSeries series = SeriesOption(options);
    const std::int32_t n = options.Number("-N");
    const std::int32_t m = options.Number("-M");
    const std::int32_t first = options.OptionalNumber("--first").value_or(32);
    const std::int32_t last = options.OptionalNumber("--last").value_or(65536);
    const std::vector<TQuadRule> rules = RulesOption(options);
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json});
    CheckRange("N", n, 0, std::numeric_limits<std::int32_t>::max());
    CheckRange("M", m, 0, std::numeric_limits<std::int32_t>::max());
    CheckRange(CliText(QT_TRANSLATE_NOOP("Subcommands", "Первое R")), first, 1, kMaxIntervals);
    CheckRange(CliText(QT_TRANSLATE_NOOP("Subcommands", "Последнее R")), last, 1, kMaxIntervals);
    const QString path = OutputPath(options);
    const bool chart = PictureSuffix(path) == QLatin1String("png");
    TConvergenceResults results(rules);
    results.Restart(series, n, m);
    TProgressBar bar(options.Has("--quiet"));
    ComputeConvergenceRows(
        {series, n, m, DoublingResolutions(first, last)}, rules,
        [&results](const TConvergenceRow& row) { results.Append(row); }, bar.Callback());
    if (chart) {
        SaveConvergenceChart(results, path);
        return 0;
    }
    // The window's saved table in long form, its numbers as numbers.
    TOutput output(path);
    TTableWriter table(output, format, ConvergenceColumns());
    const std::string seriesKey = SeriesInfo(series).Key;
    for (const TConvergenceRecord& record : results.Records()) {
        TRow row = {seriesKey, std::int64_t{n}, std::int64_t{m}, std::int64_t{record.Intervals},
                    QuadRuleInfo(record.Rule).Key};
        if (record.Ran) {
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

int RunNodes(const TOptions& options) {
    const std::string& key = options.Required("--rule");
    const std::optional<TQuadRule> rule = QuadRuleOfKey(key);
    if (!rule || IsCompositeRule(*rule)) {
        std::string keys;
        for (const TQuadRuleInfo& row : QuadRuleTable()) {
            if (!row.Composite) {
                keys += (keys.empty() ? "" : ", ") + std::string(row.Key);
            }
        }
        throw TUsageError(UnknownRule(key, keys));
    }
    const std::int32_t count = options.Number("-n");
    const TFormat format = FormatOf(options, {TFormat::Csv, TFormat::Json});
    CheckRange("n", count, GaussRuleMinNodes(*rule), std::numeric_limits<std::int32_t>::max());
    // The nodes, the weights and their working copies.
    CheckAllocation(static_cast<std::size_t>(count), 4 * sizeof(long double), SystemMemory());
    const std::shared_ptr<const TNodesWeights> nodes = GaussNodes(*rule, count);
    TOutput output;
    TTableWriter table(output, format, {"k", "x", "w"});
    for (std::size_t k = 0; k < nodes->X.size(); ++k) {
        table.Add({static_cast<std::int64_t>(k + 1), nodes->X[k], nodes->W[k]});
    }
    table.Finish();
    return 0;
}

// ---- the table of subcommands ----

struct TSubcommand {
    const char* Name;
    const char* Usage; // marked for the catalogue
    std::vector<TKnownOption> Options;
    std::function<int(const TOptions&)> Run;
};

const std::vector<TKnownOption> kCommon = {
    {{"-h", "--help"}, false}, {{"-q", "--quiet"}, false}, {{"--format"}, true}};

const std::vector<TSubcommand>& Subcommands() {
    static const std::vector<TSubcommand> table = {
        {"check",
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly check --series КЛЮЧ -N n -M m -R интервалы --rule КЛЮЧ\n"
             "                              [--format text|csv|json] [--plot ФАЙЛ] [--quiet]\n"
             "Проверка ортогональности, как в главном окне: ∫ f_N·f_M по [−1, 1] выбранным "
             "методом\n"
             "на R интервалах. Формат text (по умолчанию) печатает четыре строки: вычисленное\n"
             "значение, точное значение, разность и метод, который сработал.\n"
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
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly family --family legendre|chebyshev -N n -R интервалы\n"
             "                               [--format csv|json] [-o ФАЙЛ] [--quiet]\n"
             "Значения многочленов семейства с индексами 1 … N на сетке из R интервалов\n"
             "(столбцы x,P1,…,PN или x,T1,…,TN). С -o рисунок.png или рисунок.svg — график.\n"),
         {{{"--family"}, true}, {{"-N"}, true}, {{"-R"}, true}, {{"-o", "--output"}, true}},
         RunFamily},
        {"matrix",
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly matrix --series КЛЮЧ --rule КЛЮЧ -R интервалы -K k\n"
             "                               [--format csv|json] [-o ФАЙЛ] [--quiet]\n"
             "Матрица ортогональности: ⟨f_N, f_M⟩ для всех 0 ≤ N, M ≤ K (K ≤ 512), строки\n"
             "N,M,value,exact,difference. С -o карта.png — тепловая карта.\n"),
         {{{"--series"}, true},
          {{"--rule"}, true},
          {{"-R"}, true},
          {{"-K"}, true},
          {{"-o", "--output"}, true}},
         RunMatrix},
        {"convergence",
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly convergence --series КЛЮЧ -N n -M m [--first R0] [--last "
             "R1]\n"
             "                                    [--rules КЛЮЧ,КЛЮЧ|all] [--format csv|json] [-o "
             "ФАЙЛ]\n"
             "Сходимость квадратур, как в окне «Сходимость квадратур»: R0, 2R0, 4R0, … до R1\n"
             "(по умолчанию 32 … 65536), по строке на каждую пару (R, метод): series,N,M,R,rule,\n"
             "rule_ran,value,exact,difference,order. Порядок пуст там, где сработал другой "
             "метод.\n"),
         {{{"--series"}, true},
          {{"-N"}, true},
          {{"-M"}, true},
          {{"--first"}, true},
          {{"--last"}, true},
          {{"--rules"}, true},
          {{"-o", "--output"}, true}},
         RunConvergence},
        {"nodes",
         QT_TRANSLATE_NOOP(
             "Subcommands",
             "Использование: orthopoly nodes --rule КЛЮЧ -n ЧИСЛО [--format csv|json]\n"
             "Узлы и веса квадратуры гауссова типа (k,x,w), 80-битные числа в кратчайшей записи.\n"
             "  --rule  gauss-legendre, gauss-chebyshev, clenshaw-curtis\n"),
         {{{"--rule"}, true}, {{"-n"}, true}},
         RunNodes},
    };
    return table;
}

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

void PrintError(const std::string& text) {
    std::fputs(("orthopoly: " + text + "\n").c_str(), stderr);
}

} // namespace

bool IsSubcommand(const char* word) {
    return word != nullptr && Find(word) != nullptr;
}

int RunSubcommand(int argc, char** argv) {
    const TSubcommand& command = *Find(argv[1]);
    UseLanguage(UserLanguage());
    std::vector<TKnownOption> known = command.Options;
    known.insert(known.end(), kCommon.begin(), kCommon.end());
    try {
        const TOptions options(std::vector<std::string>(argv + 2, argv + argc), known);
        if (options.Has("--help")) {
            std::fputs(CliText(command.Usage).c_str(), stdout);
            return 0;
        }
        InitializeNumberTexts();
        CatchInterrupts();
        const int status = command.Run(options);
        EndPictures();
        return status;
    } catch (const TUsageError& error) {
        EndPictures();
        PrintError(std::string(error.what()) + "\n" +
                   CliText(QT_TRANSLATE_NOOP("Subcommands", "Справка: orthopoly %1 --help"),
                           std::string(command.Name)));
        return 2;
    } catch (const EAbort&) {
        EndPictures();
        return 128 + InterruptSignal();
    } catch (const std::exception& error) {
        // The window's refusals and the run-time errors (memory, math) in their own words.
        EndPictures();
        PrintError(CliText(error.what()));
        return 1;
    }
}
