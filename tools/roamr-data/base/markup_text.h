#pragma once

#include <string>
#include <string_view>

namespace wayfarlex::data {

// `text` as a JSON string, quotes included: the quote, the backslash and every control code
// escaped (\u00XX), the rest passed on as UTF-8. Bytes that are not UTF-8 become U+FFFD, since
// JSON text must be UTF-8.
std::string jsonString(std::string_view text);

// `text` as XML 1.0 character data or attribute value (either quote): &, <, >, " and ' as
// entities, CR as a reference so a reader keeps it. Characters XML 1.0 cannot carry at all, not
// even as references (the C0 controls but TAB, LF and CR; U+FFFE and U+FFFF), and bytes that
// are not UTF-8 become U+FFFD.
std::string xmlText(std::string_view text);

// A number for JSON and XML: the shortest plain decimal that reads back as `value`, never in
// exponent form (xsd:decimal has none) and never "-0"; the same text the CSV holds.
std::string numberText(double value);

// A distance in miles to the hundredth, as every format writes it ("12.35"); empty when it is
// no number.
std::string milesText(double miles);

}  // namespace wayfarlex::data
