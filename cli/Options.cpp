/*
 * Turns the words after a subcommand into a map from each given option's first name to its value,
 * then answers lookups from that map. The constructor does all the parsing and stops at the first
 * word it can't accept; afterwards the map is only read. Parsing and lookups both go through Find,
 * so any spelling of an option reaches the same entry. Number builds on Required, and sorts a bad
 * value into a usage error or a refusal.
 */
#include "Options.h"

#include "SysUtils.h"

TOptions::TOptions(const std::vector<std::string>& arguments,
                   const std::vector<TKnownOption>& known)
    : m_known(known) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        std::string name = word;
        std::optional<std::string> value;
        // Only a double-dash word is split at its first '=': "--out=a=b" gives the name "--out"
        // and the value "a=b", and "--out=" gives an empty value that still counts as given.
        if (word.rfind("--", 0) == 0) {
            if (const std::size_t equals = word.find('='); equals != std::string::npos) {
                name = word.substr(0, equals);
                value = word.substr(equals + 1);
            }
        } else if (word.size() > 2 && word[0] == '-' && word[1] != '-' && !Find(word)) {
            // -N5: a short option with its value joined on.
            name = word.substr(0, 2);
            value = word.substr(2);
        }
        // A lone "-" or a word without a dash is never looked up, so it ends in the same error as
        // an unknown option.
        const TKnownOption* option = word.size() > 1 && word[0] == '-' ? Find(name) : nullptr;
        if (option == nullptr) {
            throw TUsageError(
                CliText(QT_TRANSLATE_NOOP("Subcommands", "неизвестный параметр «%1»"), word));
        }
        if (!option->TakesValue) {
            if (value) {
                throw TUsageError(CliText(
                    QT_TRANSLATE_NOOP("Subcommands", "параметр %1 не принимает значения"), name));
            }
            // The empty string only marks the flag as present for Has.
            m_values[option->Names.front()] = "";
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                throw TUsageError(
                    CliText(QT_TRANSLATE_NOOP("Subcommands", "параметру %1 нужно значение"), name));
            }
            // The next word is taken whatever it looks like, so "-N -5" gives -5; advancing i
            // keeps it from being parsed as an option itself.
            value = arguments[++i];
        }
        // A repeated option overwrites the earlier value, so the last one wins.
        m_values[option->Names.front()] = *value;
    }
}

// The pointer refers into m_known and lasts only as long as that vector is unchanged.
const TKnownOption* TOptions::Find(const std::string& name) const {
    for (const TKnownOption& option : m_known) {
        for (const std::string& candidate : option.Names) {
            if (candidate == name) {
                return &option;
            }
        }
    }
    return nullptr;
}

bool TOptions::Has(const std::string& name) const {
    const TKnownOption* option = Find(name);
    return option != nullptr && m_values.count(option->Names.front()) != 0;
}

std::optional<std::string> TOptions::Optional(const std::string& name) const {
    const TKnownOption* option = Find(name);
    if (option == nullptr) {
        return std::nullopt;
    }
    const auto found = m_values.find(option->Names.front());
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

const std::string& TOptions::Required(const std::string& name) const {
    const TKnownOption* option = Find(name);
    // A name missing from the known list is treated like an option not given.
    const auto found = option != nullptr ? m_values.find(option->Names.front()) : m_values.end();
    if (found == m_values.end()) {
        throw TUsageError(CliText(QT_TRANSLATE_NOOP("Subcommands", "не задан параметр %1"), name));
    }
    return found->second;
}

TRefusal OutOfRange(const std::string& name, const std::string& value, std::int32_t low,
                    std::int32_t high) {
    return TRefusal(CliText(
        QT_TRANSLATE_NOOP("Subcommands", "%1 %2 вне допустимых значений: нужно целое от %3 до %4"),
        name, value, std::to_string(low), std::to_string(high)));
}

namespace {

// Decimal digits with an optional sign and blanks before, as StrToInt reads a decimal number.
bool IsDecimal(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t last = text.size() - 1;
    // Steps over one sign: for "  -12", first is 2 and the digits run from 3 to 4. A sign alone
    // leaves at past last and is rejected below.
    std::size_t at = first + (text[first] == '+' || text[first] == '-' ? 1 : 0);
    if (at > last) {
        return false;
    }
    for (; at <= last; ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

std::int32_t TOptions::Number(const std::string& name, std::int32_t low, std::int32_t high) const {
    const std::string& text = Required(name);
    std::int32_t value = 0;
    try {
        value = StrToInt(text);
    } catch (const std::exception&) {
        if (IsDecimal(text)) {
            throw OutOfRange(name, text, low, high); // beyond 32 bits
        }
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "не могу прочитать число «%1» в параметре %2"),
                    text, name));
    }
    if (value < low || value > high) {
        // Reports the parsed value, so "+7" appears as 7.
        throw OutOfRange(name, std::to_string(value), low, high);
    }
    return value;
}

std::optional<std::int32_t> TOptions::OptionalNumber(const std::string& name, std::int32_t low,
                                                     std::int32_t high) const {
    // Only absence gives nullopt; a value that is present but bad still throws from Number.
    if (!Has(name)) {
        return std::nullopt;
    }
    return Number(name, low, high);
}
