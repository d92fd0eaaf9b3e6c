// An application library that takes part in upgrades, for the tests to install under the names they need.
// KN_TEST_LIBRARY tells it what to do, in words separated by blanks:
//   version=TEXT   the data version it gives (5.0.10 without one)
//   refuse=STAGE:NUMBER  answers 7 to that call (stage header, record or final; number 0 for any)
//   tag            writes "LIB" into the TAG field of every record of type 1
//   least=TEXT     the least data version it reads
//   unended        fills the version's twelve characters, with no end
//   cancel         presses Cancel in the progress window at the first record
// Every call is told in the report, as "library STAGE NUMBER TYPE".
#include "datafile/xio.h"
#include "filecheck/upgrade.h"
#include "screen/input.h"
#include "screen/window.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

std::string Option(const std::string& name)
{
    std::istringstream words(std::getenv("KN_TEST_LIBRARY") ? std::getenv("KN_TEST_LIBRARY") : "");
    for (std::string word; words >> word;) {
        if (word == name)
            return "1";
        if (word.rfind(name + "=", 0) == 0)
            return word.substr(name.size() + 1);
    }
    return {};
}

const char* StageName(short stage)
{
    return stage == knUpgradeDllCall::Stage::Header   ? "header"
           : stage == knUpgradeDllCall::Stage::Record ? "record"
                                                      : "final";
}

} // namespace

extern "C" short x_upgrade_dllcall(knUpgradeDllCall* call)
{
    const std::string told = std::string("library ") + StageName(call->stage) + " " +
                             std::to_string(call->number) + " " + call->type.c_str() +
                             (call->done ? " done" : "");
    if (call->message)
        call->message(told.c_str());
    const std::string refused = Option("refuse");
    if (!refused.empty()) {
        const size_t colon = refused.find(':');
        const std::string stage = refused.substr(0, colon);
        const int number = colon == std::string::npos ? 0 : std::atoi(refused.c_str() + colon + 1);
        if (stage == StageName(call->stage) && (number == 0 || number == call->number))
            return 7;
    }
    if (call->stage == knUpgradeDllCall::Stage::Record && call->window != 0 && !Option("cancel").empty())
        xw_post_message(call->window, kn::InputEvent::Button, 0, 0, 11);
    if (call->stage == knUpgradeDllCall::Stage::Record && call->number == 1 && !Option("tag").empty()) {
        x_value_def value{};
        std::strcpy(value.alpha, "LIB");
        xio_put_field(call->newFile, 0, xio_num(call->newFile, 0, 0, "TAG"), &value);
    }
    return 0;
}

#ifdef KN_WITH_VERSION
// least=TEXT: the least data version whose files it reads.
extern "C" void x_min_data_version(char* version)
{
    std::strcpy(version, Option("least").substr(0, 11).c_str());
}

extern "C" void x_dll_version(char* description, char* version)
{
    std::strcpy(description, "Test library");
    if (!Option("unended").empty()) {
        std::memcpy(version, "5.1.2-abcdef", 12);
        return;
    }
    const std::string wanted = Option("version");
    std::strcpy(version, wanted.empty() ? "5.0.10" : wanted.substr(0, 11).c_str());
}
#endif
