#pragma once
// Small helpers the menus share.

#include <string>

namespace Extensions {
/// A number shortened for price and counter labels, in whole (truncated) units:
/// 2,500,000 -> "2M", 25,000 -> "25K", 1,500 -> "1K" with `formatUnder10K` (else "1,500"),
/// 999 -> "999". Thousands are grouped with a comma.
std::string KiloFormat(int num, bool formatUnder10K);
}  // namespace Extensions
