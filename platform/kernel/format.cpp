#include "platform/kernel/format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/text.h"

namespace kernel {
namespace {

constexpr int NO_PRECISION = -1;
constexpr int DEFAULT_REAL_PRECISION = 6;
constexpr int LARGEST_FIELD = 0x10000;

struct Conversion {
    std::string flags;
    int width = 0;
    int precision = NO_PRECISION;
    char letter = 0;
};

std::string padded(std::string_view text, const Conversion& conversion) {
    std::string padding(std::max(static_cast<size_t>(conversion.width), text.size()) - text.size(), ' ');
    return contains(conversion.flags, '-') ? std::string(text) + padding : padding.append(text);
}

std::string convert(std::string_view text, const Conversion& conversion) {
    return padded(text.substr(0, static_cast<size_t>(conversion.precision)), conversion);
}

// Not by snprintf, whose decimal point follows the locale that the toolkit sets.
std::string convert(double number, const Conversion& conversion) {
    auto style = conversion.letter == 'e'   ? std::chars_format::scientific
                 : conversion.letter == 'g' ? std::chars_format::general
                                            : std::chars_format::fixed;
    int precision = conversion.precision < 0 ? DEFAULT_REAL_PRECISION : conversion.precision;
    constexpr size_t LONGEST_INTEGER_PART = 320;
    std::string text(LONGEST_INTEGER_PART + precision, '\0');
    text.resize(std::to_chars(text.data(), text.data() + text.size(), number, style, precision).ptr - text.data());
    if (contains(conversion.flags, '0') && number >= 0) {
        text.insert(0, std::max(static_cast<size_t>(conversion.width), text.size()) - text.size(), '0');
    }
    return padded(text, conversion);
}

std::string convert(FormatArgument::Integer number, const Conversion& conversion) {
    if (conversion.letter == 'c') return padded(std::string(1, static_cast<char>(number.asUnsigned)), conversion);
    if (contains("feg", conversion.letter)) return convert(static_cast<double>(number.asSigned), conversion);

    char letter = contains("uoxX", conversion.letter) ? conversion.letter : number.isSigned ? 'd' : 'u';
    auto bits = letter == 'd' ? static_cast<unsigned long long>(number.asSigned) : number.asUnsigned;
    std::string pattern = '%' + conversion.flags + "*.*ll" + letter;
    constexpr size_t LONGEST_INTEGER = 32;
    std::string text(LONGEST_INTEGER + std::max(conversion.width, conversion.precision), '\0');
    text.resize(std::snprintf(text.data(), text.size(), pattern.c_str(), conversion.width, conversion.precision, bits));
    return text;
}

class Formatter {
public:
    Formatter(std::string_view pattern, std::span<const FormatArgument> arguments)
        : pattern_(pattern), arguments_(arguments) {}

    std::string run() {
        std::string result;
        for (size_t at; (at = pattern_.find('%')) != pattern_.npos;) {
            result += pattern_.substr(0, at);
            pattern_.remove_prefix(at + 1);
            Conversion conversion = takeConversion();
            if (!isAlpha(conversion.letter)) {
                result += '%';
            } else if (const auto* argument = takeArgument()) {
                result += std::visit([&](auto value) { return convert(value, conversion); }, argument->value);
            }
        }
        return result.append(pattern_);
    }

private:
    std::string_view takeAll(std::string_view wanted) {
        auto run = pattern_.substr(0, pattern_.find_first_not_of(wanted));
        pattern_.remove_prefix(run.size());
        return run;
    }

    const FormatArgument* takeArgument() { return next_ < arguments_.size() ? &arguments_[next_++] : nullptr; }

    int takeCount() {
        if (takeAll("*").empty()) return std::min(leadingInt(takeAll("0123456789")), LARGEST_FIELD);
        const auto* argument = takeArgument();
        const auto* count = argument ? std::get_if<FormatArgument::Integer>(&argument->value) : nullptr;
        return count ? static_cast<int>(std::clamp<int64_t>(count->asSigned, -LARGEST_FIELD, LARGEST_FIELD)) : 0;
    }

    Conversion takeConversion() {
        Conversion conversion{.flags = std::string(takeAll("-+ #0"))};
        int width = takeCount();
        if (width < 0) conversion.flags += '-';
        conversion.width = std::abs(width);
        if (!takeAll(".").empty()) conversion.precision = takeCount();
        takeAll("hlLzjt");
        if (!pattern_.empty() && (isAlpha(pattern_.front()) || pattern_.front() == '%')) {
            conversion.letter = pattern_.front();
            pattern_.remove_prefix(1);
        }
        return conversion;
    }

    std::string_view pattern_;
    std::span<const FormatArgument> arguments_;
    size_t next_ = 0;
};

}  // namespace

std::string formatArguments(std::string_view pattern, std::span<const FormatArgument> arguments) {
    return Formatter(pattern, arguments).run();
}

}  // namespace kernel
