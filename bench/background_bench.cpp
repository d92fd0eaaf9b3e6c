// A long report in a background process against the same in the foreground: a scan of 200,000 records
// with a poll for a request to pause or stop after each one.
#include "appframe/task_manager.h"
#include "bench/measure.h"
#include "platform/sys/files.h"
#include "tests/background/fixtures/scan.h"
#include "tests/background/probe.h"

#include <array>

using namespace kn::bench;
using namespace kn::test;
using namespace kn::recmgr;

namespace {

constexpr int kRecords = 200'000;
constexpr const char* kRecordFile = R"(C:\customers.ixf)";

void MakeRecords()
{
    ixf_control_block cb{};
    Require(ixf_create(&cb, kRecordFile, kExclusive, kMachineOrder, nullptr) == kOk);
    ixf_set_commit_mode(&cb, kCommitDeferred);
    char data[100] = {};
    for (int record = 0; record < kRecords; ++record) {
        std::array<char, 17> key{};
        kn::FormatInto(key, "%016d", record);
        Require(ixf_add(&cb, 1, key.data(), 0, data, sizeof data) == kOk);
    }
    Require(ixf_close(&cb) == kOk);
}

// The seconds of the scan, as the background process reports them at its end.
double InTheBackground(const FakeTaskManager& manager)
{
    Require(HandOver(kRecordFile, "scan").exitCode == 0);
    const auto messages = MessagesUntilTheEnd(manager);
    Require(!messages.empty() && messages.back().Value() == kn::TaskEnd::Normal);
    return std::atof(std::string(messages.back().Text()).c_str());
}

double InTheForeground(knApplication& application)
{
    return ScanRecords(kRecordFile, [&] { Keep(application.CheckTerminate()); });
}

} // namespace

int main()
{
    const ScopedRoot root;
    InstallProbe();
    MakeRecords();
    const FakeTaskManager manager;
    Application application;
    Figure(
        "background.scan", 1.5, [&] { return InTheBackground(manager); },
        [&] { return InTheForeground(application); });
}
