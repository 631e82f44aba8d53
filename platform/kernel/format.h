// The printf-style formatter. Arguments carry their types, so a pattern may come from a table: `%s` takes any kind of
// string, `%d` any integer or enumerator, length modifiers are ignored, and a missing argument gives no text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace kernel {

struct FormatArgument {
    struct Integer {
        int64_t asSigned;
        uint64_t asUnsigned;
        bool isSigned;
    };

    FormatArgument(std::string_view text) : value(text) {}
    FormatArgument(const std::string& text) : value(std::string_view(text)) {}
    FormatArgument(const char* text) : value(std::string_view(text ? text : "")) {}
    FormatArgument(double number) : value(number) {}
    FormatArgument(bool flag) : FormatArgument(flag ? 1 : 0) {}

    template <class T>
    requires std::is_integral_v<T> FormatArgument(T n)
        : value(Integer{static_cast<int64_t>(n), static_cast<std::make_unsigned_t<T>>(n), std::is_signed_v<T>}) {}

    template <class T>
    requires std::is_enum_v<T> FormatArgument(T n) : FormatArgument(static_cast<std::underlying_type_t<T>>(n)) {}

    std::variant<Integer, double, std::string_view> value;
};

std::string formatArguments(std::string_view pattern, std::span<const FormatArgument> arguments);

template <class... Arguments>
std::string format(std::string_view pattern, const Arguments&... arguments) {
    return formatArguments(pattern, std::array<FormatArgument, sizeof...(Arguments)>{FormatArgument(arguments)...});
}

}  // namespace kernel
