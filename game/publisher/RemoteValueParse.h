#pragma once
#include <optional>
#include <string>

// How remote configuration texts become numbers and flags. Nothing else is accepted: no hex, no
// "nan" or "inf", no number that would not be finite.
namespace remote_value {

// A decimal 32-bit integer: optional sign, digits, blanks around; "2.5", "1,000" or "" do not parse.
std::optional<int> parseInt(const std::string& text);

// A number with "." as decimal point: optional sign, digits with "," between thousands, optional
// fraction and exponent, blanks around ("45.5", "-1,250.75", "2e3", ".5"); must be finite as a float.
std::optional<float> parseFloat(const std::string& text);

// The word true or false in any letter case, blanks around.
std::optional<bool> parseBool(const std::string& text);

}  // namespace remote_value
