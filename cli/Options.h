// The command line's options: one parser for every subcommand, in the manner of git and GNU
// tools (`--name value`, `--name=value`, `-N value`, `-N5`), and the two ways a run can be
// refused: a usage error (exit status 2) and a refusal of the input (exit status 1).
#pragma once

#include "Language.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The arguments do not say what to do: an unknown option or key, a missing value or number.
class TUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The input is readable but the program refuses it, naming the option and what it needs.
class TRefusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TKnownOption {
    std::vector<std::string> Names; // "-N", "--series", …
    bool TakesValue = true;
};

inline constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// The refusal of a number outside the range an option takes.
TRefusal OutOfRange(const std::string& name, const std::string& value, std::int32_t low,
                    std::int32_t high);

class TOptions {
  public:
    // Reads the arguments after the subcommand's name. Throws TUsageError for an unknown option,
    // a missing value or a stray argument.
    TOptions(const std::vector<std::string>& arguments, const std::vector<TKnownOption>& known);

    bool Has(const std::string& name) const;
    // The value given under any of the option's names; TUsageError when absent.
    const std::string& Required(const std::string& name) const;
    std::optional<std::string> Optional(const std::string& name) const;
    // A whole number read as the window reads its fields, from low to high: TUsageError when
    // unreadable, TRefusal naming the option and the range when outside it (also beyond 32 bits).
    std::int32_t Number(const std::string& name, std::int32_t low, std::int32_t high) const;
    std::optional<std::int32_t> OptionalNumber(const std::string& name, std::int32_t low,
                                               std::int32_t high) const;

  private:
    const TKnownOption* Find(const std::string& name) const;
    std::vector<TKnownOption> m_known;
    std::map<std::string, std::string> m_values; // by the option's first name
};

// A text of the command line in the user's language (that of the last UseLanguage): the source is
// Russian, marked QT_TRANSLATE_NOOP("Subcommands", …) so that lupdate finds it, and its English is
// in cli_en.ts; %1, %2, … take the arguments.
template <typename... TArgs> std::string CliText(const char* source, const TArgs&... args) {
    const QString text = Translate("Subcommands", source);
    if constexpr (sizeof...(args) == 0) {
        return text.toStdString();
    } else {
        return text.arg(QString::fromStdString(args)...).toStdString();
    }
}
