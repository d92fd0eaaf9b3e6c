// The Options dialog over a frame: where each key goes, a change of place, and the date style at once.

#include "base/dates.h"
#include "composition/options.h"
#include "composition/options/detail/option_pages.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/internal/profiles.h"
#include "tests/frame/fixture.h"
#include "tests/support/photograph.h"

#include <functional>

namespace kn::test {
namespace {

const Resource<MenuTemplate> kMenu(kMenuId, {{"&File", 0, {{"Exit", 1999}}}});

// The controls, by page.
constexpr int kDayMonthYear = 102, kMonthDayYearSlashes = 104, kAudit = 107, kDisplayDisabled = 110;
constexpr int kTopMargin = 101, kHeaderTime = 107;
constexpr int kAllUsers = 101, kCurrentFolder = 102, kExplanation = 1009;

constexpr const char* kStyleKeys[] = {"Date Style",    "Audit Trail", "Extended Logging", "Top Margin",
                                      "Bottom Margin", "Left Margin", "Right Margin",     "Cover Page",
                                      "Header Date",   "Header Time", "Header Files"};

class OptionsTest : public FrameTest {
protected:
    OptionsTest() { Open(); }

    // Runs the sheet; each step sees its active page. The photograph is taken before the last step.
    int Run(std::vector<std::function<void(HWND page)>> steps, const char* photograph = nullptr)
    {
        knOptionsDlg sheet(&Frame(), {});
        for (size_t index = 0; index < steps.size(); ++index) {
            if (photograph && index + 1 == steps.size())
                user.Then([&sheet, photograph] { Photograph(sheet.m_hWnd, photograph); });
            user.Then([&sheet, step = steps[index]] { step(sheet.GetActivePage()->m_hWnd); });
        }
        return sheet.DoModal();
    }

    static std::optional<std::string> At(short store, const char* key)
    {
        return PreferenceText(store, "General", key);
    }
    static bool Checked(HWND page, int id)
    {
        return Button_GetCheckState(GetDlgItem(page, id)) == BST_CHECKED;
    }

    static std::string Today()
    {
        const x_date_type date{3, 4, 2021};
        char text[40] = {};
        xd_alpha_date(&date, text, 0, 1, DateStyle::Current, false);
        return text;
    }
};

TEST_F(OptionsTest, EachKeyGoesToItsStoreAndTheDateStyleChangesAtOnce)
{
    // The field shows tenths; a finer margin that the user leaves alone stays as it was.
    xpref_put_string(PrefStore::WorkingFolder, "General", "Left Margin", "1250");
    std::string explanation, currentFolder;
    const int result = Run({[&](HWND page) {
                                EXPECT_TRUE(Checked(page, 101))
                                    << "with no style loaded, a missing one reads as the first";
                                user.Click(GetDlgItem(page, kDayMonthYear));
                                user.Click(GetDlgItem(page, kAudit));
                                user.Click(GetDlgItem(page, kDisplayDisabled));
                                user.Type("{Ctrl+Tab}");
                            },
                            [&](HWND page) {
                                SetFocus(GetDlgItem(page, kTopMargin));
                                user.Type("{Home}{Shift+End}0.5");
                                user.Click(GetDlgItem(page, kHeaderTime));
                                user.Type("{Ctrl+Tab}");
                            },
                            [&](HWND page) {
                                explanation = GetWindowText(GetDlgItem(page, kExplanation));
                                currentFolder = GetWindowText(GetDlgItem(page, kCurrentFolder));
                                EXPECT_TRUE(Checked(page, kCurrentFolder));
                                user.Type("{Enter}");
                            }},
                           "options_location");
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(explanation,
              "You can choose to have these options affect\nall users regardless of their current "
              "data folder.");
    EXPECT_EQ(currentFolder, "Only users of the current data folder");

    // Opening wrote the place; the rest follows it, into the working folder's file.
    EXPECT_EQ(At(PrefStore::SystemFolder, "Preferences Storage"), "2");
    EXPECT_EQ(At(PrefStore::SystemFolder, "Security Display"), "2");
    for (const char* key : kStyleKeys)
        EXPECT_FALSE(At(PrefStore::SystemFolder, key)) << key;
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Date Style"), "2");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Audit Trail"), "2");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Extended Logging"), "NO");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Top Margin"), "500");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Left Margin"), "1250");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Header Time"), "YES");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Header Date"), "NO");
    EXPECT_EQ(Today(), " 4-03-2021");

    // Reopened, the sheet shows what it wrote.
    Run({[&](HWND page) {
             EXPECT_TRUE(Checked(page, kDayMonthYear));
             EXPECT_TRUE(Checked(page, kAudit));
             EXPECT_TRUE(Checked(page, kDisplayDisabled));
             user.Type("{Ctrl+Tab}");
         },
         [&](HWND page) {
             EXPECT_EQ(GetWindowText(GetDlgItem(page, kTopMargin)), "0.5");
             EXPECT_TRUE(Checked(page, kHeaderTime));
             user.Type("{Esc}");
         }},
        "options_reports");
}

TEST_F(OptionsTest, AChangeOfPlaceWritesEveryKeyThereAndARestartShowsThem)
{
    xpref_put_string(PrefStore::SystemFolder, "General", "Preferences Storage", "2");
    xpref_put_string(PrefStore::WorkingFolder, "General", "Date Style", "6");
    xpref_put_string(PrefStore::WorkingFolder, "General", "Header Files", "YES");
    xpref_put_string(PrefStore::WorkingFolder, "General", "Left Margin", "1250");
    xpref_put_string(PrefStore::WorkingFolder, "General", "Top Margin", "1500");
    // Backward from General to Location: Reports is never shown.
    ASSERT_EQ(Run({[&](HWND) { user.Type("{Ctrl+Shift+Tab}"); },
                   [&](HWND page) {
                       user.Click(GetDlgItem(page, kAllUsers));
                       user.Type("{Enter}");
                   }}),
              IDOK);
    // Every page wrote all of its keys, also the one that was never shown.
    EXPECT_EQ(At(PrefStore::SystemFolder, "Preferences Storage"), "1");
    EXPECT_EQ(At(PrefStore::SystemFolder, "Date Style"), "6");
    EXPECT_EQ(At(PrefStore::SystemFolder, "Header Files"), "YES");
    EXPECT_EQ(At(PrefStore::SystemFolder, "Left Margin"), "1250");
    for (const char* key : kStyleKeys)
        EXPECT_TRUE(At(PrefStore::SystemFolder, key)) << key;
    EXPECT_EQ(At(PrefStore::SystemFolder, "Security Display"), "1");

    Close();
    Open();
    Run({[&](HWND page) {
             EXPECT_TRUE(Checked(page, 106)); // year/month/day
             user.Type("{Ctrl+Tab}");
         },
         [&](HWND page) {
             EXPECT_EQ(GetWindowText(GetDlgItem(page, kTopMargin)), "1.5");
             user.Type("{Ctrl+Tab}");
         },
         [&](HWND page) {
             EXPECT_TRUE(Checked(page, kAllUsers));
             user.Type("{Esc}");
         }});
}

// Without a stored style (or with 0) the dates follow the country settings, slashes on a new installation;
// the sheet shows the style in use, and writing it leaves the dates as they were. A stored style wins. A
// style of no other meaning, stored or the country's, writes dates year first.
TEST_F(OptionsTest, AMissingDateStyleShowsTheOneInUse)
{
    struct Country {
        const char* order;
        const char* separator;
        const char* stored;
        int checked;
        const char* written;
    };
    for (const auto [order, separator, stored, checked, written] : {Country{nullptr, nullptr, "", 104, "4"},
                                                                    {"1", "/", "", 105, "5"},
                                                                    {"1", "-", "0", 102, "2"},
                                                                    {"1", "/", "3", 103, "3"},
                                                                    {"1", "/", "9", 103, "3"},
                                                                    {"7", "-", "", 103, "3"}}) {
        if (order) {
            WriteProfileString("intl", "iDate", order);
            WriteProfileString("intl", "sDate", separator);
        }
        xpref_put_string(PrefStore::WorkingFolder, "General", "Date Style", stored);
        xd_read_date_format();
        const std::string before = Today();
        int shown = 0;
        ASSERT_EQ(Run({[&](HWND page) {
                      for (int radio = 101; radio <= 106; ++radio)
                          shown = Checked(page, radio) ? radio : shown;
                      user.Click(GetDlgItem(page, kAudit));
                      user.Type("{Enter}");
                  }}),
                  IDOK);
        EXPECT_EQ(shown, checked) << written;
        EXPECT_EQ(At(PrefStore::WorkingFolder, "Date Style"), written);
        EXPECT_EQ(Today(), before) << written;
    }
}

// A margin is never negative: the store keeps its digits alone, so a minus would be dropped without a word.
// One stored with a minus by an older file prints as none, and shows and is kept so.
TEST_F(OptionsTest, AMarginRefusesAMinus)
{
    xpref_put_string(PrefStore::WorkingFolder, "General", "Bottom Margin", "-250");
    std::string shown, bottom;
    ASSERT_EQ(Run({[&](HWND) { user.Type("{Ctrl+Tab}"); },
                   [&](HWND page) {
                       SetFocus(GetDlgItem(page, kTopMargin));
                       user.Type("{Home}{Shift+End}-0.5");
                   },
                   [&](HWND page) {
                       shown = GetWindowText(GetDlgItem(page, kTopMargin));
                       bottom = GetWindowText(GetDlgItem(page, kTopMargin + 1));
                       user.Type("{Enter}");
                   }}),
              IDOK);
    EXPECT_EQ(shown, "0.5");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Top Margin"), "500");
    EXPECT_EQ(bottom, "0.0");
    EXPECT_EQ(At(PrefStore::WorkingFolder, "Bottom Margin"), "0");
}

// A stored date style out of range reads as the year-first style that the dates take, the place as the
// store takes it, and Cancel writes nothing but the place.
TEST_F(OptionsTest, ChoicesOutOfRangeReadAsTheSystemTakesThemAndCancelWritesNothing)
{
    xpref_put_string(PrefStore::SystemFolder, "General", "Preferences Storage", "7");
    xpref_put_string(PrefStore::SystemFolder, "General", "Date Style", "9");
    EXPECT_EQ(Run({[&](HWND page) {
                       EXPECT_TRUE(Checked(page, 103));
                       user.Type("{Ctrl+Tab}{Ctrl+Tab}");
                   },
                   [&](HWND page) {
                       // The store keeps the options by data folder unless the place is 1.
                       EXPECT_TRUE(Checked(page, kCurrentFolder));
                       user.Type("{Esc}");
                   }}),
              IDCANCEL);
    EXPECT_EQ(At(PrefStore::SystemFolder, "Date Style"), "9");
    EXPECT_EQ(At(PrefStore::SystemFolder, "Preferences Storage"), "7");
}

// The menus hide what an operator may not use where the choice is missing or 1 and keep it under any other
// value: the sheet shows that, and applying another change leaves it so.
TEST_F(OptionsTest, TheSecuredMenuItemsShowWhatTheMenusDo)
{
    constexpr int kHidden = 109;
    struct Case {
        const char* stored;
        int checked;
        const char* written;
    };
    for (const auto [stored, checked, written] : {Case{"", kHidden, "1"},
                                                  {"1", kHidden, "1"},
                                                  {"2", kDisplayDisabled, "2"},
                                                  {"0", kDisplayDisabled, "2"},
                                                  {"-3", kDisplayDisabled, "2"},
                                                  {"7", kDisplayDisabled, "2"}}) {
        xpref_put_string(PrefStore::SystemFolder, "General", "Security Display", stored);
        int shown = 0;
        ASSERT_EQ(Run({[&](HWND page) {
                      for (const int radio : {kHidden, kDisplayDisabled})
                          shown = Checked(page, radio) ? radio : shown;
                      user.Click(GetDlgItem(page, kAudit));
                      user.Type("{Enter}");
                  }}),
                  IDOK);
        EXPECT_EQ(shown, checked) << stored;
        EXPECT_EQ(At(PrefStore::SystemFolder, "Security Display"), written) << stored;
    }
}

// Record maintenance audits where "Audit Trail" is 2 or YES: the sheet shows that, and applying another
// change keeps it.
TEST_F(OptionsTest, TheAuditBoxShowsWhetherMaintenanceAudits)
{
    struct Case {
        const char* stored;
        bool checked;
        const char* written;
    };
    for (const auto [stored, checked, written] : {Case{"2", true, "2"},
                                                  {"YES", true, "2"},
                                                  {"yes", true, "2"},
                                                  {"1", false, "1"},
                                                  {"NO", false, "1"},
                                                  {"", false, "1"}}) {
        xpref_put_string(PrefStore::WorkingFolder, "General", "Audit Trail", stored);
        xpref_put_string(PrefStore::WorkingFolder, "General", "Date Style", "1");
        bool shown = false;
        ASSERT_EQ(Run({[&](HWND page) {
                      shown = Checked(page, kAudit);
                      user.Click(GetDlgItem(page, kDayMonthYear));
                      user.Type("{Enter}");
                  }}),
                  IDOK);
        EXPECT_EQ(shown, checked) << stored;
        EXPECT_EQ(At(PrefStore::WorkingFolder, "Audit Trail"), written) << stored;
    }
}

// A disk that takes none of the options is told, and the sheet stays open with the changes, so that OK may
// be pressed again once there is room; until then the store keeps what it had. The close box's "save" is an
// OK too.
TEST_F(OptionsTest, OptionsTheDiskRefusesAreToldAndTheSheetStaysOpenWithThem)
{
    struct Case {
        const char* keys;
        std::vector<int> answers;
        std::vector<std::string> told;
    };
    user.AcknowledgeBoxes();
    for (const auto& [keys, answers, told] :
         {Case{"{Enter}", {}, {"Disk is full."}},
          {"{Alt+F4}", {IDYES}, {"Save changes to Options?", "Disk is full."}}}) {
        xpref_put_string(PrefStore::WorkingFolder, "General", "Audit Trail", "1");
        const size_t before = user.Boxes().size();
        std::optional<ScopedFault> fault;
        bool stillOpen = false, stillChecked = false;
        ASSERT_EQ(Run({[&](HWND page) {
                           user.Click(GetDlgItem(page, kAudit));
                           fault.emplace(DiskOperation::Write, 1, FaultEffect::FailFromOn);
                           for (const int answer : answers)
                               user.AnswerBox(answer);
                           user.Type(keys);
                       },
                       [&](HWND page) {
                           stillOpen = IsWindow(page);
                           stillChecked = stillOpen && Checked(page, kAudit);
                           EXPECT_EQ(At(PrefStore::WorkingFolder, "Audit Trail"), "1") << keys;
                           fault.reset();
                           user.Type("{Enter}");
                       }}),
                  IDOK)
            << keys;
        const std::vector<std::string> texts = user.BoxTexts();
        EXPECT_EQ(std::vector(texts.begin() + static_cast<ptrdiff_t>(before), texts.end()), told) << keys;
        EXPECT_TRUE(stillOpen) << keys;
        EXPECT_TRUE(stillChecked) << keys;
        EXPECT_EQ(At(PrefStore::WorkingFolder, "Audit Trail"), "2") << keys;
    }
}

TEST_F(OptionsTest, TheCommandRunsTheSheetAndEnds)
{
    auto* const task = new knOptionsTask;
    EXPECT_TRUE(task->IsEnabled());
    user.Then([this] { user.Type("{Esc}"); });
    task->Start();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(At(PrefStore::SystemFolder, "Preferences Storage"), "2");
}

} // namespace
} // namespace kn::test
