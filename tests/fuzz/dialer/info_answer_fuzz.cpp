// Any answer record from a configuration server is either ignored or stored without control characters.
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/account/account.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (std::filesystem::temp_directory_path() / "dialer-fuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    // A drive that does not exist yet, so that its first use lays out the starter tree.
    kernel::setEnvironment("PELORIN_ROOT", folder + "/c");
    kernel::setEnvironment("ETC", "C:\\TCPIP\\ETC");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    request::InfoServerRecord answer;
    std::memcpy(answer.bytes.data(), data, std::min(size, answer.bytes.size()));
    const bool good = account::IsGoodAnswer(answer);
    account::SaveUserData("fuzz", {.www = "kept"});
    account::SaveUserDataFromInfoServResponse("fuzz", answer, "acct");
    const account::UserData stored = account::RestoreUserData("fuzz");
    if (!good && stored.www != "kept") std::abort();
    for (const std::string* field : {&stored.www, &stored.news, &stored.nameServer1, &stored.accountNumber})
        for (const char c : *field)
            if (kernel::isControl(c)) std::abort();
    return 0;
}
