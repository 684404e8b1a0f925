// The machine's external IPv4 address, asked of an address-echo web service.
//
// The service is ours to configure: BASICRT_ADDRESS_ECHO holds
// "host[:port][/path]" (port 80 and path "/" when left out). Unset or empty,
// no service is asked and the answer is "" at once.
#pragma once
#include <string>

namespace basicrt::internal {

struct BasicString;

// The address as a temporary string, or "" when the service is not set, does
// not answer within 5 seconds, or answers something else than a dotted
// IPv4 address.
BasicString* external_address();
// The same as text, for the streams' own use.
std::string external_address_text();
// Whether the whole text is a dotted IPv4 address: four groups of 1 to 3
// decimal digits, each at most 255.
bool is_dotted_address(const std::string& text);

}  // namespace basicrt::internal
