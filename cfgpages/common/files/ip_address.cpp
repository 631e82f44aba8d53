#include "cfgpages/common/files/ip_address.h"

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace cfgpages {
namespace {

constexpr int MAX_DOTS = 3;
constexpr std::size_t MAX_OCTET_DIGITS = 3;
constexpr std::size_t MAX_QUOTED_LENGTH = 98;

constexpr const char* TRUNCATED_TEXT =
    "An error was found while reading in an IP address during the processing of a(n) %s statement.  "
    "The address was truncated from:\n\n%s\n\n to:\n\n%s\n";

bool isOctet(const std::string& digits) {
    if (digits.size() < MAX_OCTET_DIGITS) return true;
    return digits.size() == MAX_OCTET_DIGITS && digits >= "100" && digits <= "255";
}

struct FilteredAddress {
    std::string text;
    bool truncated = false;
};

FilteredAddress filterAddress(std::string_view token) {
    FilteredAddress address;
    std::string octet;
    int dots = 0;
    for (const char character : token) {
        if (address.text.size() == MAX_ADDRESS_LENGTH || (character == '.' && dots == MAX_DOTS)) {
            address.truncated = true;
            break;
        }
        if (character == '.') {
            if (octet.empty()) continue;
            address.text += character;
            octet.clear();
            ++dots;
        } else if (kernel::isDigit(character) && isOctet(octet + character)) {
            address.text += character;
            octet += character;
        } else {
            address.truncated = true;
        }
    }
    return address;
}

}  // namespace

std::string get_ip_address(Owner& owner, LineScanner& cursor, const char* statement) {
    const std::string token = cursor.takeWord();
    const FilteredAddress address = filterAddress(token);
    if (address.truncated) {
        owner.show({kernel::format(TRUNCATED_TEXT, statement, token.substr(0, MAX_QUOTED_LENGTH), address.text),
                    "IP Address Error"});
    }
    return address.text;
}

}  // namespace cfgpages
