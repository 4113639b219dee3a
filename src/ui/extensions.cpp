/*
 * Shortens numbers by whole division, testing the largest unit first: 25,999 fails the millions
 * test and becomes "25K".
 */
#include "ui/extensions.h"

#include "platform/ui/text_format.h"

namespace Extensions {

std::string KiloFormat(int num, bool formatUnder10K) {
    const long long n = num;
    if (n >= 1000000) return FormatNumber(n / 1000000, "#,0M");
    if (n >= 10000) return FormatNumber(n / 1000, "#,0K");
    if (n >= 1000 && formatUnder10K) return FormatNumber(n / 1000, "#,0K");
    return FormatNumber(n, "#,0");
}

}  // namespace Extensions
