/*
 * Turns numbers and message templates into text. FormatComposite walks a template, splits each
 * item into index, width and number format, and passes the argument to FormatArgText, which picks
 * a path by its kind. Formatted numbers go through Parse, which turns the format into a Pattern,
 * and end in Build, which joins sign, prefix, digits and suffix. In between, the number is reduced
 * to digit strings of its magnitude, with the sign carried separately.
 */
#include "platform/ui/text_format.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace {
bool IsPlaceholder(char c) { return c == '#' || c == '0'; }

// Digits with a comma between every group of three, from the right.
std::string Group(const std::string& digits) {
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // Digits still to come decide the comma: in "1234567" six remain after the 1 and three
        // after the 4, giving "1,234,567". The left > 0 test prevents a trailing comma.
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// What a number format asks for. Decimals between minDec and maxDec are optional: they are
// produced first, then dropped from the end while they are zeros.
struct Pattern {
    std::string prefix, suffix;
    int minInt = 1;
    int minDec = 0, maxDec = 0;
    bool grouping = false;
    bool standard = false;
    char letter = 0;  // standard formats: N, F, D
};

// Reads "N2", "F1", "D3" or a custom pattern; "" and "G" read as plain.
Pattern Parse(std::string_view f) {
    Pattern p;
    if (f.empty() || f == "G" || f == "g") return p;
    char l = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
    bool digitsOnly = true;
    for (size_t i = 1; i < f.size(); ++i) digitsOnly = digitsOnly && std::isdigit(static_cast<unsigned char>(f[i]));
    // The length limit allows at most two digits after the letter; anything longer is read as a
    // custom pattern. Without digits, n is -1 and picks the default: one digit for D, two decimals
    // for N and F.
    if ((l == 'N' || l == 'F' || l == 'D') && digitsOnly && f.size() <= 3) {
        int n = f.size() > 1 ? std::atoi(std::string(f.substr(1)).c_str()) : -1;
        p.standard = true;
        p.letter = l;
        if (l == 'D') {
            p.minInt = n < 0 ? 1 : n;
            return p;
        }
        p.minDec = p.maxDec = n < 0 ? 2 : n;
        p.grouping = l == 'N';
        return p;
    }
    size_t first = f.find_first_of("#0"), last = f.find_last_of("#0");
    if (first == std::string_view::npos) {
        p.prefix = f;
        p.minInt = 0;
        return p;
    }
    p.prefix = f.substr(0, first);
    p.suffix = f.substr(last + 1);
    // From the first to the last placeholder. "#,0.0#K" has the body "#,0.0#" and the suffix "K",
    // and gives minInt 1, grouping, minDec 1 and maxDec 2.
    std::string_view body = f.substr(first, last - first + 1);
    size_t dot = body.find('.');
    std::string_view ip = body.substr(0, dot),
                     fp = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    p.minInt = 0;
    for (char c : ip) p.minInt += c == '0';
    p.grouping = ip.find(',') != std::string_view::npos;
    for (char c : fp) {
        p.minDec += c == '0';
        p.maxDec += IsPlaceholder(c);
    }
    return p;
}

// Expects intDigits and frac without a sign, and frac already rounded to maxDec digits. Trimming
// comes before padding, so the minimum counts hold whatever zeros the caller supplied.
std::string Build(bool negative, std::string intDigits, std::string frac, const Pattern& p) {
    // Leading zeros to the minimum count; an all-zero value with no required digit shows none.
    while (!intDigits.empty() && intDigits.size() > 1 && intDigits[0] == '0') intDigits.erase(0, 1);
    // This is why 0.5 in "#.##" prints as ".5" and 0 in "#" prints as nothing.
    if (intDigits == "0" && p.minInt == 0) intDigits.clear();
    while (static_cast<int>(intDigits.size()) < p.minInt) intDigits.insert(0, "0");
    while (static_cast<int>(frac.size()) > p.minDec && !frac.empty() && frac.back() == '0') frac.pop_back();
    // Tested on the final digits, so a negative value that rounds to nothing loses its sign: -0.4
    // in "0" gives "0", not "-0".
    bool zero =
        intDigits.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += p.prefix;
    // Padding zeros are already in place and get grouped too: 5 in "0,000" becomes "0,005". The
    // sign precedes the prefix, so -5 in "$0" is "-$5".
    out += p.grouping ? Group(intDigits) : intDigits;
    if (!frac.empty()) out += "." + frac;
    out += p.suffix;
    return out;
}

std::string FormatReal(double value, std::string_view format, bool single) {
    Pattern p = Parse(format);
    // Must come before the rounding below, which has no meaningful digits for NaN or an infinity.
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // A float was widened to double on the way in; narrowing it again prints 0.1f as "0.1" instead
    // of the longer digits of its double value.
    if (!p.standard && p.prefix.empty() && p.suffix.empty() && format.empty())
        return single ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
    if (p.standard && p.letter == 'D') return FormatNumber(static_cast<long long>(std::llround(value)), format);
    // C#-style rounding: halves away from zero.
    double scale = std::pow(10.0, p.maxDec);
    // Rounding the magnitude makes floor(x + 0.5) move halves away from zero on both sides: -2.5
    // in "0" becomes 3 here, and Build adds the minus.
    double a = std::fabs(value);
    double rounded = std::floor(a * scale + 0.5) / scale;
    // Prints exactly maxDec decimals; Build then trims the optional ones, so 1.5 in "0.0##" goes
    // from "1.500" to "1.5".
    std::string s = fmt::format("{:.{}f}", rounded, p.maxDec);
    size_t dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
    return Build(value < 0, ip, fp, p);
}

std::string FormatArgText(const FormatArg& a, std::string_view format) {
    switch (a.kind) {
        case FormatArg::Kind::Int:
            return FormatNumber(a.i, format);
        case FormatArg::Kind::Float:
            return FormatReal(a.d, format, true);
        case FormatArg::Kind::Double:
            return FormatReal(a.d, format, false);
        case FormatArg::Kind::String:
            return std::string(a.s);
    }
    return {};
}
}  // namespace

std::string FormatNumber(long long value, std::string_view format) {
    Pattern p = Parse(format);
    if (format.empty() || format == "G" || format == "g") return fmt::format("{}", value);
    // The magnitude of the most negative value does not fit; its digits are written directly.
    std::string digits = value < 0 ? fmt::format("{}", value).substr(1) : fmt::format("{}", value);
    // A whole number has no fraction, so only the required decimals are filled with zeros: 1234 in
    // "N2" gives "1,234.00".
    return Build(value < 0, digits, std::string(static_cast<size_t>(p.minDec), '0'), p);
}

std::string FormatNumber(double value, std::string_view format) { return FormatReal(value, format, false); }

std::string FormatComposite(std::string_view f, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 8);
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '}') {
            out += '}';
            if (i + 1 < f.size() && f[i + 1] == '}') ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The first closing brace ends the item, so a number format cannot contain one. With no
        // closing brace, the rest of the template is copied unchanged.
        size_t close = f.find('}', i);
        if (close == std::string_view::npos) {
            out += f.substr(i);
            break;
        }
        std::string_view item = f.substr(i + 1, close - i - 1);
        std::string_view numberFormat;
        // The colon is split off before the comma is looked for; otherwise the comma in "{0:#,0}"
        // would be taken for the start of a width.
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            numberFormat = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int width = 0;
        bool ok = !item.empty();
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            std::string w(item.substr(comma + 1));
            char* end = nullptr;
            width = static_cast<int>(std::strtol(w.c_str(), &end, 10));
            // The whole width text must be a number, so "{0,5x}" fails here and is kept as
            // written.
            ok = ok && !w.empty() && end && *end == 0;
            item = item.substr(0, comma);
        }
        size_t index = 0;
        for (char d : item) {
            ok = ok && std::isdigit(static_cast<unsigned char>(d));
            index = index * 10 + static_cast<size_t>(d - '0');
        }
        if (!ok || item.empty() || index >= args.size()) {
            out += f.substr(i, close - i + 1);  // kept as written
            i = close;
            continue;
        }
        std::string text = FormatArgText(*(args.begin() + index), numberFormat);
        // The width is a minimum in bytes, and longer text is not cut. For 42, "{0,5}" puts three
        // spaces before it and "{0,-5}" three after.
        size_t pad = static_cast<size_t>(std::abs(width));
        if (text.size() < pad) {
            std::string fill(pad - text.size(), ' ');
            text = width > 0 ? fill + text : text + fill;
        }
        out += text;
        i = close;
    }
    return out;
}
