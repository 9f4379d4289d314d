#include "Options.h"

#include "SysUtils.h"

TOptions::TOptions(const std::vector<std::string>& arguments,
                   const std::vector<TKnownOption>& known)
    : m_known(known) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        std::string name = word;
        std::optional<std::string> value;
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
            m_values[option->Names.front()] = "";
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                throw TUsageError(
                    CliText(QT_TRANSLATE_NOOP("Subcommands", "параметру %1 нужно значение"), name));
            }
            value = arguments[++i];
        }
        m_values[option->Names.front()] = *value;
    }
}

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
    const auto found = option != nullptr ? m_values.find(option->Names.front()) : m_values.end();
    if (found == m_values.end()) {
        throw TUsageError(CliText(QT_TRANSLATE_NOOP("Subcommands", "не задан параметр %1"), name));
    }
    return found->second;
}

std::int32_t TOptions::Number(const std::string& name) const {
    const std::string& text = Required(name);
    try {
        return StrToInt(text);
    } catch (const std::exception&) {
        throw TUsageError(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "не могу прочитать число «%1» в параметре %2"),
                    text, name));
    }
}

std::optional<std::int32_t> TOptions::OptionalNumber(const std::string& name) const {
    if (!Has(name)) {
        return std::nullopt;
    }
    return Number(name);
}
