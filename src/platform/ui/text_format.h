#pragma once
// Number and message formatting in the style the game's texts are written in:
//   Format("+{0}<sprite=0>", 36)     -> "+36<sprite=0>"
//   Format("{0:#,0}", 1234567)       -> "1,234,567"
//   FormatNumber(25, "#,0K")         -> "25K"
// Composite formats take "{index[,width][:format]}" with "{{" and "}}" for braces. Number
// formats: custom patterns of '#', '0', ',' (thousands grouping with a comma) and '.', with
// any other characters kept as they are, and the standard "N<d>", "F<d>" and "D<d>".
// Nothing here throws: an item naming a missing argument is kept as written.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

/// One argument of a composite format.
struct FormatArg {
    enum class Kind { Int, Float, Double, String };
    Kind kind = Kind::Int;
    long long i = 0;
    double d = 0;
    std::string_view s;

    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T v) : kind(Kind::Int), i(static_cast<long long>(v)) {}
    FormatArg(float v) : kind(Kind::Float), d(v) {}
    FormatArg(double v) : kind(Kind::Double), d(v) {}
    FormatArg(bool v) : kind(Kind::String), s(v ? "True" : "False") {}
    FormatArg(std::string_view v) : kind(Kind::String), s(v) {}
    FormatArg(const char* v) : kind(Kind::String), s(v) {}
    FormatArg(const std::string& v) : kind(Kind::String), s(v) {}
};

/// A whole number in a number format ("" or "G": plain decimal).
std::string FormatNumber(long long value, std::string_view format);
/// A real number in a number format ("" or "G": the shortest exact text).
std::string FormatNumber(double value, std::string_view format);
/// A composite format with its arguments.
std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return FormatComposite(format, {FormatArg(args)...});
}
