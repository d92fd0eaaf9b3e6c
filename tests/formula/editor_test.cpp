// The formula editor: where its text wraps, where the cursor goes, and what its edits leave behind.
#include "composition/formula_setup/detail/editor.h"
#include "platform/gui/classes.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"

#include <gtest/gtest.h>

#include <random>

namespace kn::test {
namespace {

using composition::FormulaEditor;
using composition::kMaxEntryText;
using composition::TextLayout;
using composition::TextPosition;

// "[name]" in a source stands for a reference shown by that name.
struct Text {
    // Turns the bracket notation into the stored form, where a reference is two characters, the
    // marker and an index byte, and its name lives only in the item. "ab [Amount]" becomes five
    // characters: 'a', 'b', a blank, the marker and 1. Each '[' in the source needs its ']'.
    explicit Text(std::string_view source)
    {
        std::string text;
        for (size_t i = 0; i < source.size(); ++i) {
            if (source[i] != '[') {
                text += source[i];
                continue;
            }
            const size_t end = source.find(']', i);
            xf_entry_item item{.kind = EntryItemKind::RecordField};
            const std::string name(source.substr(i + 1, end - i - 1));
            CopyText(item.text, name);
            item.text_length = static_cast<short>(name.size());
            items.push_back(item);
            // The index byte is the number of items after the push, so it counts from 1. An index
            // of 0 would end the C string in the middle of the text.
            text += {kItemMarker, static_cast<char>(items.size())};
            i = end;
        }
        CopyText(entry.text, text);
        entry.items = items;
    }

    // Lines count from 1 and offsets from 0. A line past the last one answers with a negative
    // start, which ends the loop. An empty text still has one line, starting at 0.
    std::vector<int> Starts(int width)
    {
        TextLayout layout(entry.text, entry.items, width);
        std::vector<int> starts;
        for (int line = 1; layout.LineStart(line) >= 0; ++line)
            starts.push_back(layout.LineStart(line));
        return starts;
    }

    std::vector<xf_entry_item> items;
    xf_entry_state entry{};
};

TEST(FormulaLayout, WordsWrapWholeAndLongOnesAreCut)
{
    struct Case {
        const char* text;
        int width;
        std::vector<int> starts;
    };
    // The starts are offsets into the stored text, not shown columns. In "[Amount] * 2" the shown
    // "Amount *" fills all 8 places, and the "2" stands at offset 5 because the reference takes
    // two characters there. In "ab abc,d" the comma would be the seventh character of a line of 6,
    // so "abc" moves down with it.
    for (const auto& [text, width, starts] : {
             Case{"abcdefghij klm", 10, {0, 11}},    // the blank after a full line is not carried over
             Case{"abcdefghijklmno", 5, {0, 5, 10}}, // a word wider than a line is cut
             Case{"ab abc,d", 6, {0, 3}},            // the comma goes along with its word
             Case{"a (b)", 4, {0, 3}},               // and so does a closing parenthesis
             Case{"[Amount] * 2", 8, {0, 5}},        // a reference counts by its name
             Case{"12 [Customer name]", 15, {0, 3}}, // and moves whole
             Case{"", 10, {0}},
         })
        EXPECT_EQ(Text(text).Starts(width), starts) << text << " at " << width;
}

TEST(FormulaLayout, PositionsAndOffsetsMatch)
{
    // Stored offsets run from 0 for the 'a' over 3 and 4 for the reference to 15 just past the
    // last 'h'. Text begins in column 2, so offset 3 is in column 5, while the '+' at offset 6
    // opens the second row.
    Text text("ab [Amount] + cd efgh");
    TextLayout layout(text.entry.text, text.entry.items, 10);
    ASSERT_EQ(layout.Lines(), 2); // "ab Amount " / "+ cd efgh"
    // Length itself is included, since the cursor may stand just past the last character. Offset
    // 4, the index byte, comes back as 3.
    for (int offset = 0; offset <= layout.Length(); ++offset) {
        const TextPosition position = layout.PositionOf(offset);
        const int back = layout.OffsetOf(position.row, position.column);
        // The index byte of a reference reads as its marker.
        EXPECT_EQ(back, layout.IsReference(offset) ? layout.TokenAt(offset).start : offset) << offset;
    }
    EXPECT_EQ(layout.PositionOf(3), (TextPosition{1, 5}));
    EXPECT_EQ(layout.PositionOf(6), (TextPosition{2, 2}));
    EXPECT_EQ(layout.LineEnd(1), 11); // a line that is followed by another ends on its last character
    EXPECT_EQ(layout.LineEnd(2), 11); // the last one just past it
    EXPECT_EQ(layout.LineEnd(3), 2);
    EXPECT_EQ(layout.Shown(1), "ab Amount ");
}

// The editor changes the test's own entry, so a test reads the outcome of an edit from there. The
// entry is declared before the editor and therefore outlives it.
struct EditorTest : testing::Test {
    // Builds a new editor for each text, so that neither the cursor nor the overtype mode of an
    // earlier one carries over. The size is set before loading, as the rows the tests expect are
    // ten characters wide.
    void Load(std::string_view source)
    {
        text.emplace(source);
        entry = text->entry;
        editor.emplace(entry);
        editor->Resize(10, 10);
        editor->Load();
    }
    // Writes the stored text back in the bracket notation that Load takes, so that edits can be
    // compared as readable strings.
    std::string Plain() const
    {
        std::string shown;
        for (const char* p = entry.text; *p; ++p)
            if (*p == kItemMarker) {
                // The cast keeps an index byte above 127 from turning negative where char is
                // signed.
                shown += "[" + std::string(entry.items[static_cast<unsigned char>(p[1]) - 1].text) + "]";
                ++p;
            } else {
                shown += *p;
            }
        return shown;
    }

    std::optional<Text> text;
    xf_entry_state entry{};
    std::optional<FormulaEditor> editor;
};

TEST_F(EditorTest, KeysMoveAsTheirNamesSay)
{
    // With the first column being 2, "two" begins in column 6 and the blank closing the first row
    // is in column 9. "five" takes columns 2 to 5 of row 3, which makes 6 the end of the text. The
    // checks build on each other, each key starting where the one before it left the cursor.
    Load("one two three four five"); // "one two " / "three four" / "five"
    editor->Key(KeyCode::CtrlRight, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{1, 6})) << "word right from the very start";
    editor->Key(KeyCode::End, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{1, 9}));
    editor->Key(KeyCode::End, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{3, 5})) << "on the last character of the text";
    editor->Key(KeyCode::Home, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{3, 2}));
    editor->Key(KeyCode::Home, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{1, 2}));
    editor->GoTo(50, 4);
    EXPECT_EQ(editor->Cursor(), (TextPosition{3, 6})) << "below the last line is the end of the text";
    editor->Key(KeyCode::CtrlLeft, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{3, 2}));
    editor->Key(KeyCode::Enter, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{3, 2})) << "no row after the last";
    editor->Key(KeyCode::Up, 0);
    editor->Key(KeyCode::End, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{2, 11}))
        << "a line followed by another ends on its last character";

    // "Sum()" and its blank take columns 2 to 7, so the next word, the '+', is in column 8.
    Load("[Sum]() + 1");
    editor->Key(KeyCode::CtrlRight, 0);
    EXPECT_EQ(editor->Cursor(), (TextPosition{1, 8})) << "a function's parentheses belong to its word";
}

TEST_F(EditorTest, ReferencesAreEditedWhole)
{
    Load("1 + [Amount]");
    editor->GoToOffset(4, false);
    editor->Key(KeyCode::Insert, 0); // overtype
    editor->Type('x');
    EXPECT_EQ(Plain(), "1 + x[Amount]") << "overtype on a reference inserts before it";
    // The cursor is now on the reference behind the 'x'. One key removes both of its characters
    // and marks the item free. The item keeps its place in the list, because index bytes in the
    // text count on the positions of the others.
    editor->Key(KeyCode::Delete, 0);
    EXPECT_EQ(Plain(), "1 + x");
    EXPECT_EQ(entry.items[0].kind, EntryItemKind::Free);
    xf_entry_item picked{.kind = EntryItemKind::HeaderField};
    // The blanks before the picked name are dropped, and the new reference gets the freed index
    // instead of a second item.
    ASSERT_TRUE(editor->InsertReference(picked, "  Credit limit", false));
    EXPECT_EQ(Plain(), "1 + x[Credit limit]") << "the free item is taken again";
    EXPECT_EQ(entry.items.size(), 1u);
    editor->Type('\xFF');
    EXPECT_EQ(Plain(), "1 + x[Credit limit]") << "a marker cannot be typed";
    // The first Home may stop at the start of its row; the second reaches the start of the text.
    editor->Key(KeyCode::Home, 0);
    editor->Key(KeyCode::Home, 0);
    editor->Key(KeyCode::CtrlDelete, 0);
    EXPECT_EQ(Plain(), "");
    EXPECT_EQ(entry.items[0].kind, EntryItemKind::Free);
}

TEST_F(EditorTest, TheTextNeverPassesItsRoom)
{
    Load("");
    for (int i = 0; i < kMaxEntryText; ++i)
        editor->Type('a' + i % 7);
    EXPECT_EQ(std::strlen(entry.text), static_cast<size_t>(kMaxEntryText));
    editor->Type('b');
    EXPECT_FALSE(editor->InsertReference({.kind = EntryItemKind::RecordField}, "X", false));
    EXPECT_EQ(std::strlen(entry.text), static_cast<size_t>(kMaxEntryText));

    Load("");
    // Three characters stay free, one fewer than a function needs: marker, index byte and two
    // parentheses.
    for (int i = 0; i < kMaxEntryText - 3; ++i)
        editor->Type('1');
    EXPECT_FALSE(editor->InsertReference({.kind = EntryItemKind::LibraryFunction}, "F", true))
        << "a function comes with its parentheses";
}

// Random keys, clicks, picks and scrolls in a real window: the text keeps its items, and the screen shows
// what the layout says.
TEST(FormulaEditorWindow, RandomEditingKeepsTextItemsAndScreenTogether)
{
    Application application;
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    // The text takes columns 2 to 46, which are the 45 that are read back from the screen below.
    xw_wind_def definition{.rows = 10, .columns = 46, .border = 1, .vertical_scroll = 1};
    const short window = xw_open_window(&definition);
    xw_refresh();

    xf_entry_state entry{};
    FormulaEditor editor(entry);
    editor.Open(window);
    editor.Load();
    // The fixed seed gives the same random numbers in each run, so a failing step can be reached
    // again.
    std::mt19937 random(28);
    const short keys[] = {KeyCode::Home,   KeyCode::End,    KeyCode::Up,        KeyCode::Down,
                          KeyCode::Left,   KeyCode::Right,  KeyCode::Backspace, KeyCode::CtrlDelete,
                          KeyCode::Insert, KeyCode::Delete, KeyCode::CtrlLeft,  KeyCode::CtrlRight,
                          KeyCode::Enter,  KeyCode::PageUp, KeyCode::PageDown};
    for (int step = 0; step < 20000; ++step) {
        const int what = static_cast<int>(random() % 100);
        if (what < 55) {
            // The blank after \xB0 is typed too, but it also ends the escape, which would
            // otherwise take the 9 as another digit. The modulus leaves out the closing null.
            const char typed[] = "ab ,()+-\xFF\r\xB0 9";
            editor.Type(typed[random() % (sizeof typed - 1)]);
        } else if (what < 62) {
            const char* names[] = {"Amount", "Customer name", "Credit limit of the firm", "X"};
            editor.InsertReference({.kind = EntryItemKind::RecordField}, names[random() % 4], random() % 2);
        } else if (what < 70) {
            // Both numbers can lie beyond the window's 10 rows and 46 columns, so clicks outside
            // the text are covered.
            editor.Click(static_cast<short>(random() % 60), static_cast<short>(random() % 50));
        } else if (what < 73) {
            editor.ScrollTo(static_cast<short>(random() % 101));
        } else if (what < 75 && step % 50 == 0) {
            editor.Key(KeyCode::CtrlDelete, 0);
        } else {
            editor.Key(keys[random() % std::size(keys)], 0);
        }

        const std::string_view text(entry.text);
        ASSERT_LE(text.size(), static_cast<size_t>(kMaxEntryText));
        // Each marker must be followed by an index byte that names an item in use. The byte is
        // then skipped, so that it is not read as text.
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] != kItemMarker)
                continue;
            ASSERT_LT(at + 1, text.size()) << "step " << step;
            const int index = static_cast<unsigned char>(text[at + 1]) - 1;
            ASSERT_LT(index, std::ssize(entry.items)) << "step " << step;
            ASSERT_NE(entry.items[static_cast<size_t>(index)].kind, EntryItemKind::Free) << "step " << step;
            ++at;
        }
        const TextPosition cursor = editor.Cursor();
        ASSERT_TRUE(cursor.row >= 1 && cursor.column >= 2 &&
                    cursor.column <= editor.Layout().LineEnd(cursor.row))
            << "step " << step << " after " << what << " at " << cursor.row << "," << cursor.column << " of "
            << editor.Layout().LineEnd(cursor.row) << ": " << testing::PrintToString(std::string(entry.text));
        // One row past the last is compared as well, to catch characters left behind when the text
        // has become shorter.
        if (step % 100 == 0)
            for (short row = 1; row <= editor.Layout().Lines() + 1; ++row) {
                char shown[64] = {};
                xw_get_alpha(window, row, 2, 45, shown);
                std::string screen(shown);
                // The layout gives a row at full width, so a shorter answer from the window is
                // filled up with blanks before comparing.
                screen.resize(45, ' ');
                ASSERT_EQ(screen, editor.Layout().Shown(row))
                    << "row " << row << " at step " << step << " of " << editor.Layout().Lines() << ": "
                    << testing::PrintToString(std::string(entry.text));
            }
    }
    _xw_close_all_windows();
    // An MFC frame deletes itself once its window is destroyed, hence the new above without a
    // delete.
    DestroyWindow(frame->m_hWnd);
}

} // namespace
} // namespace kn::test
