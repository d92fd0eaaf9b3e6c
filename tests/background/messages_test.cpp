/*
 * Checks the messages that tasks send to the task manager, from the byte code that carries them
 * through a mailslot to their order and contents. A FakeTaskManager takes the real one's place and
 * must exist before the first message is sent. Next hands out the messages decoded and in order,
 * NextText gives the raw text, and Quiet confirms that nothing more came.
 */
#include "appframe/task_manager.h"
#include "tests/background/task_manager.h"
#include "tests/support/application.h"

#include "platform/sys/processes.h"

#include <ctime>
#include <gmock/gmock.h>
#include <numeric>
#include <set>

using namespace kn;
using namespace kn::test;
using kn::taskfile::Message;
using kn::taskfile::MessageType;

namespace {

struct Messages : testing::Test {
    Messages() { InstallSystem(); }
};

TEST(MailslotCode, GivesEachByteItsOwnPairAndBack)
{
    struct Case {
        uint8_t byte;
        uint8_t first, second;
    };
    for (auto [byte, first, second] : {Case{0x00, 0x21, 0x21},
                                       {0x4C, 0x21, 0x6D},
                                       {0x4D, 0x22, 0x21},
                                       {0x7F, 0x22, 0x53},
                                       {0x80, 0x20, 0xEE},
                                       {0x91, 0x20, 0xFF},
                                       {0x92, 0x20, 0x00},
                                       {0xB3, 0x20, 0x21},
                                       {0xB4, 0x21, 0xD5},
                                       {0xDF, 0x21, 0x00},
                                       {0xFF, 0x21, 0x20}}) {
        const std::string text = taskfile::EncodeForMailslot(ByteView(&byte, 1));
        // The terminating zero is part of the text, so one byte gives three characters. Lengths
        // are compared too, since 0x92 and 0xDF have a zero inside their pair.
        EXPECT_EQ(text, std::string({char(first), char(second), '\0'})) << int(byte);
    }

    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);
    const std::string text = taskfile::EncodeForMailslot(all);
    // Two characters for each of the 256 bytes and the terminator: 513. The loop below stops at
    // 512 to leave the terminator out.
    ASSERT_EQ(text.size(), 513u);
    std::set<std::string> pairs;
    for (size_t i = 0; i < 512; i += 2)
        pairs.insert(text.substr(i, 2));
    // As many different pairs as bytes means that no two bytes share one, without which decoding
    // could not be unique.
    EXPECT_EQ(pairs.size(), 256u);
    EXPECT_EQ(taskfile::DecodeFromMailslot(text), all);
}

TEST_F(Messages, ABackgroundTaskTellsItsStartAndEnd)
{
    const FakeTaskManager manager;
    Application application({.background = true});
    Task* task =
        new Task("Customer list", knTask::Flag::AllowMacro | knTask::Flag::AllowAutomaticTerminate, 1200);
    // Set before Start, because the message of the start carries this name and not the task's own.
    task->SetBackgroundName("Listing customers");
    task->Start();
    task->SetStatusMessage("12 customers");
    task->End(knTask::Unsuccessful);

    EXPECT_EQ(manager.Next()->Type(), MessageType::TaskStarting);
    const auto started = manager.Next();
    EXPECT_EQ(started->Type(), MessageType::TaskStarted);
    EXPECT_EQ(started->ProcessId(), GetCurrentProcessId());
    EXPECT_EQ(started->Abbreviation(), "EX");
    EXPECT_EQ(started->Name(), "Listing customers");
    EXPECT_TRUE(started->AllowTerminate());
    // The end follows the start directly, so the status text set in between was not sent.
    const auto ended = manager.Next();
    EXPECT_EQ(ended->Type(), MessageType::TaskEnded);
    EXPECT_EQ(ended->ProcessId(), GetCurrentProcessId());
    EXPECT_EQ(ended->Value(), TaskEnd::Unsuccessful);
    EXPECT_TRUE(manager.Quiet());
}

TEST_F(Messages, AForegroundTaskTellsNothing)
{
    const FakeTaskManager manager;
    Application application;
    Task* task = new Task("Customer list", knTask::Flag::AllowMacro, 1200);
    task->Start();
    task->End(knTask::Cancelled);
    EXPECT_TRUE(manager.Quiet());
}

TEST_F(Messages, ProgressIsPassedOnOnceASecond)
{
    const FakeTaskManager manager;
    // Begin at the start of a second, so that the second call surely falls into the same one.
    for (const std::time_t start = std::time(nullptr); std::time(nullptr) == start;)
        ;
    xt_update_task(1200, "Customer 1");
    xt_update_task(1200, "Customer 2");
    // Waits for the next second, in which progress is passed on again. The second customer fell
    // into the same second as the first and is dropped, not sent late.
    for (const std::time_t start = std::time(nullptr); std::time(nullptr) == start;)
        ;
    xt_update_task(1200, "Customer 3");

    for (const char* text : {"Customer 1", "Customer 3"}) {
        const auto progress = manager.Next();
        EXPECT_EQ(progress->Type(), MessageType::Progress);
        EXPECT_EQ(progress->Text(), text);
        EXPECT_EQ(progress->Value(), 1200);
    }
    EXPECT_TRUE(manager.Quiet());
}

TEST_F(Messages, AreWholeThoughTheyHoldNuls)
{
    const FakeTaskManager manager;
    // Chosen for the bytes 0x92 and 0xDF, whose pairs contain a zero. A text read only up to its
    // first zero would lose the rest of the message.
    const DWORD process = 0x92DF0192;
    xt_set_status(process, 0xDF92);
    const auto text = manager.NextText();
    ASSERT_TRUE(text);
    // 189 is 94 bytes at two characters each, and the terminator at place 188.
    EXPECT_EQ(text->size(), 189u);
    // The first zero lies before the terminator, which proves that the message really has one
    // inside.
    EXPECT_NE(text->find('\0'), 188u);
    const auto status = Message::FromBytes(*taskfile::DecodeFromMailslot(*text));
    EXPECT_EQ(status->Type(), MessageType::Status);
    EXPECT_EQ(status->ProcessId(), process);
    EXPECT_EQ(status->Value(), 0xDF92);

    xt_set_prog_name("A program name of more than thirty-two characters");
    // Cut after 32 characters, in the middle of "thirty".
    EXPECT_EQ(manager.Next()->ProgramName(), "A program name of more than thir");
}

TEST_F(Messages, WithoutATaskManagerNothingIsSent)
{
    const char data[] = "hello";
    EXPECT_EQ(xt_send_to_application("durozov", data, sizeof data), 0);
    // With the mutex the application passes for running, but it has no mailslot, and sending must
    // still answer 0.
    const HANDLE mutex = CreateMutex("durozov.sem");
    EXPECT_EQ(xt_send_to_application("durozov", data, sizeof data), 0) << "its mailslot has no reader";
    CloseHandle(mutex);
}

} // namespace
