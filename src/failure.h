// The standard failure report: the message and the source position of the
// failing call on standard error, then exit status 101.
#pragma once

#include <source_location>
#include <string_view>

namespace quentora {

inline constexpr int kFailureExitStatus = 101;

[[noreturn]] void failWithReport(std::string_view message,
                                 std::source_location where = std::source_location::current());

}  // namespace quentora
